#pragma once
// The player's vehicle input: every physics step it moves its four values towards the targets the
// on-screen controls set in GameInput (steering from the buttons, the device's tilt or the
// on-screen wheel, by the stored control mode) and writes them to the vehicle physics. While the
// player's keys or gamepad steer (PlayerControls), the steering follows them in every mode.

#include "platform/physics/vehicle_physics.h"
#include "platform/reflect/describe.h"

namespace lintas {

class PlayerControls;

class CarInput : public Component {
public:
    virtual void GetInput();    // the four values, moved towards their targets at fixed rates
    virtual void ApplyInput();  // writes them to the vehicle physics

    // The values applied at the last physics step.
    float Steer = 0;
    float Accell = 0;
    float Brake = 0;
    float Handbrake = 0;

    Ref<VehiclePhysics> vehicle;  // on the same object, looked up when first started
    Ref<PlayerControls> controls; // the driving scene's keys and pads, looked up when first started

    static void describe(Describe<CarInput>& d);
    void onStarted() override;
    void onPhysicsStep() override;
};

}  // namespace lintas
