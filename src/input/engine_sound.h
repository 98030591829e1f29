#pragma once
// The engine heard from where the camera is: the inside recording from the driver's seat, the
// outside one from every other view. It swaps the clip of the engine's sound source late in the
// frame, only when the camera's mode has changed since the last swap, and the new clip goes on
// from the same place in the loop, so the engine never stops or restarts (the vehicle's sound
// keeps it looping and pitched). The source is the engine source of the vehicle's sound on the
// same object, or else the sound source on the same object.

#include "camera/camera_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/vehicle_audio.h"
#include "platform/reflect/describe.h"

namespace lintas {

class EngineSound : public Component {
public:
    Ref<SceneObject> carCamera;                // the object named "MainCamera", found when first started
    Ref<CameraController> cameraController;    // on carCamera
    int currentCamera = 0;                     // the view of the last swap: 1 follow, 2 orbit, 3 driver, 4 cinematic
    AudioClipPtr audioClipInt, audioClipExt;   // inside and outside the cabin

    static void describe(Describe<EngineSound>& d);
    void onStarted() override;
    void onLateFrame() override;

    AudioSource* source() const;

private:
    void play(const AudioClipPtr& clip);
};

}  // namespace lintas
