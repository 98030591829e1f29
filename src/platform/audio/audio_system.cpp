#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/render/content_lookup.h"

namespace lintas {
namespace {

// Reads a clip's frames through a window, so mixing a streamed clip does not seek per frame.
class ClipWindow {
public:
    explicit ClipWindow(const AudioClip& clip) : clip_(clip), buffer_(static_cast<std::size_t>(kSize * clip.channels())) {}

    // Channel c (0 or 1) of frame i as heard in stereo: a mono clip plays on both sides.
    float sample(std::int64_t i, int c) {
        if (i < start_ || i >= start_ + kSize) {
            start_ = i;
            clip_.read(start_, kSize, buffer_.data());
        }
        int channel = clip_.channels() == 1 ? 0 : c;
        return buffer_[static_cast<std::size_t>((i - start_) * clip_.channels() + channel)];
    }

private:
    static constexpr std::int64_t kSize = 2048;
    const AudioClip& clip_;
    std::vector<float> buffer_;
    std::int64_t start_ = -kSize - 1;
};

// Adds one voice into out, resampled to `rate` with linear interpolation.
void mixVoice(const AudioSource::Voice& v, float speed, bool loop, float gain, float* out, int frames, int rate) {
    const AudioClip& clip = *v.clip;
    const std::int64_t length = clip.frames();
    if (length <= 0 || gain <= 0) return;
    ClipWindow window(clip);
    const double step = static_cast<double>(clip.rate()) / rate * speed;
    double pos = v.frame;
    for (int i = 0; i < frames; ++i, pos += step) {
        double at = pos;
        if (loop) {
            at = std::fmod(at, static_cast<double>(length));
            if (at < 0) at += static_cast<double>(length);
        } else if (at < 0 || at >= static_cast<double>(length)) {
            break;
        }
        auto i0 = static_cast<std::int64_t>(std::floor(at));
        float frac = static_cast<float>(at - static_cast<double>(i0));
        std::int64_t i1 = i0 + 1;
        if (i1 >= length) i1 = loop ? 0 : i0;
        for (int c = 0; c < 2; ++c) {
            float a = window.sample(i0, c), b = window.sample(i1, c);
            out[2 * i + c] += gain * (a + (b - a) * frac);
        }
    }
}

float distanceGain(const AudioSource& s, const AudioListener* listener) {
    float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0 || !listener) return 1;
    float d = glm::length(s.transform().position() - listener->transform().position());
    float minD = std::max(s.minDistance, 1e-3f);
    float heard = d >= s.maxDistance ? 0.0f : std::min(1.0f, minD / std::max(d, 1e-3f));
    return 1 + (heard - 1) * blend;
}

}  // namespace

void AudioSystem::mix(float* out, int frames, int rate) const {
    std::fill(out, out + 2 * std::max(frames, 0), 0.0f);
    if (frames <= 0 || rate <= 0) return;
    const AudioListener* ears = listener();
    for (AudioSource* s : soundingSources()) {
        if (s->mute) continue;
        float gain = std::clamp(s->volume, 0.0f, 1.0f) * distanceGain(*s, ears);
        float speed = s->clampedPitch();
        if (const AudioSource::Voice* v = s->clipVoice()) mixVoice(*v, speed, s->loop, gain, out, frames, rate);
        for (const AudioSource::Voice& v : s->oneShots()) mixVoice(v, speed, false, gain * v.volumeScale, out, frames, rate);
    }
}

std::vector<AudioSource*> AudioSystem::soundingSources() const {
    std::vector<AudioSource*> out;
    for (const Ref<AudioSource>& r : sounding_)
        if (AudioSource* s = r.get(); s && s->isPlaying()) out.push_back(s);
    return out;
}

AudioClipPtr AudioSystem::resource(const std::string& name) {
    if (auto it = resources_.find(name); it != resources_.end()) return it->second;
    std::string path = findContentFile("sounds", name, {".wav", ".ogg", ".flac", ".mp3"});
    AudioClipPtr clip = path.empty() ? nullptr : AudioClip::load(path);
    if (!clip) log::warning("No sound '" + name + "' in the content's sounds/");
    resources_[name] = clip;
    return clip;
}

AudioListener* AudioSystem::listener() const {
    for (const Ref<AudioListener>& r : listeners_)
        if (AudioListener* l = r.get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioSystem::addSounding(AudioSource& source) {
    Ref<AudioSource> r(&source);
    if (std::find(sounding_.begin(), sounding_.end(), r) == sounding_.end()) sounding_.push_back(r);
}

void AudioSystem::addListener(AudioListener& l) {
    Ref<AudioListener> r(&l);
    if (std::find(listeners_.begin(), listeners_.end(), r) == listeners_.end()) listeners_.push_back(r);
}

void AudioSystem::removeListener(AudioListener& l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return r.get() == &l || !r; });
}

void AudioSystem::endFrame() {
    double dt = Engine::current().unscaledDeltaTime();
    for (const Ref<AudioSource>& r : sounding_)
        if (AudioSource* s = r.get()) s->advance(dt);
    // A paused source stays on the list: it sounds again when it is unpaused.
    std::erase_if(sounding_, [](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        return !s || (!s->clipVoice() && s->oneShots().empty());
    });
}

void AudioListener::onEnabled() { Engine::current().system<AudioSystem>().addListener(*this); }

void AudioListener::onDisabled() {
    if (AudioSystem* a = Engine::current().findSystem<AudioSystem>()) a->removeListener(*this);
}

void AudioListener::describe(Describe<AudioListener>&) {}

LINTAS_REGISTER_TYPE(AudioListener)

}  // namespace lintas
