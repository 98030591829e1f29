// The vehicle input: fixed rates per physics step towards the shared targets, the three control
// modes read every step, and what reaches the vehicle physics.
#include <gtest/gtest.h>

#include "input/car_input.h"
#include "input/game_input.h"
#include "input/setir.h"
#include "input/test_input.h"
#include "platform/input/input.h"
#include "shared/stored_keys.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// A car tagged as the player's, with its physics and input on one object. The tests set the shared
// targets, run physics steps and read both components.
class VehicleInput : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The amounts and the wheel angle are static and outlive a test, so they are cleared on
        // both sides of each one.
        GameInput::resetAmounts();
        Setir::wheelAngle = 0;
        SceneObject* car = object("Car");
        car->setTag("Player");
        physics = car->addComponent<VehiclePhysics>();
        input = car->addComponent<CarInput>();
    }
    void TearDown() override {
        GameInput::resetAmounts();
        Setir::wheelAngle = 0;
        EngineTest::TearDown();
    }
    // Runs frames until n more physics steps have run.
    void steps(int n) {
        std::uint64_t until = engine->physicsStepCount() + n;
        while (engine->physicsStepCount() < until) frames(1);
        // Fails if a single frame ran several steps and went past the count, since the expected
        // values hold for an exact number of steps.
        ASSERT_EQ(engine->physicsStepCount(), until);
    }

    VehiclePhysics* physics = nullptr;
    CarInput* input = nullptr;
};

// The rates per step are 0.4 for the handbrake, 0.2 for the brake and 0.05 for the throttle, so
// full travel takes 3, 5 and 20 steps.
TEST_F(VehicleInput, PedalsReachTheirTargetsAtFixedRatesPerStep) {
    GameInput::accelAmount = 1;
    GameInput::brakeAmount = 1;
    GameInput::handbrakeAmount = 1;
    steps(1);
    EXPECT_FLOAT_EQ(input->Handbrake, 0.4f);
    steps(1);
    EXPECT_FLOAT_EQ(input->Handbrake, 0.8f);
    steps(1);
    // A third step of 0.4 would make 1.2; the value stops at its target.
    EXPECT_FLOAT_EQ(input->Handbrake, 1);
    EXPECT_LT(input->Brake, 1);
    steps(2);
    EXPECT_FLOAT_EQ(input->Brake, 1);  // after 5 steps
    steps(14);
    EXPECT_LT(input->Accell, 1);       // 19 steps
    steps(1);
    EXPECT_FLOAT_EQ(input->Accell, 1); // 20 steps
    EXPECT_FLOAT_EQ(physics->throttleInput, 1);
    EXPECT_FLOAT_EQ(physics->brakeInput, 1);
    EXPECT_FLOAT_EQ(physics->handbrakeInput, 1);

    GameInput::resetAmounts();  // falls back at the same rates
    steps(1);
    // One step down from 1 on each: 1 - 0.05, 1 - 0.2 and 1 - 0.4.
    EXPECT_FLOAT_EQ(input->Accell, 0.95f);
    EXPECT_FLOAT_EQ(input->Brake, 0.8f);
    EXPECT_FLOAT_EQ(input->Handbrake, 0.6f);
}

TEST_F(VehicleInput, ReverseThrottleAndSteeringButtons) {
    keys::Setir.write("Tombol");
    GameInput::accelAmount = -1;
    GameInput::steerAmount = -1;
    steps(3);
    // Three steps of 0.05 towards -1. The steering buttons move by 0.1 a step, hence -0.3 below
    // and -0.4 one step later.
    EXPECT_FLOAT_EQ(input->Accell, -0.15f);
    EXPECT_NEAR(input->Steer, -0.3f, 1e-6);
    EXPECT_NEAR(physics->steerInput, -0.3f, 1e-6);
    Setir::wheelAngle = 500;  // the wheel counts only in its own mode
    steps(1);
    EXPECT_NEAR(input->Steer, -0.4f, 1e-6);
}

TEST_F(VehicleInput, WheelModeFollowsTheWheelAtOnceWhateverTheStoredText) {
    // Only the first is the wheel's own name; empty or unknown text must steer by the wheel too,
    // and so must an erased key, tried after the loop.
    for (const char* mode : {"Setir", "", "Joystick"}) {
        keys::Setir.write(mode);
        Setir::wheelAngle = 250;
        steps(1);
        // The steering is the angle over 500, so 250 gives 0.5 and -500 gives -1, reached in one
        // step with no rate applied.
        EXPECT_FLOAT_EQ(input->Steer, 0.5f) << mode;
        Setir::wheelAngle = -500;
        steps(1);
        EXPECT_FLOAT_EQ(physics->steerInput, -1) << mode;
        Setir::wheelAngle = 0;
        steps(1);
        EXPECT_FLOAT_EQ(input->Steer, 0) << mode;
    }
    keys::Setir.erase();
    Setir::wheelAngle = 100;
    steps(1);
    EXPECT_FLOAT_EQ(input->Steer, 0.2f);
}

TEST_F(VehicleInput, TiltSteersByTheDevicesSidewaysAccelerationUnclamped) {
    keys::Setir.write("Tilt");
    Input::system().setAcceleration({1.6f, 0, -0.5f});  // shaken harder than a quarter turn
    // Enough steps even at the buttons' 0.1 a step, which would need 16 to reach 1.6.
    steps(20);
    EXPECT_FLOAT_EQ(input->Steer, 1.6f);
    EXPECT_FLOAT_EQ(physics->steerInput, 1.6f);
}

TEST_F(VehicleInput, OverlayShowsWhatTheVehicleReceived) {
    SceneObject* overlay = object("Overlay");
    // Kept inactive until its four texts are set, so the overlay comes on with all of them in
    // place.
    overlay->setActive(false);
    auto* shown = overlay->addComponent<TestInput>();
    shown->Setir = object("Setir", overlay)->addComponent<Text>();
    shown->Gas = object("Gas", overlay)->addComponent<Text>();
    shown->rem = object("rem", overlay)->addComponent<Text>();
    shown->Handrem = object("Handrem", overlay)->addComponent<Text>();
    overlay->setActive(true);
    keys::Setir.write("Tombol");
    GameInput::steerAmount = -1;
    GameInput::accelAmount = 1;
    GameInput::handbrakeAmount = 1;
    // Five steps give 5 x 0.1 of steering to the left and 5 x 0.05 of throttle, while the
    // handbrake has been full since the third.
    steps(5);
    frames(1);
    EXPECT_EQ(shown->Setir->text, "-0.5");
    EXPECT_EQ(shown->Gas->text, "0.25");
    EXPECT_EQ(shown->rem->text, "0");
    EXPECT_EQ(shown->Handrem->text, "1");
}

}  // namespace
}  // namespace lintas
