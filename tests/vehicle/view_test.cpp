// The view fitting's cabin steering wheel and mirrors, and the stand-alone wiper switch.
#include <gtest/gtest.h>

#include "platform/physics/wheel_set.h"
#include "support/engine_fixture.h"
#include "vehicle/vehicle_view.h"
#include "vehicle/wiper.h"

namespace lintas {
namespace {

// Fixture for a bus built while inactive, so that tests can run Generate() or set fields before
// activation starts its components. The cabin wheel is tilted by -30 degrees about x, which
// turning must not disturb.
class View : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        car = object("Bus");
        car->setActive(false);
        physics = car->addComponent<VehiclePhysics>();
        wheel = object("Setir", car);
        wheel->transform().setLocalEulerAngles({-30, 0, 0});
        mirrors = object("SpionSet", car);
        view = car->addComponent<VehicleView>();
    }
    SceneObject* car = nullptr;
    SceneObject* wheel = nullptr;
    SceneObject* mirrors = nullptr;
    VehiclePhysics* physics = nullptr;
    VehicleView* view = nullptr;
};

TEST_F(View, GenerateFindsTheCabinPartsAndEnablingHidesTheMirrors) {
    view->Generate();
    EXPECT_EQ(view->steeringWheel.get(), wheel);
    EXPECT_EQ(view->Spion.get(), mirrors);
    EXPECT_FALSE(view->driverView);  // no "CameraSopir"
    car->setActive(true);
    EXPECT_FALSE(mirrors->activeSelf());
    EXPECT_EQ(view->vehiclePhysics.get(), physics);
}

TEST_F(View, CabinWheelFollowsTheSteeredWheelsAndKeepsItsTilt) {
    auto* wheels = car->addComponent<WheelSet>();
    view->steeringWheel = wheel;
    car->setActive(true);
    // Sets the input, lets the physics turn the road wheels by hand, then runs a frame in which
    // the view copies the result to the cabin wheel. That order matters: the frame has to come
    // after driveWheels().
    auto steer = [&](float input) {
        physics->steerInput = input;
        physics->driveWheels(*wheels, 0.02f);
        frames(1);
        return wheel->transform().localEulerAngles().z;
    };
    // Angles compare as turns of the wheel: -210 and 150 degrees are the same pose.
    auto same = [](float got, float want) { return std::fabs(math::deltaAngle(want, got)) < 1e-2f; };
    EXPECT_PRED2(same, steer(1), -210);   // full right lock: half the 420 degrees of travel
    // Half left is -0.5 * -210 = 105. Later, with 900 degrees of travel, full left is 450, the
    // same pose as 90.
    EXPECT_PRED2(same, steer(-0.5f), 105);
    // Measured as a difference from 0, because a tilt of -30 may be read back as 330.
    EXPECT_NEAR(math::deltaAngle(0, wheel->transform().localEulerAngles().x), -30, 1e-3);
    view->degreesOfRotation = 900;
    EXPECT_PRED2(same, steer(-1), 450);

    // With a limit of 0 there is no share of full lock to work out, so the input must leave the
    // wheel at 0.
    physics->maxSteerAngle = 0;  // not steerable: the cabin wheel stays centred
    EXPECT_PRED2(same, steer(1), 0);
}

TEST_F(View, AModelWithoutACabinWheelTurnsNothing) {
    car->setActive(true);
    frames(2);
    EXPECT_FALSE(view->steeringWheel);
    // The "Setir" object exists, but Generate() wasn't called and the field is empty, so it must
    // keep its tilt untouched.
    EXPECT_NEAR(math::deltaAngle(0, wheel->transform().localEulerAngles().x), -30, 1e-3);
}

using WiperSwitch = testing::EngineTest;

TEST_F(WiperSwitch, RunsBothArmsAndTheSound) {
    SceneObject* o = object("Wiper switch");
    // Kept inactive until the arms and the sound are assigned, because the switch takes the arms'
    // animators into its own fields when it starts.
    o->setActive(false);
    auto* w = o->addComponent<wiper>();
    w->Wiper1 = object("Arm 1");
    w->Wiper2 = object("Arm 2");
    auto* arm1 = w->Wiper1->addComponent<Animator>();
    auto* arm2 = w->Wiper2->addComponent<Animator>();
    arm1->setEnabled(false);
    arm2->setEnabled(false);
    w->Suara = object("Sound");
    w->Suara->setActive(false);
    o->setActive(true);
    frames(1);
    EXPECT_EQ(w->sapi1.get(), arm1);

    w->TombolWiper();
    EXPECT_TRUE(w->isWiper && arm1->enabled() && arm2->enabled() && w->Suara->activeSelf());
    w->TombolWiper();
    // False only if all four are off, so one arm or the sound left running fails it.
    EXPECT_FALSE(w->isWiper || arm1->enabled() || arm2->enabled() || w->Suara->activeSelf());
}

}  // namespace
}  // namespace lintas
