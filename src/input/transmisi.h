#pragma once
// The on-screen gear lever: P, R, N and D choose which set of driving controls shows (forward,
// reverse or neutral) and whether the parking hold is on; the handbrake button holds the vehicle
// with full handbrake whatever the gear. The vehicle has no gear input: the lever works only
// through the controls it shows and the handbrake, which it holds each frame against the input
// component's own handbrake (VehiclePhysics::holdHandbrake), so P and the handbrake always hold.

#include "platform/physics/vehicle_physics.h"
#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"

namespace lintas {

class Transmisi : public Component {
public:
    // --- Bound to the lever's buttons ---
    void buttonP();                // neutral controls, parking hold on
    void buttonR();                // reverse controls; hides warningGear
    void buttonN();                // neutral controls
    void buttonD();                // forward controls; hides warningGear
    void tombolHandbrake();        // handbrake on or off; off hides warningBrake
    void tombolWarningHandbrake(); // warningBrake shows (with a beep) while the handbrake is on
    void showWarningGear();        // a control that needs R or D was used

    static constexpr float kParkingHold = 0.8f;

    // --- Scene settings ---
    Ref<SceneObject> player;        // the vehicle tagged "Player", found when first started
    Ref<VehiclePhysics> vehicle;    // on player
    Ref<Image> IndParkir;           // the handbrake lamp
    bool RemStatus = false;         // P: the parking hold is on
    bool isHandbrake = false;
    Ref<SceneObject> warningGear, warningBrake;
    Ref<SceneObject> handBrake;     // the handbrake button
    Ref<SceneObject> persenelengP, persenelengR, persenelengN, persenelengD;
    Ref<SceneObject> Maju, Mundur, Netral;  // forward, reverse and neutral controls

    static constexpr Color kSelected{0, 148 / 255.0f, 1, 1};
    static constexpr Color kReleased{1, 1, 1, 1};
    static constexpr Color kHandbrakeOn{1, 0, 0, 1};

    static void describe(Describe<Transmisi>& d);
    void onStarted() override;
    void onFrame() override;

private:
    void select(const Ref<SceneObject>& button, const Ref<SceneObject>& controls, bool parkingHold);
};

}  // namespace lintas
