#pragma once
// A vehicle's drivetrain as small value types in SI units: the engine (torque by speed), the
// automatic gearbox (forward gears, reverse, shift points), the clutch (slips below a speed, stands
// open with no throttle, so the vehicle can stand at idle), and the state that ties them together.

#include <vector>

#include "platform/reflect/describe.h"

namespace lintas {

struct EngineSpec {
    float idleRpm = 700;
    float maxRpm = 2600;              // the limiter: no torque at or above it
    std::vector<Vec2> torqueCurve;    // (rpm, newton-metres), rpm rising; empty: a flat 1000 N·m
    float brakeTorque = 150;          // newton-metres the closed throttle holds back with at maxRpm

    float torqueAt(float rpm) const;  // from the curve, held at its ends, 0 at or above maxRpm
    static void describe(Describe<EngineSpec>& d);
};

struct GearboxSpec {
    std::vector<float> ratios{5.0f, 3.1f, 2.0f, 1.4f, 1.0f, 0.8f};  // forward gears, first first
    float reverseRatio = 5.0f;
    float finalDrive = 4.0f;
    float efficiency = 0.9f;
    float upshiftRpm = 2100;
    float downshiftRpm = 1100;
    float shiftTime = 0.4f;           // seconds without drive while the gear changes

    static void describe(Describe<GearboxSpec>& d);
};

struct ClutchSpec {
    float engageRpm = 900;            // engine speed from which the clutch holds fully
    float launchRpm = 1400;           // engine speed the slipping clutch lets it rise to at full throttle
    float revRate = 3000;             // rpm a second the engine gains or loses while the clutch slips

    static void describe(Describe<ClutchSpec>& d);
};

class Drivetrain {
public:
    struct Input {
        float throttle = 0;     // 0..1
        int direction = 1;      // +1 forwards, -1 backwards
        float wheelSpeed = 0;   // m/s of the driven wheels' rim, positive forwards
        float wheelRadius = 0.5f;
        float dt = 0.02f;
    };
    struct Output {
        float driveTorque = 0;  // newton-metres at the driven wheels together, negative backwards
        float brakeTorque = 0;  // newton-metres of engine braking at the driven wheels together
    };

    Output step(const EngineSpec& engine, const GearboxSpec& gearbox, const ClutchSpec& clutch, const Input& in);
    float rpm() const { return gear_ < 0 ? -rpm_ : rpm_; }  // negative in reverse
    int gear() const { return gear_; }                       // -1 reverse, 0 neutral, 1.. forward
    bool shifting() const { return shiftTimer_ > 0; }
    bool clutchLocked() const { return locked_; }

private:
    float rpm_ = 0;
    int gear_ = 0;
    int nextGear_ = 0;
    float shiftTimer_ = 0;
    bool locked_ = false;
};

}  // namespace lintas
