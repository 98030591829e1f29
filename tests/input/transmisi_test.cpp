// The gear lever: which controls each gear shows, the warnings, and the parking hold and handbrake
// holding the vehicle against the input component's own handbrake.
#include <gtest/gtest.h>

#include "input/car_input.h"
#include "input/game_input.h"
#include "input/setir.h"
#include "input/transmisi.h"
#include "platform/physics/collider.h"
#include "platform/reflect/binding.h"
#include "shared/stored_keys.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Runs the gear lever on a hand-built panel: SetUp wires up its buttons, control groups and
// warnings, and each test lets frames pass before pressing anything. Panel results are read
// straight after a press, while the vehicle's handbrake is read only after further frames, because
// the lever writes it once a frame. Two tests add a vehicle tagged Player: a bare one with no
// input component, and a complete bus on a road whose movement is measured.
class GearLever : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The input amounts are static and outlive a test, so they are cleared here and again in
        // TearDown; otherwise the full throttle of the bus test would carry over.
        GameInput::resetAmounts();
        Setir::wheelAngle = 0;
        keys::Setir.write(std::string(stored::kControlButtons));
        SceneObject* panel = object("Panel");
        lever = object("Transmisi", panel)->addComponent<Transmisi>();
        lever->IndParkir = object("IndParkir", panel)->addComponent<Image>();
        lever->handBrake = button("Handrem");
        lever->persenelengP = button("P");
        lever->persenelengR = button("R");
        lever->persenelengN = button("N");
        lever->persenelengD = button("D");
        lever->Maju = object("Maju", panel);
        lever->Mundur = object("Mundur", panel);
        lever->Netral = object("Netral", panel);
        lever->warningGear = object("WarningGear", panel);
        lever->warningBrake = object("WarningBrake", panel);
        lever->warningGear->setActive(false);
        lever->warningBrake->setActive(false);
    }
    void TearDown() override {
        GameInput::resetAmounts();
        EngineTest::TearDown();
    }
    SceneObject* button(const char* name) {
        SceneObject* b = object(name);
        // The lever tints its buttons, and tintOf reads the Image without a null check, so every
        // button needs one.
        b->addComponent<Image>();
        return b;
    }
    // A bus with its input component on a long flat road, tagged as the player's, settled.
    void bus() {
        SceneObject* road = object("Road");
        // The box is 1 thick and centred at -0.5, which puts the road surface at y = 0, just under
        // the bus's starting height of 0.05.
        road->transform().setPosition({0, -0.5f, 0});
        road->addComponent<BoxCollider>()->size = {400, 1, 4000};
        SceneObject* original = engine->templateObject("vehicles/bus");
        // A failed assertion returns from this helper only, leaving vehicle null, so the calling
        // test has to check vehicle again.
        ASSERT_NE(original, nullptr);
        SceneObject* v = engine->instantiate(*original, {0, 0.05f, 0}, Quat(1, 0, 0, 0));
        v->setTag("Player");
        v->addComponent<CarInput>();
        vehicle = v->getComponent<VehiclePhysics>();
        frames(60);
        // Taken after the 60 settling frames, because moved() measures in three dimensions and
        // would otherwise count the drop onto the road.
        start = v->transform().position();
    }
    float moved() const { return glm::length(vehicle->transform().position() - start); }
    Color tintOf(const Ref<SceneObject>& o) const { return o->getComponent<Image>()->color; }

    Transmisi* lever = nullptr;
    VehiclePhysics* vehicle = nullptr;
    Vec3 start{0, 0, 0};
};

TEST_F(GearLever, EachGearShowsItsControlsTintsItsButtonAndSetsTheParkingHold) {
    struct Case {
        const char* selected;
        bool maju, mundur, netral, parkingHold, hidesGearWarning;
    };
    const Case cases[] = {
        {"P", false, false, true, true, false},
        {"R", false, true, false, false, true},
        {"N", false, false, true, false, false},
        {"D", true, false, false, false, true},
    };
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        // Raised again before every gear, so a warning hidden by R cannot pass for one that N left
        // alone: P and N must keep it up, R and D must hide it.
        lever->showWarningGear();
        // Calls the method by its name, for example "button" + "P" gives buttonP, so the names
        // that bindings rely on are tested too.
        Binding{Ref<SceneObject>(&lever->object()), "Transmisi", std::string("button") + c.selected, {}}.invoke();
        EXPECT_EQ(lever->Maju->activeSelf(), c.maju);
        EXPECT_EQ(lever->Mundur->activeSelf(), c.mundur);
        EXPECT_EQ(lever->Netral->activeSelf(), c.netral);
        EXPECT_EQ(lever->RemStatus, c.parkingHold);
        EXPECT_EQ(lever->warningGear->activeSelf(), !c.hidesGearWarning);
        for (const Ref<SceneObject>* b : {&lever->persenelengP, &lever->persenelengR, &lever->persenelengN, &lever->persenelengD})
            EXPECT_EQ(tintOf(*b), (*b)->name() == c.selected ? Transmisi::kSelected : Transmisi::kReleased) << (*b)->name();
    }
    EXPECT_EQ(Transmisi::kSelected, (Color{0, 148 / 255.0f, 1, 1}));
}

TEST_F(GearLever, TheHandbrakeButtonTintsItsLampAndTheBrakeWarningShowsOnlyWhileItIsOn) {
    frames(1);
    // With the handbrake off this request must leave the warning hidden; the same call further
    // down, with it on, must show it.
    lever->tombolWarningHandbrake();
    EXPECT_FALSE(lever->warningBrake->activeSelf());
    lever->tombolHandbrake();
    EXPECT_TRUE(lever->isHandbrake);
    EXPECT_EQ(lever->IndParkir->color, Transmisi::kHandbrakeOn);
    EXPECT_EQ(tintOf(lever->handBrake), Transmisi::kHandbrakeOn);
    lever->tombolWarningHandbrake();
    EXPECT_TRUE(lever->warningBrake->activeSelf());
    lever->buttonD();  // a gear leaves the handbrake and its warning as they are
    EXPECT_TRUE(lever->isHandbrake);
    EXPECT_TRUE(lever->warningBrake->activeSelf());
    lever->tombolHandbrake();
    EXPECT_FALSE(lever->isHandbrake);
    EXPECT_EQ(lever->IndParkir->color, Transmisi::kReleased);
    EXPECT_EQ(tintOf(lever->handBrake), Transmisi::kReleased);
    EXPECT_FALSE(lever->warningBrake->activeSelf());
}

TEST_F(GearLever, ParkingAndTheHandbrakeWriteTheHandbrakeAndReleasingLeavesTheLastValue) {
    SceneObject* car = object("Car");
    car->setTag("Player");
    // This car has no CarInput, so a value the lever stops writing stays where it was and can be
    // checked.
    vehicle = car->addComponent<VehiclePhysics>();
    frames(1);
    lever->buttonP();
    frames(1);
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, Transmisi::kParkingHold);
    lever->tombolHandbrake();
    frames(1);
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 1);  // the handbrake wins over the parking hold
    lever->tombolHandbrake();
    // No frame runs between letting go of the handbrake and leaving P, so the parking hold is not
    // written in between and the last value stays 1.
    lever->buttonN();
    frames(3);
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 1);  // nothing writes it now
}

// The input component writes its handbrake every physics step, the lever once a frame; the lever
// holds all the same, and the vehicle drives off once it lets go.
TEST_F(GearLever, ParkOrTheHandbrakeHoldTheBusAtFullThrottleAndDriveLetsItGo) {
    bus();
    ASSERT_NE(vehicle, nullptr);
    GameInput::accelAmount = 1;
    lever->buttonP();
    seconds(4);
    EXPECT_LT(moved(), 0.05f);

    // D ends the parking hold before the handbrake goes on, so the next four seconds test the
    // handbrake alone. The start point is not taken again: the 0.05 limit covers both holds
    // together.
    lever->buttonD();
    lever->tombolHandbrake();
    seconds(4);
    EXPECT_LT(moved(), 0.05f);

    // D is still selected and the throttle still full, so releasing the handbrake is the only
    // change that can set the bus moving.
    lever->tombolHandbrake();
    seconds(4);
    EXPECT_GT(moved(), 3.0f);
    EXPECT_GT(vehicle->speed(), 1.0f);
}

}  // namespace
}  // namespace lintas
