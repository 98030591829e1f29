/*
 * Plays a vehicle's sounds and raises two flags from the trigger volumes it enters. Engine
 * readings come from a VehiclePhysics looked up at each call, with zeros when there is none. The
 * engine sound is tended in both frame steps, while horns and brakes act when called and do
 * nothing without their source.
 */
#include "platform/physics/vehicle_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/vehicle_physics.h"

namespace lintas {

VehiclePhysics* VehicleAudio::physics() const { return object().getComponentInParent<VehiclePhysics>(); }

float VehicleAudio::rpm() const {
    VehiclePhysics* p = physics();
    return p ? p->engineRpm() : 0.0f;
}

int VehicleAudio::gear() const {
    VehiclePhysics* p = physics();
    return p ? p->gear() : 0;
}

void VehicleAudio::DoHorn() {
    if (mainSource) mainSource->playOneShot(hornClip.get(), kOneShotVolume);
}

void VehicleAudio::DoSpecial() {
    if (mainSource) mainSource->playOneShot(specialHornClip.get(), kOneShotVolume);
}

void VehicleAudio::DoBrake() {
    if (mainSource) mainSource->playOneShot(brakeClip.get(), kOneShotVolume);
}

void VehicleAudio::BrakeDown() {
    if (airBrakeSource) airBrakeSource->play();
}

void VehicleAudio::BrakeUp() {
    if (airBrakeSource) airBrakeSource->stop();
}

// The tests are separate, so one volume raises both flags if the two tags are equal. Nothing here
// lowers them again.
void VehicleAudio::onTriggerEnter(Collider& other) {
    if (!finishTag.empty() && other.object().compareTag(finishTag)) Finish = true;
    if (!lautTag.empty() && other.object().compareTag(lautTag)) Laut = true;
}

// The engine sound may have been stopped or had its clip swapped (interior and exterior
// recordings): it starts again at once, in the frame's step and in its late step alike.
void VehicleAudio::keepEngineSounding() {
    AudioSource* engine = engineSource.get();
    if (!engine || !engine->clip) return;
    engine->loop = true;
    // An engine source that is inactive or disabled is left silent until it is active again.
    if (!engine->isPlaying() && engine->isActiveAndEnabled()) engine->play();
    VehiclePhysics* p = physics();
    // Without vehicle physics the sound still runs, at whatever pitch the source has.
    if (!p) return;
    // At least 1, so equal idle and limiter speeds don't divide by zero.
    float span = std::max(p->engine.maxRpm - p->engine.idleRpm, 1.0f);
    // Reverse gives negative speeds, hence the absolute value. With idle 600 and maximum 2600,
    // -1600 rpm is a share of 0.5, and the default pitches give 0.7 + 1.3 * 0.5 = 1.35.
    float share = std::clamp((std::abs(p->engineRpm()) - p->engine.idleRpm) / span, 0.0f, 1.0f);
    engine->pitch = idlePitch + (maxPitch - idlePitch) * share;
}

void VehicleAudio::onFrame() { keepEngineSounding(); }
void VehicleAudio::onLateFrame() { keepEngineSounding(); }

void VehicleAudio::describe(Describe<VehicleAudio>& d) {
    d.field("engineSource", &VehicleAudio::engineSource)
        .field("mainSource", &VehicleAudio::mainSource)
        .field("airBrakeSource", &VehicleAudio::airBrakeSource)
        .field("hornClip", &VehicleAudio::hornClip)
        .field("specialHornClip", &VehicleAudio::specialHornClip)
        .field("brakeClip", &VehicleAudio::brakeClip)
        .field("idlePitch", &VehicleAudio::idlePitch)
        .field("maxPitch", &VehicleAudio::maxPitch)
        .field("Finish", &VehicleAudio::Finish)
        .field("Laut", &VehicleAudio::Laut)
        .field("finishTag", &VehicleAudio::finishTag)
        .field("lautTag", &VehicleAudio::lautTag)
        .op("DoHorn", &VehicleAudio::DoHorn)
        .op("DoSpecial", &VehicleAudio::DoSpecial)
        .op("DoBrake", &VehicleAudio::DoBrake)
        .op("BrakeDown", &VehicleAudio::BrakeDown)
        .op("BrakeUp", &VehicleAudio::BrakeUp);
}

}  // namespace lintas
