/*
 * Holds the driver's inputs and turns them into steer angles, motor torque and brake torque on the
 * wheels. Move clamps and stores the inputs and steers at once; throttle and brakes reach the
 * wheels only when driveWheels runs, which reads the stored values.
 */
#include "platform/physics/car_controller.h"

#include <algorithm>
#include <cmath>

namespace lintas {

namespace {
// NaN and infinity become 0, which lies inside every range Move uses; std::clamp alone would let
// NaN through to the wheels.
float clampFinite(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }
}  // namespace

WheelSet* CarController::wheelSet() const {
    // A failed lookup is not remembered, so a WheelSet added later is still found.
    if (!wheelSet_) wheelSet_ = object().getComponent<WheelSet>();
    return wheelSet_.get();
}

float CarController::currentSpeed() const {
    WheelSet* set = wheelSet();
    return set ? set->forwardSpeed() : 0.0f;
}

void CarController::Move(float throttle, float footBrake, float handbrake, float steering) {
    throttle_ = clampFinite(throttle, 0, 1);
    footBrake_ = clampFinite(footBrake, -1, 0);
    handbrake_ = clampFinite(handbrake, 0, 1);
    steering_ = clampFinite(steering, -1, 1);
    WheelSet* set = wheelSet();
    if (!set) return;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, set->wheels.size()); ++i)
        if (WheelCollider* w = set->wheels[i].get()) w->steerAngle = steering_ * maxSteerAngle;
}

void CarController::driveWheels(WheelSet& set, float) {
    bool pushing = set.forwardSpeed() < topSpeed;
    int driven = 0;
    for (const Ref<WheelCollider>& w : set.wheels)
        if (w && set.isDriven(*w, drive)) ++driven;
    // The full torque is split evenly: 1500 at half throttle over two driven wheels gives 375
    // each.
    for (const Ref<WheelCollider>& ref : set.wheels) {
        WheelCollider* w = ref.get();
        if (!w) continue;
        bool isDriven = set.isDriven(*w, drive);
        w->motorTorque = isDriven && pushing && driven ? throttle_ * motorTorque / float(driven) : 0;
        // footBrake_ runs from -1 to 0, so the minus sign makes the torque positive.
        w->brakeTorque = -footBrake_ * brakeTorque + (set.isFront(*w) ? 0 : handbrake_ * handbrakeTorque);
    }
}

void CarController::describe(Describe<CarController>& d) {
    d.field("maxSteerAngle", &CarController::maxSteerAngle)
        .field("motorTorque", &CarController::motorTorque)
        .field("brakeTorque", &CarController::brakeTorque)
        .field("handbrakeTorque", &CarController::handbrakeTorque)
        .field("topSpeed", &CarController::topSpeed)
        .field("drive", &CarController::drive);
}

}  // namespace lintas
