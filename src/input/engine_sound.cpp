/*
 * Swaps the engine recording when the camera's view changes. onLateFrame compares the camera's
 * mode with the view it handled last and hands the fitting clip to play(), which does the swap on
 * whichever source source() finds. `currentCamera` starts at 0, which matches no view, so the
 * first recognised mode sets a clip.
 */
#include "input/engine_sound.h"

#include <cmath>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {

void EngineSound::onStarted() {
    carCamera = Engine::current().find("MainCamera");
    if (carCamera) cameraController = carCamera->getComponent<CameraController>();
    if (!cameraController) log::warning("EngineSound: no \"MainCamera\" with a CameraController; the engine keeps one sound");
}

void EngineSound::onLateFrame() {
    const CameraController* camera = cameraController.get();
    if (!camera) return;
    using Mode = CameraController::Mode;
    // Going between two outside views passes the same clip, which play() ignores, so the sound
    // runs on untouched and only the number changes.
    if (camera->mode == Mode::Follow && currentCamera != 1) {
        play(audioClipExt);
        currentCamera = 1;
    }
    if (camera->mode == Mode::Orbit && currentCamera != 2) {
        play(audioClipExt);
        currentCamera = 2;
    }
    if (camera->mode == Mode::Driver && currentCamera != 3) {
        play(audioClipInt);
        currentCamera = 3;
    }
    if (camera->mode == Mode::Cinematic && currentCamera != 4) {
        play(audioClipExt);
        currentCamera = 4;
    }
}

AudioSource* EngineSound::source() const {
    // A VehicleAudio without an engine source falls through to the object's own AudioSource.
    if (const VehicleAudio* vehicle = object().getComponent<VehicleAudio>())
        if (AudioSource* engine = vehicle->engineSource.get()) return engine;
    return object().getComponent<AudioSource>();
}

// A new clip ends the one that plays; starting it at the old clip's place keeps the loop going
// (the recordings are loops of the same engine, so the place carries over).
void EngineSound::play(const AudioClipPtr& clip) {
    AudioSource* source = this->source();
    if (!source || source->clip == clip) return;
    bool playing = source->isPlaying();
    // Read before the clip changes, while the position still belongs to the old recording.
    float at = source->time();
    source->clip = clip;
    // A silent source gets the new clip but is not started by a change of view.
    if (!playing || !clip) return;
    source->play();
    float length = clip->length();
    // Wrapped into the new length: 7.5 seconds into the old clip becomes 1.5 in a clip of 3. A
    // clip of length zero starts at 0, as fmod has no usable result there.
    source->setTime(length > 0 ? std::fmod(at, length) : 0.0f);
}

void EngineSound::describe(Describe<EngineSound>& d) {
    d.field("carCamera", &EngineSound::carCamera)
        .field("cameraController", &EngineSound::cameraController)
        .field("currentCamera", &EngineSound::currentCamera)
        .field("audioClipInt", &EngineSound::audioClipInt)
        .field("audioClipExt", &EngineSound::audioClipExt);
}

}  // namespace lintas
