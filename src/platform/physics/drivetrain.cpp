/*
 * Steps an engine, clutch and automatic gearbox once per call and returns the torque for the
 * driven wheels. Wheel speed is turned into engine speed through the current gear, which decides
 * whether the clutch holds, how the engine revs and when to shift. The specs are only read; engine
 * speed, gear and shift timer carry over between steps, so each vehicle needs its own Drivetrain.
 */
#include "platform/physics/drivetrain.h"

#include <algorithm>
#include <cmath>

namespace lintas {

namespace {
// Radians a second to turns a minute, about 9.55.
constexpr float kRadPerSecToRpm = 60.0f / (2 * math::kPi);
}

float EngineSpec::torqueAt(float rpm) const {
    // The limiter comes first, so it also cuts the flat torque of an empty curve.
    if (rpm >= maxRpm) return 0;
    if (torqueCurve.empty()) return 1000;
    if (rpm <= torqueCurve.front().x) return torqueCurve.front().y;
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        Vec2 a = torqueCurve[i - 1], b = torqueCurve[i];
        // Linear between neighbours: with points (1000, 400) and (2000, 600), 1500 rpm gives 500.
        // The width test avoids dividing by zero.
        if (rpm <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (rpm - a.x) / (b.x - a.x) : b.y;
    }
    return torqueCurve.back().y;
}

Drivetrain::Output Drivetrain::step(const EngineSpec& engine, const GearboxSpec& box, const ClutchSpec& clutch,
                                    const Input& in) {
    int forwardGears = static_cast<int>(box.ratios.size());
    if (in.direction < 0) {
        // Changing direction drops a shift under way, so its remaining time does not hold back the
        // drive.
        if (gear_ != -1) shiftTimer_ = 0;
        gear_ = nextGear_ = -1;
    } else if (gear_ <= 0 && forwardGears > 0) {
        if (gear_ < 0) shiftTimer_ = 0;
        gear_ = nextGear_ = 1;
    }

    float ratio = gear_ < 0 ? box.reverseRatio : gear_ > 0 ? box.ratios[static_cast<std::size_t>(gear_ - 1)] : 0.0f;
    float total = ratio * box.finalDrive;
    float along = gear_ < 0 ? -in.wheelSpeed : in.wheelSpeed;  // positive when rolling the way the gear drives
    // At 5 m/s on a 0.5 m wheel the rim turns at 10 rad/s; a total ratio of 20 makes that about
    // 1910 rpm. Rolling against the gear counts as 0, and the radius floor prevents a division by
    // zero.
    float driveline = std::max(along, 0.0f) / std::max(in.wheelRadius, 0.01f) * total * kRadPerSecToRpm;
    float throttle = std::clamp(in.throttle, 0.0f, 1.0f);

    locked_ = gear_ != 0 && driveline >= clutch.engageRpm;
    if (locked_) {
        rpm_ = driveline;
    } else {
        // While slipping, the engine moves towards a speed set by the throttle, but never one
        // below the driveline. With the default specs half throttle aims for 1050 rpm, approached
        // by at most 60 rpm in a 0.02 s step.
        float wanted = std::max(engine.idleRpm + throttle * (clutch.launchRpm - engine.idleRpm), driveline);
        float step = clutch.revRate * in.dt;
        rpm_ = rpm_ < wanted ? std::min(rpm_ + step, wanted) : std::max(rpm_ - step, wanted);
    }
    rpm_ = std::max(rpm_, engine.idleRpm);

    // The automatic box: forward gears only, one shift at a time.
    if (shiftTimer_ > 0) {
        shiftTimer_ -= in.dt;
        if (shiftTimer_ <= 0) {
            shiftTimer_ = 0;
            gear_ = nextGear_;
        }
    } else if (gear_ >= 1) {
        if (locked_ && driveline > box.upshiftRpm && gear_ < forwardGears) {
            nextGear_ = gear_ + 1;
            shiftTimer_ = box.shiftTime;
        } else if (gear_ > 1 && driveline < box.downshiftRpm) {
            // The engine speed the lower gear would give: 1000 rpm in second (3.1) becomes about
            // 1613 in first (5.0). It must stay 5% under the upshift point, or the box would soon
            // shift back up.
            float lower = driveline * box.ratios[static_cast<std::size_t>(gear_ - 2)] / box.ratios[static_cast<std::size_t>(gear_ - 1)];
            if (lower < box.upshiftRpm * 0.95f) {
                nextGear_ = gear_ - 1;
                shiftTimer_ = box.shiftTime * 0.5f;
            }
        }
        if (shiftTimer_ > 0 && box.shiftTime <= 0) {
            shiftTimer_ = 0;
            gear_ = nextGear_;
        }
    }

    Output out;
    // Neutral and a running shift pass on neither drive nor engine braking.
    if (gear_ == 0 || shiftTimer_ > 0) return out;
    float crank = engine.torqueAt(rpm_) * throttle;
    out.driveTorque = crank * total * box.efficiency * (gear_ < 0 ? -1.0f : 1.0f);
    // Engine braking needs a held clutch and a closed throttle, and grows with engine speed: 150
    // N·m at half of maxRpm through a total ratio of 20 gives 1500 at the wheels.
    if (locked_ && throttle <= 0.01f && engine.maxRpm > 0)
        out.brakeTorque = engine.brakeTorque * std::min(rpm_ / engine.maxRpm, 1.0f) * total;
    return out;
}

void EngineSpec::describe(Describe<EngineSpec>& d) {
    d.field("idleRpm", &EngineSpec::idleRpm)
        .field("maxRpm", &EngineSpec::maxRpm)
        .field("torqueCurve", &EngineSpec::torqueCurve)
        .field("brakeTorque", &EngineSpec::brakeTorque);
}

void GearboxSpec::describe(Describe<GearboxSpec>& d) {
    d.field("ratios", &GearboxSpec::ratios)
        .field("reverseRatio", &GearboxSpec::reverseRatio)
        .field("finalDrive", &GearboxSpec::finalDrive)
        .field("efficiency", &GearboxSpec::efficiency)
        .field("upshiftRpm", &GearboxSpec::upshiftRpm)
        .field("downshiftRpm", &GearboxSpec::downshiftRpm)
        .field("shiftTime", &GearboxSpec::shiftTime);
}

void ClutchSpec::describe(Describe<ClutchSpec>& d) {
    d.field("engageRpm", &ClutchSpec::engageRpm).field("launchRpm", &ClutchSpec::launchRpm).field("revRate", &ClutchSpec::revRate);
}

}  // namespace lintas
