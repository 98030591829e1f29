/*
 * Holds the driving targets in static fields, so every instance writes the same four numbers and
 * they outlive a scene change. A target stays until it is set again or resetAmounts clears it.
 */
#include "input/game_input.h"

namespace lintas {

float GameInput::accelAmount = 0;
float GameInput::steerAmount = 0;
float GameInput::brakeAmount = 0;
float GameInput::handbrakeAmount = 0;

// The setters store the amount as given, without clamping; the ranges are up to the caller.
void GameInput::VehicleAccel(float amount) { accelAmount = amount; }
void GameInput::VehicleSteer(float amount) { steerAmount = amount; }
void GameInput::VehicleBrake(float amount) { brakeAmount = amount; }
void GameInput::VehicleHandbrake(float amount) { handbrakeAmount = amount; }

// Only the targets drop at once. CarInput still moves its values there step by step, so full
// throttle takes 20 physics steps to fade.
void GameInput::resetAmounts() {
    accelAmount = 0;
    steerAmount = 0;
    brakeAmount = 0;
    handbrakeAmount = 0;
}

void GameInput::describe(Describe<GameInput>& d) {
    d.op("VehicleAccel", &GameInput::VehicleAccel)
        .op("VehicleSteer", &GameInput::VehicleSteer)
        .op("VehicleBrake", &GameInput::VehicleBrake)
        .op("VehicleHandbrake", &GameInput::VehicleHandbrake)
        .staticField("accelAmount", &GameInput::accelAmount)
        .staticField("steerAmount", &GameInput::steerAmount)
        .staticField("brakeAmount", &GameInput::brakeAmount)
        .staticField("handbrakeAmount", &GameInput::handbrakeAmount)
        .staticOp("resetAmounts", &GameInput::resetAmounts);
}

}  // namespace lintas
