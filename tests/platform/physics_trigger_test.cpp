// Trigger volumes: enter, stay and leave, their order and counts, and how pairs end when a side is
// disabled, deactivated, destroyed or moved out of reach.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Runs scenes frame by frame and compares what the trigger callbacks reported as plain text.
// Volumes and bodies carry a component that turns each callback into one line, receiver first,
// such as "Stop enter Bus", and appends it to the running test's list through this shared pointer.
// The fixture points it at its own list before a test builds its scene and clears it after the
// engine is torn down. Tests usually let a pair settle, clear the list, change one thing, and then
// check which lines followed and in what order.
std::vector<std::string>* journal = nullptr;

class TriggerLog : public Component {
public:
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerLeave(Collider& other) override { note("leave", other); }

private:
    // Writes nothing while no test has set the journal, so a callback arriving outside a test is
    // harmless.
    void note(const char* what, Collider& other) {
        if (journal) journal->push_back(object().name() + " " + what + " " + other.object().name());
    }
};

class PhysicsTriggerTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dt = 0.02;  // one physics step a frame
        journal = &lines;
    }
    void TearDown() override {
        // The engine goes first: any callback it makes while shutting down still finds a live
        // list, and the pointer is dropped before the fixture and its list are destroyed.
        EngineTest::TearDown();
        journal = nullptr;
    }

    // The default size reaches 2 units each way from the centre, so a volume at x = 10 covers 8 to
    // 12 and volumes ten units apart never overlap.
    SceneObject* volume(const std::string& name, Vec3 at, Vec3 size = {4, 4, 4}) {
        SceneObject* o = object(name);
        o->transform().setPosition(at);
        auto* box = o->addComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        o->addComponent<TriggerLog>();
        return o;
    }

    // A body that stays where code puts it.
    SceneObject* mover(const std::string& name, Vec3 at) {
        SceneObject* o = object(name);
        o->transform().setPosition(at);
        o->addComponent<Rigidbody>()->bodyType = BodyType::Kinematic;
        o->addComponent<SphereCollider>()->radius = 0.5f;
        o->addComponent<TriggerLog>();
        return o;
    }

    // Matches whole lines, so the receiver's name, the event and the other object's name must all
    // agree.
    int count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }

    std::vector<std::string> lines;
};

TEST_F(PhysicsTriggerTest, APairEntersOnceStaysEveryStepAndLeavesOnce) {
    volume("Stop", {0, 0, 0});
    SceneObject* bus = mover("Bus", {20, 0, 0});
    frames(2);
    EXPECT_TRUE(lines.empty());

    bus->transform().setPosition({0, 0, 0});
    frames(1);
    // Comparing the whole list also fixes that the volume is told before the body, and that the
    // step which delivers an enter delivers no stay.
    EXPECT_EQ(lines, (std::vector<std::string>{"Stop enter Bus", "Bus enter Stop"}));
    lines.clear();

    frames(5);
    EXPECT_EQ(count("Stop stay Bus"), 5);
    EXPECT_EQ(count("Bus stay Stop"), 5);
    // Five steps with one stay for each of the two sides make ten lines, so nothing else was
    // reported.
    EXPECT_EQ(lines.size(), 10u);
    lines.clear();

    bus->transform().setPosition({20, 0, 0});
    frames(3);
    EXPECT_EQ(lines, (std::vector<std::string>{"Stop leave Bus", "Bus leave Stop"}));
}

TEST_F(PhysicsTriggerTest, LeavesComeBeforeEntersAndEntersBeforeStaysInAStep) {
    volume("A", {0, 0, 0});
    volume("B", {10, 0, 0});
    volume("C", {20, 0, 0});
    SceneObject* first = mover("First", {0, 0, 0});
    SceneObject* second = mover("Second", {20, 0, 0});
    frames(1);
    lines.clear();
    first->transform().setPosition({10, 0, 0});  // leaves A, enters B; Second stays in C
    frames(1);
    // Three pairs with two receivers each give six lines; the even places checked below hold the
    // volume's half of each pair.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "A leave First");
    EXPECT_EQ(lines[2], "B enter First");
    EXPECT_EQ(lines[4], "C stay Second");
    (void)second;
}

TEST_F(PhysicsTriggerTest, DeactivatingEitherSideEndsThePairWithALeaveToTheOther) {
    SceneObject* stop = volume("Stop", {0, 0, 0});
    SceneObject* bus = mover("Bus", {0, 0, 0});
    frames(2);
    lines.clear();

    bus->setActive(false);  // at once, not at the next step
    // No frame runs between the deactivation and this check. Bus itself hears nothing, because its
    // log is deactivated along with it.
    EXPECT_EQ(lines, (std::vector<std::string>{"Stop leave Bus"}));
    frames(2);
    EXPECT_EQ(lines.size(), 1u);

    bus->setActive(true);
    frames(1);
    // The earlier pair was really ended, so coming back counts as a new enter and not as a stay.
    EXPECT_EQ(count("Stop enter Bus"), 1);
    EXPECT_EQ(count("Bus enter Stop"), 1);
    lines.clear();

    stop->setActive(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"Bus leave Stop"}));
    frames(3);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(PhysicsWorld::current().triggerPairCount(), 0);
}

TEST_F(PhysicsTriggerTest, DisablingTheColliderAloneTellsItsOwnObjectToo) {
    SceneObject* stop = volume("Stop", {0, 0, 0});
    mover("Bus", {0, 0, 0});
    frames(2);
    lines.clear();
    // Unlike deactivating the object, this leaves Stop's log active, so both sides get their
    // leave.
    stop->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(count("Stop leave Bus"), 1);
    EXPECT_EQ(count("Bus leave Stop"), 1);
    frames(2);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(PhysicsTriggerTest, DestroyingEitherSideEndsThePair) {
    SceneObject* stop = volume("Stop", {0, 0, 0});
    SceneObject* bus = mover("Bus", {0, 0, 0});
    frames(2);
    lines.clear();
    destroy(bus);
    frames(1);  // the destroy lands at the end of this frame, after its step's stays
    // Only the last line is compared, since the stays of the same frame come before it.
    EXPECT_EQ(lines.back(), "Stop leave Bus");
    EXPECT_EQ(count("Bus leave Stop"), 0);
    lines.clear();
    frames(2);
    EXPECT_TRUE(lines.empty());

    // A fresh body repeats the check with the roles swapped: now the volume is destroyed and the
    // body is told.
    mover("Car", {0, 0, 0});
    frames(1);
    destroy(stop);
    frames(1);
    EXPECT_EQ(lines.back(), "Car leave Stop");
    lines.clear();
    frames(2);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PhysicsTriggerTest, AVolumeMovedTenUnitsDownEndsThePairOfABodyAtRest) {
    SceneObject* ground = object("Ground");
    ground->addComponent<BoxCollider>()->size = {40, 1, 40};
    ground->transform().setPosition({0, -0.5f, 0});
    // The volume spans y 0 to 2, resting on the ground's top at 0. The bus starts with its
    // underside at 0.1 and drops into place inside it.
    SceneObject* stop = volume("Stop", {0, 1, 0}, {6, 2, 6});

    SceneObject* bus = object("Bus");
    bus->transform().setPosition({0, 0.6f, 0});
    bus->addComponent<Rigidbody>()->mass = 1000;
    bus->addComponent<BoxCollider>()->size = {2, 1, 4};
    bus->addComponent<TriggerLog>();
    seconds(4);  // settles and falls asleep
    // The body has to be asleep for the next part to mean anything: the pair must end although
    // only the volume moves, down to y -10 to -8.
    EXPECT_TRUE(bus->getComponent<Rigidbody>()->isSleeping());
    EXPECT_EQ(count("Stop enter Bus"), 1);
    EXPECT_EQ(count("Stop leave Bus"), 0);

    lines.clear();
    stop->transform().translate({0, -10, 0});
    frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"Stop leave Bus", "Bus leave Stop"}));
    frames(3);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(PhysicsTriggerTest, AColliderOnAChildReportsToItsObjectAndToTheObjectCarryingTheBody) {
    volume("Finish", {0, 0, 0});
    SceneObject* bus = object("Bus");
    bus->transform().setPosition({0, 0, 0});
    bus->addComponent<Rigidbody>()->bodyType = BodyType::Kinematic;
    bus->addComponent<TriggerLog>();
    SceneObject* nose = object("Nose", bus);
    nose->addComponent<BoxCollider>();
    nose->addComponent<TriggerLog>();
    frames(1);
    // The volume is handed the collider, which sits on Nose, so its line names the child and not
    // the object with the body.
    EXPECT_EQ(count("Finish enter Nose"), 1);
    EXPECT_EQ(count("Nose enter Finish"), 1);
    // Bus has no collider of its own; it hears this because its body is the one Nose's collider is
    // attached to.
    EXPECT_EQ(count("Bus enter Finish"), 1);
    EXPECT_EQ(nose->getComponent<BoxCollider>()->attachedRigidbody(), bus->getComponent<Rigidbody>());
}

TEST_F(PhysicsTriggerTest, VolumesSeeOnlyMovingBodiesOnLayersThatTouch) {
    volume("Stop", {0, 0, 0});
    SceneObject* wall = object("Wall");
    wall->addComponent<BoxCollider>();  // static, inside the volume
    wall->addComponent<TriggerLog>();
    // Spans x -1 to 3 and so overlaps Stop, but neither volume has a body, and no pair may form
    // between them.
    volume("Overlapping volume", {1, 0, 0});
    frames(3);
    EXPECT_TRUE(lines.empty());

    Physics::ignoreLayerCollision(0, Layers::kTraffic);
    SceneObject* car = mover("Car", {0, 0, 0});
    car->setLayer(Layers::kTraffic);
    frames(2);
    EXPECT_TRUE(lines.empty());
    // Asked with the layers in the opposite order to the call above, because the setting holds for
    // both directions.
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(Layers::kTraffic, 0));

    Physics::ignoreLayerCollision(0, Layers::kTraffic, false);
    // Nothing has moved since the layers were allowed to touch again; the overlap that was already
    // there must now be found.
    frames(1);
    EXPECT_EQ(count("Stop enter Car"), 1);
    EXPECT_EQ(count("Overlapping volume enter Car"), 1);
    EXPECT_EQ(count("Wall enter Car"), 0);
}

TEST_F(PhysicsTriggerTest, DisabledComponentsHearNothing) {
    SceneObject* stop = volume("Stop", {0, 0, 0});
    // Silences the log alone. The collider stays enabled, so the pair still forms and Bus is still
    // told.
    stop->getComponent<TriggerLog>()->setEnabled(false);
    mover("Bus", {0, 0, 0});
    frames(2);
    EXPECT_EQ(count("Stop enter Bus"), 0);
    EXPECT_EQ(count("Bus enter Stop"), 1);
}

}  // namespace
}  // namespace lintas
