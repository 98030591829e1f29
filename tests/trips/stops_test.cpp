// The stop detectors on the player's vehicle (passenger stops, cargo stops, ferry landings) and
// the passengers' walk and stand animations.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"
#include "trips/cargo.h"
#include "trips/ferry.h"
#include "trips/passengers.h"

namespace lintas {
namespace {

// A kinematic car is placed straight onto trigger volumes, and frames are run so that the
// detectors on it learn of entering and leaving. Detectors tell stops apart by the volume's tag.
class StopsTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dt = 0.02;  // one physics step a frame
        car = object("Car");
        car->addComponent<Rigidbody>()->bodyType = BodyType::Kinematic;
        car->addComponent<BoxCollider>()->size = {2, 2, 4};
        away();
    }
    // x = 100 lies outside all the stops the tests build, the farthest of which is at x = 40.
    void away() { car->transform().setPosition({100, 1, 0}); }
    void at(SceneObject* marker) { car->transform().setPosition(marker->transform().position()); }
    SceneObject* volume(const std::string& tag, SceneObject* parent, Vec3 where) {
        SceneObject* v = object(tag + " volume", parent);
        v->setTag(tag);
        v->transform().setPosition(where);
        auto* box = v->addComponent<BoxCollider>();
        box->size = {8, 4, 8};
        box->isTrigger = true;
        return v;
    }
    // A stop: its marker volume first, then what waits there with `waiting` children.
    SceneObject* stop(const std::string& tag, Vec3 where, int waiting) {
        // Child order matters: the marker must be child 0 and the waiting group child 1, since the
        // tests expect a detector to go from the marker to the group beside it.
        SceneObject* s = object("Stop");
        volume(tag, s, where);
        SceneObject* group = object("Waiting", s);
        for (int i = 0; i < waiting; ++i) object("Passenger " + std::to_string(i + 1), group);
        return s;
    }

    SceneObject* car = nullptr;
};

TEST_F(StopsTest, EachDetectorNamesItsStopWhileInsideAndKeepsItAfterLeaving) {
    struct Case {
        const char* tag;
        StopDetector* detector;
        bool waitingIsTheStopItself;  // the ferry: the landing is a child of the ferry
    };
    // All three detectors sit on the same car and meet the same volumes, so a detector that
    // ignored the tag would show up as a false hit.
    const Case cases[] = {
        {"Penumpang", car->addComponent<PenumpangManager>(), false},
        {"Pickup", car->addComponent<PickupManager>(), false},
        {"Kapal", car->addComponent<KapalManager>(), true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SceneObject* s = stop(c.tag, {x, 1, 0}, 3);
        SceneObject* marker = s->child(0);
        // At a ferry the expected object is the marker's parent; at the other stops it is the
        // marker's sibling.
        SceneObject* waiting = c.waitingIsTheStopItself ? s : s->child(1);
        // Nobody may be at a stop before the car moves in, including the detector that was tested
        // in the previous round.
        for (const Case& other : cases) EXPECT_FALSE(other.detector->atStop()) << c.tag;
        at(marker);
        frames(2);
        EXPECT_TRUE(c.detector->atStop()) << c.tag;
        for (const Case& other : cases) {
            // `other` and `c` refer to elements of the same array, so equal addresses mean the
            // same case.
            if (&other == &c) continue;
            EXPECT_FALSE(other.detector->atStop()) << c.tag << " seen by " << other.tag;
        }
        EXPECT_EQ(c.detector->stopMarker(), marker) << c.tag;
        EXPECT_EQ(c.detector->stopObject(), waiting) << c.tag;
        away();
        frames(2);
        EXPECT_FALSE(c.detector->atStop()) << c.tag;
        // Marker and object outlast the visit, so atStop() has to be asked to know whether the car
        // is still there.
        EXPECT_EQ(c.detector->stopMarker(), marker) << c.tag;
        EXPECT_EQ(c.detector->stopObject(), waiting) << c.tag;
        // Volumes are 8 wide and the car 2, so stops 20 apart are never touched together.
        x += 20;
    }
}

TEST_F(StopsTest, APassengerStopListsItsPassengersInOrderAndAnEmptyGroupNone) {
    auto* detector = car->addComponent<PenumpangManager>();
    SceneObject* full = stop("Penumpang", {0, 1, 0}, 3);
    SceneObject* empty = stop("Penumpang", {30, 1, 0}, 0);
    at(full->child(0));
    frames(2);
    // An assertion that ends the test, because the loop below indexes three entries.
    ASSERT_EQ(detector->daftarPenumpang.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(detector->daftarPenumpang[i].get(), full->child(1)->child(i));
    away();
    // Lets the first stop be left before the second is entered.
    frames(1);
    at(empty->child(0));
    frames(2);
    EXPECT_TRUE(detector->Penumpang);
    EXPECT_EQ(detector->Barang.get(), empty->child(1));
    // The empty group still counts as a stop, but the three passengers of the first one must not
    // linger in the list.
    EXPECT_TRUE(detector->stopPassengers().empty());
}

// WaypointMover carries the passenger along the path and PenumpangMover picks the animation to
// match, which the tests read back from the Animator.
class PassengerTest : public testing::EngineTest {
protected:
    // A passenger on a two-point path whose far point holds it for a second and calls `arrival`.
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject* path = object("Seat path");
        for (int i = 0; i < 2; ++i) {
            SceneObject* p = object("Point", path);
            p->transform().setPosition({0, 0, 4.0f * i});
            p->addComponent<Waypoint>();
        }
        // Added after its points, as tests use waypoints[1] before running a frame. The sit test's
        // later point goes in through AddWaypoint.
        holder = path->addComponent<WaypointsHolder>();
        passenger = object("Passenger");
        anim = passenger->addComponent<Animator>();
        for (const char* name : {"idle", "walk", "run"}) anim->states.push_back(state(name, true));
        // "sit" does not loop: after its 1.5 seconds it passes to "idle", and that return is what
        // ends the special action.
        AnimatorState sit = state("sit", false);
        sit.next = "idle";
        anim->states.push_back(sit);
        mover = passenger->addComponent<WaypointMover>();
        mover->waypointsHolder = holder;
        // It is not handed the mover; the first test checks that it finds the one on its own
        // object.
        walk = passenger->addComponent<PenumpangMover>();
    }
    static AnimatorState state(const char* name, bool loop) {
        AnimatorState s;
        s.name = name;
        s.clip = AnimationClip::create(name, 1.5f, loop, {});
        return s;
    }

    WaypointsHolder* holder = nullptr;
    SceneObject* passenger = nullptr;
    Animator* anim = nullptr;
    WaypointMover* mover = nullptr;
    PenumpangMover* walk = nullptr;
};

TEST_F(PassengerTest, WalksWhileItsMoverMovesAndStandsWhileItWaits) {
    holder->waypoints[1]->delay = 1;
    frames(3);
    EXPECT_EQ(walk->waypointMover.get(), mover);
    EXPECT_EQ(anim->currentState(), "walk");
    while (!mover->IsOnWaypoint() || mover->previousWaypoint != 1) frames(1);
    // Gives the animation time to follow the mover's stop.
    frames(2);
    EXPECT_EQ(anim->currentState(), "idle");
}

TEST_F(PassengerTest, ASitCalledByAPointPlaysUntilTheAnimationIsBackInIdle) {
    holder->waypoints[1]->callFunction = "Sit";
    SceneObject* third = object("Point", &holder->object());
    // 26 units past the second point, so the mover is still under way while the sitting is
    // checked.
    third->transform().setPosition({0, 0, 30});
    holder->AddWaypoint(third->addComponent<Waypoint>());
    frames(2);
    while (mover->previousWaypoint != 1) frames(1);
    // Reaching the point calls the method named in callFunction, which sets the flag. Until it
    // clears, the moving mover must not bring "walk" back.
    EXPECT_TRUE(walk->inSpecialAction);
    EXPECT_EQ(anim->currentState(), "sit");
    frames(30);  // the mover walks on, the passenger still sits
    EXPECT_TRUE(mover->isMoving());
    EXPECT_EQ(anim->currentState(), "sit");
    // With the 30 frames already run, this goes past the clip's 1.5 seconds.
    seconds(1.5);  // "sit" has run out into "idle"
    EXPECT_FALSE(walk->inSpecialAction);
    // One more frame for the walk to be chosen again, as the mover never stopped.
    frames(1);
    EXPECT_EQ(anim->currentState(), "walk");
}

TEST_F(PassengerTest, HilangHidesThePassenger) {
    holder->waypoints[1]->callFunction = "Hilang";
    // Enough time to cover the 4 units to the point that makes the call.
    seconds(2);
    EXPECT_FALSE(passenger->activeSelf());
}

}  // namespace
}  // namespace lintas
