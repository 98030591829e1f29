#pragma once
// A sound player on a scene object: one clip that plays, loops, pauses and stops, and any number of
// one-shots over it, each playing its clip once at a volume scale. What it plays is advanced by the
// audio system each frame (audio_system.h), and the sound device follows it.
//
// Changing `clip` ends the clip that plays; play() starts the new one. Disabling the component or
// deactivating its object stops everything; enabling it again plays the clip when playOnAwake.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/scene_object.h"

namespace lintas {

class AudioSource : public Component {
public:
    // --- Playing ---
    void play();                                           // the clip from its start
    void stop();                                           // the clip and every one-shot
    void pause();                                          // holds the clip and the one-shots where they are
    void unPause();                                        // goes on from there
    void playOneShot(const AudioClip* clip, float volumeScale = 1);  // once, over whatever plays
    bool isPlaying() const;                                // the clip or a one-shot sounds, not paused
    bool isPaused() const { return paused_; }
    float time() const;                                    // seconds into the clip; 0 when it does not play
    void setTime(float seconds);                           // moves the clip that plays

    // --- Settings (scene fields) ---
    AudioClipPtr clip;
    float volume = 1;           // 0..1
    float pitch = 1;            // playback speed, -3..3; negative plays backwards
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0;     // 0: the same everywhere; 1: fades with the distance to the listener
    float minDistance = 1;      // metres within which a positional sound is at full volume
    float maxDistance = 500;    // metres beyond which it is silent

    // --- What sounds, for the audio system and the players that read it ---
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double frame = 0;        // position in the clip, in frames
        float volumeScale = 1;
        std::uint64_t id = 0;    // new with each start and each seek, so the device knows to place it
    };
    const Voice* clipVoice() const;                        // the clip that plays, or nullptr
    const std::vector<Voice>& oneShots() const { return oneShots_; }
    float clampedPitch() const;
    void advance(double seconds);                          // by the audio system, once a frame

    static void describe(Describe<AudioSource>& d);
    void onEnabled() override;
    void onDisabled() override;

private:
    void sound();                                          // joins the audio system's sounding list
    bool clipVoiceValid() const;

    Voice clipVoice_;
    bool clipPlaying_ = false;
    bool paused_ = false;
    std::vector<Voice> oneShots_;
};

}  // namespace lintas
