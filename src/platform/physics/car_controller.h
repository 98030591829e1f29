#pragma once
// The traffic cars' controller: Move takes throttle, foot brake, handbrake and steering, clamps them
// (throttle 0..1, foot brake -1..0, handbrake 0..1, steering -1..1), turns the set's first two
// wheels by steering × maxSteerAngle and drives the wheels of the WheelSet on its object. It holds
// what Move gave until the next Move; above topSpeed the engine stops pushing.
//
//   car->Move(1, 0, 0, 0);   // full throttle, no brakes, straight on

#include "platform/physics/wheel_set.h"

namespace lintas {

class CarController : public Component, public WheelDriver {
public:
    void Move(float throttle, float footBrake, float handbrake, float steering);

    // --- What the last Move gave, clamped ---
    float throttle() const { return throttle_; }
    float footBrake() const { return footBrake_; }
    float handbrake() const { return handbrake_; }
    float steering() const { return steering_; }
    float currentSpeed() const;  // m/s along the car's heading, negative backwards

    // --- Settings (template fields) ---
    float maxSteerAngle = 25;       // degrees
    float motorTorque = 1500;       // newton-metres over all driven wheels at full throttle
    float brakeTorque = 2500;       // newton-metres a wheel at full foot brake
    float handbrakeTorque = 4000;   // newton-metres a rear wheel at full handbrake
    float topSpeed = 30;            // m/s
    DriveWheels drive = DriveWheels::Front;

    static void describe(Describe<CarController>& d);
    void driveWheels(WheelSet& wheels, float dt) override;

private:
    WheelSet* wheelSet() const;
    mutable Ref<WheelSet> wheelSet_;
    float throttle_ = 0, footBrake_ = 0, handbrake_ = 0, steering_ = 0;
};

}  // namespace lintas
