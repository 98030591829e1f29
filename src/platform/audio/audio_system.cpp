/*
 * Advances the sounding sources at the end of a frame, then passes those not paused, with the
 * current listener, to an OpenAL output. The window's device and the loopback behind mix() are
 * separate outputs, each opened on first need. The play positions live in the sources, so both
 * outputs take them from there.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/audio/openal_output.h"
#include "platform/log/log.h"

namespace lintas {

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() = default;

void AudioSystem::mix(float* out, int frames) {
    std::fill(out, out + 2 * std::max(frames, 0), 0.0f);
    if (frames <= 0) return;
    if (!loopbackTried_) {
        // Set before the attempt, so a failed open is not repeated on later calls; the buffer then
        // stays as silent as it was filled above.
        loopbackTried_ = true;
        loopback_ = OpenAlOutput::openLoopback();
    }
    if (!loopback_) return;
    // The exact flag puts each voice at its source's present frame, so two calls within one frame
    // render from the same positions.
    loopback_->update(soundingSources(), listener(), true);
    loopback_->render(out, frames);
}

std::vector<AudioSource*> AudioSystem::soundingSources() const {
    std::vector<AudioSource*> out;
    for (const Ref<AudioSource>& r : sounding_)
        if (AudioSource* s = r.get(); s && s->isPlaying()) out.push_back(s);
    return out;
}

AudioClipPtr AudioSystem::resource(const std::string& name, std::shared_ptr<void> prepared) {
    // A name that was not found is kept as a null entry and returned here too, which spares a
    // second search and a second warning.
    if (auto it = resources_.find(name); it != resources_.end()) return it->second;
    AudioClipPtr clip = AudioClip::load(std::move(prepared));
    if (!clip) {
        std::string path = AudioClip::resourceFile(Engine::current().contentRoots(), name);
        clip = path.empty() ? nullptr : AudioClip::load(path);
    }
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
    // References whose listener is gone are swept out on the same pass.
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return r.get() == &l || !r; });
}

void AudioSystem::endFrame() {
    Engine& engine = Engine::current();
    double dt = engine.unscaledDeltaTime();
    // Advancing comes before the device update, so voices that run out in this frame are already
    // gone when the output looks for them.
    for (const Ref<AudioSource>& r : sounding_)
        if (AudioSource* s = r.get()) s->advance(dt);
    // A paused source stays on the list: it sounds again when it is unpaused.
    std::erase_if(sounding_, [](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        return !s || (!s->clipVoice() && s->oneShots().empty());
    });
    if (engine.headless()) return;
    if (!deviceTried_) {
        deviceTried_ = true;
        device_ = OpenAlOutput::openDefault();
        if (!device_) log::warning("No sound device: the game runs silent");
    }
    if (device_) device_->update(soundingSources(), listener(), false);
}

void AudioSystem::holdDevice(bool held) {
    if (device_) device_->hold(held);
}

void AudioListener::onEnabled() { Engine::current().system<AudioSystem>().addListener(*this); }

void AudioListener::onDisabled() {
    // Looks the system up without asking for one: where there is none, there is no list to leave.
    if (AudioSystem* a = Engine::current().findSystem<AudioSystem>()) a->removeListener(*this);
}

void AudioListener::describe(Describe<AudioListener>&) {}

}  // namespace lintas
