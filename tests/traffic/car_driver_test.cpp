// The traffic car driver: what its probe decides, how it follows and leaves its lane, and when it
// returns its car to the pool.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/wheel_set.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_world.h"

namespace lintas {
namespace {

TEST(ProbeDecision, VehiclesSignalsAndEverythingElse) {
    struct Case {
        const char* tag;
        float distance, own, other;
        bool before, after;
    };
    // The last two columns are the stop state before and after. Vehicles nearer than 5 stop the
    // car whatever the speeds. Farther than 5, only being faster than the other stops it: 10
    // against 5 does, 5 against 5 releases. At exactly 5 neither rule applies and the old state
    // stays, which is why those rows come with both starting values.
    const Case cases[] = {
        {"Car", 3, 0, 0, false, true},          // close: always stop
        {"Player", 4.99f, 20, 30, false, true},
        {"Trailer", 10, 10, 5, false, true},    // catching up on a slower one
        {"Car", 10, 5, 5, true, false},         // no faster than the one ahead
        {"Car", 10, 5, 8, true, false},
        {"Car", 5, 30, 0, false, false},        // exactly 5: as it was
        {"Car", 5, 0, 30, true, true},
        {"Player", 5, 0, 0, true, true},
        {"LampuMerah", 14, 0, 0, false, true},
        {"LampuMerah", 1, 0, 0, false, true},
        {"Untagged", 2, 0, 0, true, false},     // a wall or the ground releases
        {"Sensor", 2, 0, 0, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CarAIController::stopFor(c.tag, c.distance, c.own, c.other, c.before), c.after)
            << c.tag << " at " << c.distance;
}

// Builds cars and obstacles by hand and calls Probe directly. No frame runs in these tests, so
// nothing moves and every distance is exactly the one set up.
class ProbeTest : public testing::TrafficWorldTest {
protected:
    // A driver on a car facing north at the origin, probing from P = (0, 1, 2).
    CarAIController* prober(float ownSpeed) {
        SceneObject* car = object("Me");
        car->setTag("Car");
        auto* body = car->addComponent<Rigidbody>();
        body->useGravity = false;
        body->setVelocity({0, 0, ownSpeed});
        car->addComponent<BoxCollider>()->size = {2, 1.5f, 4};
        auto* ai = car->addComponent<CarAIController>();
        ai->setEnabled(false);  // probed by hand
        return ai;
    }
    // A speed below 0, the default, leaves out the Rigidbody altogether, while 0 gives a body that
    // stands still. The probe tests need both kinds.
    SceneObject* block(const char* tag, Vec3 center, Vec3 size, float speed = -1) {
        SceneObject* o = object(tag);
        o->setTag(tag);
        o->transform().setPosition(center);
        o->addComponent<BoxCollider>()->size = size;
        if (speed >= 0) {
            auto* body = o->addComponent<Rigidbody>();
            body->useGravity = false;
            body->setVelocity({0, 0, speed});
        }
        return o;
    }
    static constexpr Vec3 P{0, 1, 2};
};

// What one probe from P decides, given the car's own speed, what stands ahead and whether it was
// already stopped.
TEST_F(ProbeTest, WhatStandsAheadDecidesTheStop) {
    struct Block {
        const char* tag;
        Vec3 center, size;
        float speed;  // < 0: no body
    };
    struct Case {
        const char* what;
        float ownSpeed;
        // Rows that expect a release start from true and so show the stop being cleared, not
        // merely never set.
        bool stoppedBefore;
        std::vector<Block> blocks;
        float redSignalAt;  // 0: none
        Vec3 from;
        bool stops;
    };
    // Distances run from P at z = 2 to the near face, so half the box depth counts. A cube centred
    // at z = 13 has its face at 12, which is 10 ahead, and a post centred at 5.25 has its face at
    // 5, which is 3 ahead.
    const Vec3 post{0.5f, 2, 0.5f}, cube{2, 2, 2};
    const Case cases[] = {
        {"its own box is not seen", 0, true, {}, 0, {0, 1, 0}, false},
        {"a wall in the middle ray releases though the left ray sees a car", 0, true,
         {{"Untagged", {0, 1, 12.25f}, post, -1}, {"Car", {-1, 1, 5}, post, 0}}, 0, P, false},
        {"the left ray catches a car 3 along it", 0, false, {{"Car", {-1, 1, 2 + 3.25f}, post, 0}}, 0, P, true},
        // 4.95 along the right ray is about 5.05 from P: not close, and it is no slower than us.
        {"the right ray measures from P", 0, false, {{"Car", {1, 1, 2 + 4.95f + 0.25f}, post, 0}}, 0, P, false},
        {"a moving car sees a vehicle without a body as standing", 3, false, {{"Car", {0, 1, 12}, cube, -1}}, 0, P, true},
        {"a standing car drives on behind it", 0, false, {{"Car", {0, 1, 12}, cube, -1}}, 0, P, false},
        {"faster than the car ten ahead", 12, false, {{"Car", {0, 1, 13}, cube, 8}}, 0, P, true},
        {"no faster than the car ten ahead", 8, false, {{"Car", {0, 1, 13}, cube, 8}}, 0, P, false},
        {"a red signal's volume 14 ahead", 10, false, {}, 14, P, true},
        {"a car whose face is 15.5 away", 10, true, {{"Car", {0, 1, 2 + 15.5f + 1}, cube, 0}}, 0, P, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SceneObject*> made;
        CarAIController* me = prober(c.ownSpeed);
        // The probing car is on the list too, so that it does not stand in the way of the next
        // row.
        made.push_back(&me->object());
        for (const Block& b : c.blocks) made.push_back(block(b.tag, b.center, b.size, b.speed));
        if (c.redSignalAt > 0) made.push_back(redSignal(c.redSignalAt));
        // Set directly because Probe may leave the earlier state unchanged.
        me->tempStop = c.stoppedBefore;
        me->Probe(c.from);
        EXPECT_EQ(me->TEMP_STOP(), c.stops);
        // Destroyed at once because no frame runs between rows to finish a delayed destruction,
        // and leftovers would be seen by the next probe.
        for (SceneObject* o : made) engine->destroyImmediately(o);
    }
}

TEST_F(ProbeTest, ARedSignalTurnedGreenReleases) {
    CarAIController* me = prober(10);
    SceneObject* red = redSignal(14);
    me->Probe(P);
    EXPECT_TRUE(me->TEMP_STOP());
    // Turning green is modelled by switching the signal object off. The probe then finds nothing
    // ahead, and that releases the stop.
    red->setActive(false);
    me->Probe(P);
    EXPECT_FALSE(me->TEMP_STOP());
}

// Runs whole drivers on a straight street, frame by frame, and reads the census to learn for which
// reason a car was taken back.
class DriverTest : public testing::TrafficWorldTest {
protected:
    void SetUp() override {
        TrafficWorldTest::SetUp();
        // The counts are static and would otherwise carry over from the test before.
        TrafficCensus::counts = {};
        pools({"Car1"}, 4);
        // 21 points 20 apart leave 20 gaps, hence the length of 400.
        street = road(northward({0, 0, 0}, 21, 20), 2);  // N = 21, 400 long
        // Replaces the fixture's 1/60 s, so seconds(1) means 50 frames and timer limits can be
        // checked closely.
        dt = 0.02;  // one physics step a frame
    }
    static bool recycled(const CarAIController* ai, SceneObject* car) { return !car->activeSelf() && ai; }
    TrafficManager* street = nullptr;
};

TEST_F(DriverTest, FarFromThePlayerItGoesBackAtOnce) {
    // The car stands near z = 100 with speed 0, so the player is about 449 away and then about
    // 452. It stays at the first and goes at the second, which puts the limit between them.
    player->transform().setPosition({0, 0, 100 + 449});
    CarAIController* near = spawnOn(street, 0, 6, true, 0);
    // Taken before the recycle because the driver component is removed with it, while the car
    // object lives on in the pool. After a recycle the tests look at the car, not at the driver
    // pointer.
    SceneObject* nearCar = &near->object();
    frames(1);
    EXPECT_TRUE(nearCar->activeSelf());
    player->transform().setPosition({0, 0, 100 + 452});
    frames(1);
    EXPECT_FALSE(nearCar->activeSelf());
    EXPECT_EQ(TrafficCensus::counts.recycledFar, 1);
    EXPECT_EQ(nearCar->getComponent<CarAIController>(), nullptr);
}

TEST_F(DriverTest, StandingWithoutReasonLastsFiveSeconds) {
    CarAIController* ai = spawnOn(street, 0, 6, true, 0);
    SceneObject* car = &ai->object();
    seconds(4.9);
    EXPECT_TRUE(car->activeSelf());
    // The timer runs while the car stands with nothing ahead to explain it. It is still below 5 at
    // 4.9 s and past it at 5.2 s.
    EXPECT_GT(ai->waktuStop, 4.5f);
    seconds(0.3);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_EQ(TrafficCensus::counts.recycledStanding, 1);
}

TEST_F(DriverTest, WaitingAtRedIsNeverStanding) {
    CarAIController* ai = spawnOn(street, 0, 6, true, 0);
    SceneObject* car = &ai->object();
    redSignal(car->transform().position().z + 2.3f + 8);
    // Six times the five-second limit. While the probe holds the car the standing timer stays at
    // 0, so a long red light does not cost the car its place.
    seconds(30);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_TRUE(ai->TEMP_STOP());
    EXPECT_EQ(ai->waktuStop, 0);
    EXPECT_EQ(ai->curMoveSpeed, 0);
}

TEST_F(DriverTest, PointingAwayFromTheTargetLastsTenSeconds) {
    CarAIController* ai = spawnOn(street, 0, 6, true, 0);
    SceneObject* car = &ai->object();
    Vec3 at = car->transform().position();
    // Moves the target to the opposite side, so the angle between the car's heading and its target
    // is 180 degrees.
    ai->movePath->finishPos = at - Vec3(0, 0, 50);  // behind it
    // With a threshold of 0 the target is never reached, so the cursor does not move on and
    // overwrite the position set above.
    ai->walkPointThreshold = 0;
    redSignal(at.z + 2.3f + 8);                      // held, so it is not standing
    // The two waits look at 9.8 s and 10.2 s, either side of the ten-second limit.
    seconds(9.8);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_NEAR(ai->angleBetweenPoint, 180, 1);
    seconds(0.4);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_EQ(TrafficCensus::counts.recycledTurnedAway, 1);
}

TEST_F(DriverTest, WithFewerThanThreeWheelsDownItGoesAfterOneSecond) {
    CarAIController* ai = spawnOn(street, 0, 6, true, 0);
    SceneObject* car = &ai->object();
    // High enough that the wheels stay off the ground for the whole test: in 1.2 s a free fall
    // under normal gravity covers only about 7.
    car->getComponent<Rigidbody>()->teleport(car->transform().position() + Vec3(0, 60, 0), car->transform().rotation());
    seconds(0.9);
    EXPECT_TRUE(car->activeSelf());
    seconds(0.3);
    EXPECT_FALSE(car->activeSelf());
    // A car in the air is counted as overturned, since the test is how many wheels touch the
    // ground and not how the body is tilted.
    EXPECT_EQ(TrafficCensus::counts.recycledOverturned, 1);
}

TEST_F(DriverTest, OnTheGroundAllFourWheelsCount) {
    CarAIController* ai = spawnOn(street, 0, 6, true, 0);
    player->transform().setPosition(ai->transform().position() + Vec3(10, 0, 0));  // near: on its wheels
    redSignal(ai->transform().position().z + 10);
    seconds(3);
    EXPECT_EQ(ai->object().getComponent<WheelSet>()->groundedCount(), 4);
    // The counterpart of the test above: with all four wheels down the timer does not even start.
    EXPECT_EQ(ai->upTurnTimer, 0);
}

TEST_F(DriverTest, AnOpenLaneEndsTheCarBothWays) {
    for (bool forward : {true, false}) {
        // Forward starts one column before the last of 21 and aims at the last. Backward starts at
        // 1, which is its own first target, and has column 0 still to go. Two frames are enough
        // for both.
        CarAIController* ai = spawnOn(street, 0, forward ? 20 : 1, forward, 0);
        SceneObject* car = &ai->object();
        ai->walkPointThreshold = 1000;  // every step reaches its target
        frames(2);                      // backward it first moves on from column 1 to 0
        EXPECT_FALSE(car->activeSelf()) << forward;
    }
    EXPECT_EQ(TrafficCensus::counts.recycledLaneEnd, 2);
}

TEST_F(DriverTest, OnALoopTheCursorWrapsAroundBothWays) {
    // Four corners make N = 4, and the cursor runs through 0 to 4, so a full round has five
    // targets.
    TrafficManager* loop = road({{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}}, 2, true);  // N = 4
    CarAIController* ahead = spawnOn(loop, 0, 3, true, 0);
    ahead->walkPointThreshold = 1000;
    MovePath* c = ahead->movePath;
    std::vector<int> targets;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        targets.push_back(c->targetPoint);
    }
    // From 4 the next target is 0 again, then it counts up one a frame because the large threshold
    // makes every target reached.
    EXPECT_EQ(targets, (std::vector<int>{0, 1, 2, 3}));  // spawned at 3, it first aimed at N = 4
    EXPECT_EQ(c->finishPos, loop->getNextPoint(0, 3));
    // The cursor also holds the point after its target, which the driver uses to see a turn
    // coming.
    EXPECT_EQ(c->nextFinishPos, loop->getNextPoint(0, 4));

    CarAIController* back = spawnOn(loop, 1, 1, false, 0);
    back->walkPointThreshold = 1000;
    targets.clear();
    for (int i = 0; i < 3; ++i) {
        frames(1);
        targets.push_back(back->movePath->targetPoint);
    }
    // Backward it starts by aiming at 1, so the first frame gives 0, and the next one wraps round
    // to 4.
    EXPECT_EQ(targets, (std::vector<int>{0, 4, 3}));
    // Passing the end of a loop is not the end of a lane, so the car is not recycled.
    EXPECT_TRUE(back->object().activeSelf());
}

TEST_F(DriverTest, ReachingATargetMovesToTheNextPoint) {
    CarAIController* ai = spawnOn(street, 1, 8, false, 0);  // backward: aims at its own column first
    MovePath* c = ai->movePath;
    // The car already stands at its first target, so one frame moves the cursor on to 7, with 6 as
    // the point after it.
    EXPECT_EQ(c->targetPoint, 8);
    frames(1);
    EXPECT_EQ(c->targetPoint, 7);
    EXPECT_EQ(c->finishPos, street->getNextPoint(1, 7));
    EXPECT_EQ(c->nextFinishPos, street->getNextPoint(1, 6));
    frames(5);
    EXPECT_EQ(c->targetPoint, 7);  // 20 away: not reached
}

TEST_F(DriverTest, FrontWheelsSteerAtTheTargetWithinTwentyDegrees) {
    CarAIController* ai = spawnOn(street, 0, 6, true, 0);
    ai->carMove = nullptr;  // its Move would straighten the wheels again later in the frame
    Vec3 at = ai->transform().position();
    WheelSet* wheels = ai->object().getComponent<WheelSet>();
    struct Case {
        Vec3 target;
        float front;
    };
    const float s10 = std::sin(10 * math::kDegToRad), c10 = std::cos(10 * math::kDegToRad);
    // The first two targets lie 45 degrees to the right and left and are cut to 20 and -20. The
    // third is 20 away at exactly 10 degrees, inside the limit, so the wheels take that angle as
    // it is.
    for (const Case& k : {Case{{30, 0, 30}, 20}, Case{{-30, 0, 30}, -20}, Case{{20 * s10, 0, 20 * c10}, 10}}) {
        ai->movePath->finishPos = at + k.target;
        frames(1);
        EXPECT_NEAR(wheels->wheels[0]->steerAngle, k.front, 0.5f);
        EXPECT_NEAR(wheels->wheels[1]->steerAngle, k.front, 0.5f);
        // Only the first two wheels steer; the others stay straight.
        EXPECT_EQ(wheels->wheels[2]->steerAngle, 0);
        EXPECT_EQ(wheels->wheels[3]->steerAngle, 0);
    }
}

TEST_F(DriverTest, TheSpeedLimitFallsToZeroAtAStopAndClimbsBackAfter) {
    CarAIController* ai = spawnOn(street, 0, 6, true, 20);
    seconds(1);
    float climbed = ai->curMoveSpeed;
    // 0.98 to the power 50.5 is about 0.36, so the limit has climbed to about 12.8. With 50 steps
    // it is 12.72 and with 51 it is 12.86, both within the 0.2 allowed.
    EXPECT_NEAR(climbed, 20 * (1 - std::pow(0.98f, 50.5f)), 0.2f);  // 2% of the way a step, 50 or 51 steps
    SceneObject* red = redSignal(ai->transform().position().z + 2.3f + 10);
    seconds(4);
    EXPECT_TRUE(ai->TEMP_STOP());
    // Compared exactly: at a stop the limit really arrives at zero instead of creeping towards it.
    EXPECT_EQ(ai->curMoveSpeed, 0);
    EXPECT_LT(ai->rigbody->speed(), 0.5f);  // capped to the limit
    red->setActive(false);
    seconds(1);
    EXPECT_FALSE(ai->TEMP_STOP());
    // By the same 2% a step, a full second from zero would give about 12.8, so 5 leaves room for a
    // late release.
    EXPECT_GT(ai->curMoveSpeed, 5);
    EXPECT_LE(ai->rigbody->speed(), ai->curMoveSpeed + 0.5f);
}

TEST_F(DriverTest, ASharpTurnAheadSlowsTheCarForGood) {
    CarAIController* ai = spawnOn(street, 0, 6, true, 20);
    frames(1);
    EXPECT_EQ(ai->START_SPEED(), 20);
    Vec3 at = ai->transform().position();
    // The first leg runs straight ahead and the second goes 30 to the right for only 2 forward, a
    // turn of about 86 degrees.
    ai->movePath->finishPos = at + Vec3(0, 0, 8);
    ai->movePath->nextFinishPos = at + Vec3(30, 0, 10);
    // Keeps the cursor from advancing and replacing the two points set by hand.
    ai->walkPointThreshold = 0;
    frames(1);
    EXPECT_TRUE(ai->moveBrake);
    EXPECT_FLOAT_EQ(ai->MOVE_SPEED(), 12);
    // The way ahead is straight again, yet the speed stays at 12 and does not return to the 20 it
    // started with.
    ai->movePath->nextFinishPos = at + Vec3(0, 0, 30);
    frames(10);
    EXPECT_FLOAT_EQ(ai->MOVE_SPEED(), 12);
}

TEST_F(DriverTest, SpeedClasses) {
    // Each call overwrites the speed given here, so one driver serves for all three classes.
    CarAIController* ai = spawnOn(street, 0, 6, true, 0);
    TrafficManager::CarInitializeFast(*ai);
    EXPECT_EQ(ai->MOVE_SPEED(), 30);
    TrafficManager::CarInitializeMid(*ai);
    EXPECT_EQ(ai->MOVE_SPEED(), 30);
    TrafficManager::CarInitializeSlow(*ai);
    EXPECT_EQ(ai->MOVE_SPEED(), 20);
}

TEST_F(DriverTest, ARecycledCarComesBackWithoutCursorOrDriver) {
    CarAIController* ai = spawnOn(street, 0, 6, true, 0);
    SceneObject* car = &ai->object();
    Nalmo::ObjectPoolingExtentions::Recycle(car);
    // Lets the delayed removal of the per-spawn components finish before the car is handed out
    // again.
    frames(1);
    // The recycled car is the one waiting, so the pool returns it rather than a new copy. Spawned
    // directly from the pool, it has no cursor or driver until something adds them.
    EXPECT_EQ(Nalmo::RecyclerManager::Spawn("Car1", {0, 0, 50}, Quat(1, 0, 0, 0)), car);
    EXPECT_EQ(car->getComponent<MovePath>(), nullptr);
    EXPECT_EQ(car->getComponent<CarAIController>(), nullptr);
}

}  // namespace
}  // namespace lintas
