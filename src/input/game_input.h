#pragma once
// The bridge between the on-screen driving controls and the vehicle: four target amounts shared by
// the whole process, set by the controls the scene binds to this component and read by CarInput.

#include "platform/reflect/describe.h"

namespace lintas {

class GameInput : public Component {
public:
    void VehicleAccel(float amount);      // throttle target
    void VehicleSteer(float amount);      // steering target of the button mode
    void VehicleBrake(float amount);      // brake target
    void VehicleHandbrake(float amount);  // handbrake target
    static void resetAmounts();           // all four targets to 0: the vehicle is to stand still

    static float accelAmount;      // -1..1, negative drives backwards
    static float steerAmount;      // -1..1, negative = left
    static float brakeAmount;      // 0..1
    static float handbrakeAmount;  // 0..1

    static void describe(Describe<GameInput>& d);
};

}  // namespace lintas
