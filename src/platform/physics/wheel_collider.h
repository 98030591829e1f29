#pragma once
// One wheel of a vehicle: a suspension hanging from its object's position down along the vehicle's
// up axis, a tyre of some radius at its end, and the torques and steering a driver sets. The
// vehicle's WheelSet casts each wheel's ray every physics step and writes back what it found.
//
// Units: metres, newtons, newton-metres, degrees (a positive steer angle turns right).

#include "platform/reflect/describe.h"
#include "platform/scene/component.h"

namespace lintas {

class Collider;

class WheelCollider : public Component {
public:
    // --- Settings (scene fields) ---
    float radius = 0.4f;
    float suspensionDistance = 0.3f;  // travel from fully out to fully in
    float suspensionSpring = 35000;   // newtons per metre of compression
    float suspensionDamper = 4500;    // newton-seconds per metre
    float friction = 1.2f;            // grip: the largest share of its load the tyre can push with
    float rollInfluence = 0.1f;       // how much of the side force tips the body (0 none, 1 all)
    float rollingResistance = 0.012f; // share of its load that holds a free-rolling wheel back

    // --- What the driver sets ---
    float steerAngle = 0;   // degrees, positive right
    float motorTorque = 0;  // newton-metres, positive drives forwards
    float brakeTorque = 0;  // newton-metres, never negative

    // --- What the last physics step found ---
    bool isGrounded() const { return grounded_; }
    float rpm() const { return rpm_; }                    // turns per minute, negative backwards
    float compression() const { return compression_; }    // metres the suspension is pushed in
    float load() const { return load_; }                  // newtons the suspension carries
    Vec3 contactPoint() const { return contactPoint_; }
    Vec3 contactNormal() const { return contactNormal_; }
    float rotation() const { return rotation_; }          // radians the tyre has turned

    static void describe(Describe<WheelCollider>& d);

private:
    friend class WheelSet;
    int place_ = 0;  // set by the wheel set when it builds: 1 ahead of the body's centre, -1 behind
    bool grounded_ = false;
    float rpm_ = 0, compression_ = 0, load_ = 0, rotation_ = 0;
    Vec3 contactPoint_{0, 0, 0}, contactNormal_{0, 1, 0};
};

}  // namespace lintas
