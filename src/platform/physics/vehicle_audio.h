#pragma once
// The vehicle's sound, and two flags of the drive. The engine source is kept playing (looped) with
// its pitch following the engine's speed; horns and the brake release play once over whatever the
// main source plays, at 0.8 of full volume, and may overlap; the air-brake source hisses from its
// start while the brake is held. Finish and Laut go up when the vehicle enters a trigger volume
// with the tag the game gives in finishTag or lautTag, and stay up for the drive.

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/reflect/describe.h"
#include "platform/scene/component.h"

namespace lintas {

class VehiclePhysics;

class VehicleAudio : public Component {
public:
    // --- Sources and clips (template fields) ---
    Ref<AudioSource> engineSource;
    Ref<AudioSource> mainSource;
    Ref<AudioSource> airBrakeSource;  // may be empty
    AudioClipPtr hornClip;
    AudioClipPtr specialHornClip;
    AudioClipPtr brakeClip;           // the release of the air brake
    float idlePitch = 0.7f;           // engine pitch at idle
    float maxPitch = 2.0f;            // engine pitch at the engine's limiter

    // --- Flags of the drive, and the tags of the volumes that raise them (empty: never) ---
    bool Finish = false;
    bool Laut = false;
    std::string finishTag;
    std::string lautTag;

    // --- The engine, as the vehicle physics simulates it ---
    float rpm() const;  // negative in reverse
    int gear() const;   // -1 reverse, 0 neutral, 1.. forward

    // --- Sounds, bound to the cockpit's buttons ---
    void DoHorn();
    void DoSpecial();
    void DoBrake();
    void BrakeDown();  // the air brake from its start; nothing without an air-brake source
    void BrakeUp();    // stops it; nothing without one

    static constexpr float kOneShotVolume = 0.8f;
    static void describe(Describe<VehicleAudio>& d);
    void onTriggerEnter(Collider& other) override;
    void onFrame() override;
    void onLateFrame() override;

private:
    VehiclePhysics* physics() const;
    void keepEngineSounding();
};

}  // namespace lintas
