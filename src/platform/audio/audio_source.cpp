/*
 * Tracks what a source plays as voices, each a shared clip with a fractional frame position, and
 * produces no sound itself. Starting a clip or a one-shot also joins the audio system's list; that
 * system then calls advance() with the elapsed time, and the output reads the voices to follow
 * them.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"

namespace lintas {
namespace {

// Moves a position by `frames` (negative: backwards); false once a clip that does not loop has run
// out at either end.
bool step(double& frame, double frames, std::int64_t length, bool loop) {
    frame += frames;
    if (length <= 0) return false;
    if (loop) {
        // fmod keeps the sign of its first argument, so a backward step past the start needs the
        // length added: in a clip of 100 frames, -30 becomes 70.
        frame = std::fmod(frame, static_cast<double>(length));
        if (frame < 0) frame += static_cast<double>(length);
        return true;
    }
    return frame >= 0 && frame < static_cast<double>(length);
}

std::uint64_t newVoiceId() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

void AudioSource::play() {
    // Cleared before the clip is checked, so that play() with no clip set still ends the one that
    // was playing.
    clipPlaying_ = false;
    paused_ = false;
    if (!clip) return;
    // Backwards, the voice starts on the last frame, because from frame 0 the first step would
    // already run out.
    clipVoice_ = Voice{clip, pitch < 0 ? static_cast<double>(clip->frames()) - 1 : 0.0, 1.0f, newVoiceId()};
    clipPlaying_ = true;
    sound();
}

void AudioSource::stop() {
    clipPlaying_ = false;
    clipVoice_.clip.reset();
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::pause() { paused_ = true; }

void AudioSource::unPause() { paused_ = false; }

void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot || oneShot->frames() == 0) return;
    double start = pitch < 0 ? static_cast<double>(oneShot->frames()) - 1 : 0.0;
    oneShots_.push_back(Voice{oneShot->shared_from_this(), start, std::max(volumeScale, 0.0f), newVoiceId()});
    sound();
}

bool AudioSource::isPlaying() const { return !paused_ && (clipVoiceValid() || !oneShots_.empty()); }

float AudioSource::time() const {
    if (!clipVoiceValid()) return 0;
    return static_cast<float>(clipVoice_.frame / clipVoice_.clip->rate());
}

void AudioSource::setTime(float seconds) {
    if (!clipVoiceValid()) return;
    double frames = static_cast<double>(clipVoice_.clip->frames());
    // Held to the last frame, so a seek past the end does not end the clip: 10 s into an
    // 88200-frame clip lands on frame 88199.
    clipVoice_.frame = std::clamp(static_cast<double>(seconds) * clipVoice_.clip->rate(), 0.0, std::max(frames - 1, 0.0));
    // Without a new id the output would take this for the voice it already plays and leave the
    // sound where it was.
    clipVoice_.id = newVoiceId();
}

const AudioSource::Voice* AudioSource::clipVoice() const { return clipVoiceValid() ? &clipVoice_ : nullptr; }

float AudioSource::clampedPitch() const { return std::clamp(pitch, -3.0f, 3.0f); }

// The clip field is public and can change at any moment; comparing it here ends the old voice
// without a setter.
bool AudioSource::clipVoiceValid() const { return clipPlaying_ && clipVoice_.clip && clipVoice_.clip == clip; }

void AudioSource::advance(double seconds) {
    if (paused_) return;
    double speed = clampedPitch();
    if (clipVoiceValid()) {
        // At pitch 2 a 44.1 kHz clip moves 1764 frames in 0.02 s.
        double frames = seconds * clipVoice_.clip->rate() * speed;
        if (!step(clipVoice_.frame, frames, clipVoice_.clip->frames(), loop)) clipPlaying_ = false;
    } else {
        clipPlaying_ = false;
    }
    if (!clipPlaying_) clipVoice_.clip.reset();
    std::erase_if(oneShots_, [&](Voice& v) {
        return !step(v.frame, seconds * v.clip->rate() * speed, v.clip->frames(), false);
    });
}

void AudioSource::sound() { Engine::current().system<AudioSystem>().addSounding(*this); }

void AudioSource::onEnabled() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisabled() { stop(); }

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance);
    d.op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .op("Pause", &AudioSource::pause)
        .op("UnPause", &AudioSource::unPause);
}

}  // namespace lintas
