/*
 * Turns the player's controls into smoothed vehicle input. Each physics step first updates the
 * four values and then copies them to the vehicle, so the physics gets this step's values. The
 * values persist between steps, which is what makes the gradual movement possible.
 */
#include "input/car_input.h"

#include "input/game_input.h"
#include "input/player_controls.h"
#include "input/setir.h"
#include "platform/input/input.h"
#include "shared/stored_keys.h"

namespace lintas {

void CarInput::onStarted() {
    vehicle = object().getComponent<VehiclePhysics>();
    controls = Engine::current().findComponent<PlayerControls>();
}

void CarInput::onPhysicsStep() {
    GetInput();
    ApplyInput();
}

// Rates are per physics step, not per second. The mode is read every step, so a change in the menu
// or the console takes effect at the next one.
void CarInput::GetInput() {
    std::string mode = keys::Setir.read();
    // Keys and pads win while they steer; otherwise the stored mode decides, and a mode that is
    // neither buttons nor tilt means the wheel. The wheel's value is taken directly; the others
    // move by 0.1, so 0 to 1 takes ten steps.
    if (const PlayerControls* keysAndPads = controls.get(); keysAndPads && keysAndPads->steering)
        Steer = math::moveTowards(Steer, keysAndPads->steer, 0.1f);
    else if (mode == stored::kControlButtons) Steer = math::moveTowards(Steer, GameInput::steerAmount, 0.1f);
    else if (mode == stored::kControlTilt) Steer = math::moveTowards(Steer, Input::acceleration().x, 0.1f);
    else Steer = Setir::GetInput();
    // From 0 to 1 the throttle needs 20 steps, the brake 5 and the handbrake 3 (0.4, 0.8, 1).
    Accell = math::moveTowards(Accell, GameInput::accelAmount, 0.05f);
    Brake = math::moveTowards(Brake, GameInput::brakeAmount, 0.2f);
    Handbrake = math::moveTowards(Handbrake, GameInput::handbrakeAmount, 0.4f);
}

void CarInput::ApplyInput() {
    VehiclePhysics* v = vehicle.get();
    if (!v) return;
    v->steerInput = Steer;
    v->throttleInput = Accell;
    v->brakeInput = Brake;
    v->handbrakeInput = Handbrake;
}

void CarInput::describe(Describe<CarInput>& d) {
    d.field("Steer", &CarInput::Steer)
        .field("Accell", &CarInput::Accell)
        .field("Brake", &CarInput::Brake)
        .field("Handbrake", &CarInput::Handbrake)
        .op("GetInput", &CarInput::GetInput)
        .op("ApplyInput", &CarInput::ApplyInput);
}

}  // namespace lintas
