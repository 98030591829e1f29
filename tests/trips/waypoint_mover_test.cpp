// The waypoint walker: arrival radius and speed, holds, arrival and leave operations, the three
// loop types, speed changes, roll between points, obstacles, passenger seat paths and broken paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "support/engine_fixture.h"
#include "trips/waypoint_mover.h"

namespace lintas {
namespace {

// Answers the operations points call, writing down each call with the time it came.
class CallLog : public Component {
public:
    // Points name their operations as strings, so describe() has to register each method under the
    // same spelling for the mover's call to find it.
    void Tiba() { calls.push_back("Tiba"); }
    void Pergi() { calls.push_back("Pergi"); }
    static void describe(Describe<CallLog>& d) { d.op("Tiba", &CallLog::Tiba).op("Pergi", &CallLog::Pergi); }
    std::vector<std::string> calls;
};

// Fixture for a mover on a hand-built path. path() must come first, since mover() takes its
// holder; mover() also puts a CallLog on the same object and points `calls` at it, so `calls`
// belongs to the mover made last.
class WaypointMoverTest : public testing::EngineTest {
protected:
    // A path of points along the z axis (or anywhere) under one holder.
    WaypointsHolder* path(const std::vector<Vec3>& at) {
        SceneObject* holder = object("Path");
        for (std::size_t i = 0; i < at.size(); ++i) {
            SceneObject* p = object("Point " + std::to_string(i), holder);
            p->transform().setPosition(at[i]);
            p->addComponent<Waypoint>();
        }
        // The holder is added after its points exist, because tests index h->waypoints as soon as
        // this returns, with no frame run in between.
        return holder->addComponent<WaypointsHolder>();
    }
    // The index goes straight to the list, so it must lie within the number of points given to
    // path().
    Waypoint* pointOf(WaypointsHolder* h, int i) { return h->waypoints[static_cast<std::size_t>(i)].get(); }
    WaypointMover* mover(WaypointsHolder* h, Vec3 at = {0, 0, 0}) {
        SceneObject* o = object("Walker");
        o->transform().setPosition(at);
        calls = o->addComponent<CallLog>();
        auto* m = o->addComponent<WaypointMover>();
        m->waypointsHolder = h;
        return m;
    }
    Vec3 where(WaypointMover* m) { return m->transform().position(); }

    CallLog* calls = nullptr;
};

TEST_F(WaypointMoverTest, StepsATwelfthAFrameAndArrivesOneUnitBeforeAPoint) {
    WaypointsHolder* h = path({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    WaypointMover* m = mover(h);
    frames(1);  // at the first point: arrives there at once
    EXPECT_EQ(m->previousWaypoint, 0);
    EXPECT_EQ(m->currentWaypoint, 1);
    // The default speed of 5 units a second over 60 frames a second gives 5 / 60 = 1/12 unit a
    // frame, and the frame that arrives at a point takes its step as well.
    EXPECT_NEAR(where(m).z, 1.0f / 12, 1e-4f);

    int arrivalFrame = 0;
    // Stops at the first frame that has point 1 behind it. If that doesn't happen before frame
    // 200, arrivalFrame stays 0 and the check below fails instead of hanging.
    for (int f = 2; f < 200 && !arrivalFrame; ++f) {
        frames(1);
        if (m->previousWaypoint == 1) arrivalFrame = f;
    }
    // 9 units take 108 frames; the frame that finds it inside the radius moves on.
    EXPECT_EQ(arrivalFrame, 109);
    EXPECT_TRUE(m->IsOnWaypoint());
    // By then 109 steps have been taken, and 109 / 12 = 9.083: the 9 units up to the radius plus
    // the step of the arrival frame itself.
    EXPECT_NEAR(where(m).z, 9 + 1.0f / 12, 1e-3f);
    frames(1);
    EXPECT_FALSE(m->IsOnWaypoint());
}

TEST_F(WaypointMoverTest, ADelayOfTwoSecondsHoldsItStillThenTheLeaveOperationFiresOnce) {
    WaypointsHolder* h = path({{0, 0, 0}, {0, 0, 10}});
    pointOf(h, 0)->delay = 2;
    pointOf(h, 0)->callFunction = "Tiba";
    pointOf(h, 0)->callExitFunction = "Pergi";
    WaypointMover* m = mover(h);
    frames(1);
    EXPECT_EQ(calls->calls, std::vector<std::string>{"Tiba"});
    // Read after the arrival frame, not assumed to be zero, because that frame can still move the
    // walker before the hold begins.
    Vec3 held = where(m);

    int stillFrames = 0;
    // Counts the still frames and ends on the first moving one, so the check after the loop sees
    // the call log just as the walker sets off. The limit of 500 keeps a mover that stays stuck
    // from looping for ever.
    do {
        frames(1);
        if (!m->isMoving()) {
            ++stillFrames;
            EXPECT_EQ(where(m), held);
        }
    } while (!m->isMoving() && stillFrames < 500);
    // Two seconds are 120 frames; the tolerance allows two frames either way for the ends of the
    // hold.
    EXPECT_NEAR(stillFrames / 60.0, 2, 2.0 / 60);
    EXPECT_EQ(calls->calls, (std::vector<std::string>{"Tiba", "Pergi"}));  // the first moving frame
    frames(60);
    EXPECT_EQ(calls->calls.size(), 2u);
}

TEST_F(WaypointMoverTest, TheLeaveOperationIsDroppedWhenTheMoverIsAlreadyOutOfReach) {
    WaypointsHolder* h = path({{0, 0, 0}, {0, 0, 10}});
    pointOf(h, 0)->delay = 0.5f;
    pointOf(h, 0)->callExitFunction = "Pergi";
    WaypointMover* m = mover(h);
    m->movementSpeed = 120;  // two units in the arrival frame: out of the radius at once
    // The 0.5 s hold takes 30 of these 60 frames, so the walker has set off again well before the
    // check. No arrival operation is set, so an entry in the log could come from the leave
    // operation alone.
    frames(60);
    EXPECT_TRUE(calls->calls.empty());
}

TEST_F(WaypointMoverTest, LoopTypesAtTheEndsOfThePath) {
    struct Case {
        LoopType loop;
        int direction;
        int start;
        std::vector<int> reached;  // the points reached in order
    };
    // The three points stand 2 units from their neighbours, twice the arrival radius, so reaching
    // one doesn't also count as reaching the next.
    const Case cases[] = {
        {LoopType::Once, 1, 0, {0, 1, 2}},
        {LoopType::Cycled, 1, 0, {0, 1, 2, 0, 1}},
        {LoopType::Cycled, -1, 1, {1, 0, 2, 1, 0}},  // backwards past 0 goes on at the last point
        {LoopType::PingPong, 1, 0, {0, 1, 2, 2, 1, 0, 0, 1}},  // each end reached twice in a row
    };
    for (const Case& c : cases) {
        // Each case gets an engine of its own. The old one goes before SetUp() makes the next, and
        // pointers from the previous pass are dead from here on.
        engine.reset();
        SetUp();
        WaypointsHolder* h = path({{0, 0, 0}, {0, 0, 2}, {2, 0, 2}});
        for (int i = 0; i < 3; ++i) pointOf(h, i)->callFunction = "Tiba";
        WaypointMover* m = mover(h, h->waypoints[static_cast<std::size_t>(c.start)]->transform().position());
        // Standing exactly on the chosen start point, the walker takes that one as nearest, so the
        // list of reached points begins with c.start.
        m->StartFromNearest = true;
        m->loopingType = c.loop;
        m->direction = c.direction;
        std::vector<int> reached;
        for (int f = 0; f < 600 && reached.size() < c.reached.size(); ++f) {
            frames(1);
            // IsOnWaypoint() holds for the arrival frame and previousWaypoint is then the point
            // just reached, so one arrival adds one entry. At a ping-pong end two arrivals follow
            // each other, which gives the doubled 2 and 0.
            if (m->IsOnWaypoint()) reached.push_back(m->previousWaypoint);
        }
        EXPECT_EQ(reached, c.reached) << int(c.loop) << " " << c.direction;
        if (c.loop == LoopType::Once) {
            // With no point left, -1 stands for "no target". The further frame below starts in
            // that state, so isMoving() is judged on a frame with nowhere to go.
            EXPECT_EQ(m->currentWaypoint, -1);
            frames(1);
            EXPECT_FALSE(m->isMoving());
            Vec3 end = where(m);
            frames(30);
            EXPECT_EQ(where(m), end);
        }
    }
}

TEST_F(WaypointMoverTest, ANewSpeedTakesEffectOnlyWithObstacleSensingOn) {
    for (float sensing : {0.0f, 3.0f}) {
        engine.reset();
        SetUp();
        WaypointsHolder* h = path({{0, 0, 0}, {0, 0, 50}});
        pointOf(h, 0)->newMoverSpeed = 2;
        WaypointMover* m = mover(h);
        m->followingType = FollowType::Facing;
        m->preventCollisionDistance = sensing;
        // Two frames let the walker reach point 0 and take in its new speed before the measured
        // stretch starts.
        frames(2);
        Vec3 before = where(m);
        frames(60);
        // Sixty frames are one second, so the distance covered equals the speed: 2 with sensing
        // on, the default 5 with it off. The new value is stored in initialMovementSpeed either
        // way.
        EXPECT_NEAR(glm::distance(where(m), before), sensing > 0 ? 2 : 5, 0.05f) << sensing;
        EXPECT_EQ(m->initialMovementSpeed, 2);
    }
}

TEST_F(WaypointMoverTest, RollFollowsTheDistanceBetweenPointsAndPointsInOnePlaceUseTheCurrentOne) {
    WaypointsHolder* h = path({{0, 0, 0}, {0, 0, 0}, {0, 0, 20}});
    pointOf(h, 0)->angle = 40;
    pointOf(h, 1)->angle = 10;
    pointOf(h, 2)->angle = 30;
    WaypointMover* m = mover(h);
    // At this speed a frame covers under 0.0002 units, so the walker is still on the spot where
    // points 0 and 1 coincide. There is no distance between them to measure a share of, and the
    // roll is that of the point headed for, 10.
    m->movementSpeed = 0.01f;
    frames(1);  // reached point 0; point 1 stands in the same place
    EXPECT_NEAR(m->transform().localEulerAngles().z, 10, 1e-3f);
    m->movementSpeed = 6;
    frames(1);  // reached point 1: now heading for point 2, 20 away
    while (where(m).z < 10) frames(1);
    // t is the share of the 20 units already covered. At z = 10 it is 0.5 and the roll 10 + 20 *
    // 0.5 = 20 degrees. One step of 0.1 unit changes the roll by 0.1 degree, ten times the
    // tolerance, so the roll has to match the position the frame ended on.
    float t = 1 - (20 - where(m).z) / 20;
    EXPECT_NEAR(m->transform().localEulerAngles().z, 10 + 20 * t, 0.01f);
    EXPECT_NEAR(m->transform().localEulerAngles().x, 0, 1e-3f);
}

TEST_F(WaypointMoverTest, AnObstacleAheadStopsItOrSlowsItDown) {
    for (bool smooth : {false, true}) {
        engine.reset();
        SetUp();
        SceneObject* wall = object("Wall");
        wall->transform().setPosition({0, 0, 6});
        wall->addComponent<BoxCollider>()->size = {4, 4, 0.2f};
        WaypointsHolder* h = path({{0, 0, 0}, {0, 0, 20}});
        WaypointMover* m = mover(h);
        m->followingType = FollowType::Facing;
        // The wall's near face is at 6 - 0.1 = 5.9, inside the sensing distance of 8 from the
        // start. Without smoothing the walker therefore doesn't leave z = 0.
        m->preventCollisionDistance = 8;
        m->smoothCollisionPreventing = smooth;
        frames(600);
        if (!smooth) {
            EXPECT_NEAR(where(m).z, 0, 1e-3f);
            EXPECT_FALSE(m->isMoving());
        } else {
            EXPECT_GT(where(m).z, 3);     // crept up on it ...
            EXPECT_LT(where(m).z, 5.5f);  // ... and halted about one unit short of its face
            EXPECT_FALSE(m->isMoving());
        }
    }
}

TEST_F(WaypointMoverTest, APassengerTakesTheSeatPathOfTheTableAndAnUnknownSeatKeepsItsOwn) {
    for (int seat : {2, 11}) {
        engine.reset();
        SetUp();
        // The two paths lead opposite ways along x, so the sign of the walker's position shows
        // which one it took.
        WaypointsHolder* own = path({{0, 0, 0}, {-5, 0, 0}});
        WaypointsHolder* second = path({{0, 0, 0}, {5, 0, 0}});
        SceneObject* table = object("Seats");
        // Nothing hands the table to the mover; it is found through the scene by this tag.
        table->setTag("Waypoint");
        auto* seats = table->addComponent<WaypointManager>();
        seats->waypoint2 = second;
        WaypointMover* m = mover(own);
        m->penumpang = true;
        m->tempatDuduk = seat;
        frames(60);
        EXPECT_EQ(m->waypointsHolder.get(), seat == 2 ? second : own) << seat;
        EXPECT_GT(where(m).x * (seat == 2 ? 1 : -1), 3) << seat;
    }
}

TEST_F(WaypointMoverTest, WithoutAPathOneWarningAndNoMovement) {
    // Capture starts before the mover exists, so a warning given while it is being created is
    // counted too.
    LogCapture log;
    WaypointMover* m = mover(nullptr, {1, 2, 3});
    frames(30);
    EXPECT_EQ(log.count("No WaypointsHolder attached to Walker"), 1u);
    EXPECT_EQ(where(m), Vec3(1, 2, 3));
    EXPECT_FALSE(m->isMoving());
}

TEST_F(WaypointMoverTest, APointRemovedOnTheWayIsReportedAndTheMoverStepsBack) {
    LogCapture log;
    WaypointsHolder* h = path({{0, 0, 0}, {0, 0, 3}, {0, 0, 6}});
    WaypointMover* m = mover(h);
    frames(1);
    // Point 2 goes while the walker is still heading for point 1, so the gap shows up when it
    // arrives there and looks for the next. It then has point 1 both behind it and as its target.
    engine->destroy(&pointOf(h, 2)->object());
    for (int f = 0; f < 60 && m->previousWaypoint != 1; ++f) frames(1);
    EXPECT_TRUE(log.contains("Waypoint is missed in Path"));
    EXPECT_EQ(m->currentWaypoint, 1);
}

TEST_F(WaypointMoverTest, ReverseDirectionHeadsBackAndWraps) {
    WaypointsHolder* h = path({{0, 0, 0}, {0, 0, 4}, {0, 0, 8}});
    WaypointMover* m = mover(h);
    frames(1);  // reached 0, heading for 1
    // Turning round swaps the two ends of the current stretch: heading from 0 to 1 becomes heading
    // from 1 to 0.
    m->ReverseDirection();
    EXPECT_EQ(m->direction, -1);
    EXPECT_EQ(m->previousWaypoint, 1);
    EXPECT_EQ(m->currentWaypoint, 0);
    m->ReverseDirection();
    EXPECT_EQ(m->currentWaypoint, 1);
    // State is set by hand for the ends of the path. ReverseDirection() flips the sign first and
    // then steps: -1 becomes 1 and 0 + 1 = 1. In the next block 1 becomes -1 and 0 - 1 wraps to
    // the last point, 2.
    m->direction = -1;
    m->currentWaypoint = 0;
    m->ReverseDirection();  // forwards from 0
    EXPECT_EQ(m->currentWaypoint, 1);
    m->direction = 1;
    m->currentWaypoint = 0;
    m->ReverseDirection();  // backwards from 0: the last point
    EXPECT_EQ(m->currentWaypoint, 2);
    EXPECT_EQ(m->targetPosition, Vec3(0, 0, 8));

    m->previousWaypoint = 1;
    // Takes effect without a frame: the walker is put on the previous point and that point becomes
    // its target.
    m->ReturnToPreviousWaypoint();
    EXPECT_EQ(where(m), Vec3(0, 0, 4));
    EXPECT_EQ(m->currentWaypoint, 1);
}

TEST_F(WaypointMoverTest, SuspendedOrDisabledItStaysPut) {
    WaypointsHolder* h = path({{0, 0, 0}, {0, 0, 10}});
    WaypointMover* m = mover(h);
    frames(5);
    m->Pause();
    Vec3 held = where(m);
    frames(10);
    EXPECT_EQ(where(m), held);
    EXPECT_FALSE(m->isMoving());
    m->Unpause();
    // Disabled with no frame after Unpause(), so `held` is still the right position and the next
    // ten frames test disabling by itself.
    m->setEnabled(false);
    frames(10);
    EXPECT_EQ(where(m), held);
    m->setEnabled(true);
    frames(1);
    EXPECT_TRUE(m->isMoving());
    EXPECT_GT(where(m).z, held.z);
}

}  // namespace
}  // namespace lintas
