#pragma once
// The audio system keeps every source that sounds and advances what each plays by the frame's real
// time at the end of the frame; OpenAL Soft (openal_output.h) turns that into sound. In the window
// it plays on the default device (a machine without one runs silent, saying so once); headless
// nothing plays, and mix() renders what a player would hear through a loopback device. Sound runs
// on real time: a time scale of 0 does not stop it.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/engine.h"

namespace lintas {

class AudioListener;
class AudioSource;
class OpenAlOutput;

class AudioSystem : public EngineSystem {
public:
    static constexpr int kMixRate = 44100;             // frames per second of what mix() renders
    // Renders the next `frames` frames of every sounding source into out, as interleaved stereo
    // (2 × frames values) at kMixRate, from where each one is now; nothing is advanced.
    void mix(float* out, int frames);
    // The sources that sound now (playing, not paused), in the order they started.
    std::vector<AudioSource*> soundingSources() const;
    // The sound resource "NAME" (sounds/NAME.wav, .ogg, .flac or .mp3), loaded once; nullptr when none.
    // `prepared`, made for that name while a scene naming it was read, spares finding and opening it.
    AudioClipPtr resource(const std::string& name, std::shared_ptr<void> prepared = nullptr);
    AudioListener* listener() const;                   // the first enabled one, or nullptr

    // Called by sources and listeners.
    void addSounding(AudioSource& source);
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);

    AudioSystem();
    ~AudioSystem() override;
    // Advances every source by the frame's real time; in the window the device then follows.
    void endFrame() override;
    // The window's speakers fall silent while the game is away (its window out of focus), and go on
    // from where they were when it comes back.
    void holdDevice(bool held);

private:
    std::vector<Ref<AudioSource>> sounding_;
    std::vector<Ref<AudioListener>> listeners_;
    std::unordered_map<std::string, AudioClipPtr> resources_;
    std::unique_ptr<OpenAlOutput> device_;    // the window's speakers
    std::unique_ptr<OpenAlOutput> loopback_;  // what mix() listens through, made when first asked
    bool deviceTried_ = false, loopbackTried_ = false;
};

// Where the player's ears are: positional sources fade with their distance from it.
class AudioListener : public Component {
public:
    static void describe(Describe<AudioListener>& d);
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace lintas
