#pragma once
// The player's vehicle physics: four driving inputs in, a vehicle on its wheels out. It drives the
// WheelSet on its object (it is that set's driver) through an engine, an automatic gearbox with
// reverse and a clutch, service brakes and a handbrake on the rear wheels, and air drag.
//
// Inputs are read and clamped at each physics step (throttle -1..1, brake and handbrake 0..1);
// steering is not clamped, the wheel angle is: steering × maxSteerAngle, within ±maxSteerAngle.
// Negative throttle drives backwards; while the vehicle still rolls forwards faster than
// reverseSwitchSpeed it brakes instead (and positive throttle likewise while rolling backwards).
//
//   vehicle->steerInput = -0.5f;   vehicle->throttleInput = 1;   // half left, full throttle
//   float kmh = vehicle->speed() * 3.6f;

#include <cstdint>

#include "platform/physics/drivetrain.h"
#include "platform/physics/wheel_set.h"

namespace lintas {

class Rigidbody;

class VehiclePhysics : public Component, public WheelDriver {
public:
    // --- Driving inputs (written by the input component every physics step) ---
    float steerInput = 0;      // -1..1, negative left
    float throttleInput = 0;   // -1..1, negative backwards
    float brakeInput = 0;      // 0..1
    float handbrakeInput = 0;  // 0..1
    // A floor under the handbrake input for the physics steps up to the end of the next frame:
    // how a control that writes once a frame holds the vehicle against one written every step.
    void holdHandbrake(float amount);

    // --- What the vehicle does ---
    float speed() const;        // m/s, negative backwards; × 3.6 for km/h
    float steerAngle() const { return steerAngle_; }  // degrees the steered wheels turn now
    float engineRpm() const { return drivetrain_.rpm(); }  // negative in reverse
    int gear() const { return drivetrain_.gear(); }        // -1 reverse, 0 neutral, 1.. forward
    Rigidbody* body() const;

    // --- Casts for a camera behind it: they see neither its own colliders nor trigger volumes ---
    float sphereCast(Vec3 origin, Vec3 direction, float radius, float maxDistance, std::uint32_t layerMask) const;
    Vec3 lineCast(Vec3 from, Vec3 to, std::uint32_t layerMask) const;

    // Authoring: binds the wheel set to "WheelFL_Colliders" … "WheelRR_Colliders" (and
    // "WheelRL2_Colliders", "WheelRR2_Colliders" when there are six) and the meshes "WheelFL" …,
    // and fits each collider to its mesh.
    void Generate();

    // --- Tuning (template fields) ---
    float maxSteerAngle = 35;         // degrees
    EngineSpec engine;
    GearboxSpec gearbox;
    ClutchSpec clutch;
    DriveWheels drive = DriveWheels::Rear;
    float brakeTorque = 6000;         // newton-metres a wheel at full brake
    float handbrakeTorque = 9000;     // newton-metres a rear wheel at full handbrake
    float dragCoefficient = 3;        // newtons per (m/s)² of air drag
    float reverseSwitchSpeed = 1;     // m/s

    static void describe(Describe<VehiclePhysics>& d);
    void driveWheels(WheelSet& wheels, float dt) override;

private:
    Drivetrain drivetrain_;
    float steerAngle_ = 0;
    float holdAmount_ = 0;
    std::uint64_t holdFrame_ = 0;
    bool holding_ = false;
};

}  // namespace lintas
