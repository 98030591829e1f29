#pragma once
// Sound without a device: the audio system keeps every source that sounds, advances what each plays
// by the frame's real time at the end of the frame, and mixes them into a buffer on request, so a
// test (or the device that later plays it) can know what a player would hear. Sound runs on real
// time: a time scale of 0 does not stop it.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/engine.h"

namespace lintas {

class AudioListener;
class AudioSource;

class AudioSystem : public EngineSystem {
public:
    // Renders the next `frames` frames of every sounding source at `rate` into out, as interleaved
    // stereo (2 × frames values), from where each one is now; nothing is advanced.
    void mix(float* out, int frames, int rate) const;
    // The sources that sound now (playing, not paused), in the order they started.
    std::vector<AudioSource*> soundingSources() const;
    // The sound resource "NAME" (sounds/NAME.wav, .ogg, .flac or .mp3), loaded once; nullptr when none.
    AudioClipPtr resource(const std::string& name);
    AudioListener* listener() const;                   // the first enabled one, or nullptr

    // Called by sources and listeners.
    void addSounding(AudioSource& source);
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);

    void endFrame() override;                          // advances every source by the frame's real time

private:
    std::vector<Ref<AudioSource>> sounding_;
    std::vector<Ref<AudioListener>> listeners_;
    std::unordered_map<std::string, AudioClipPtr> resources_;
};

// Where the player's ears are: positional sources fade with their distance from it.
class AudioListener : public Component {
public:
    static void describe(Describe<AudioListener>& d);
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace lintas
