#pragma once
// The driving camera rig (the object named "MainCamera"): moves around the player's vehicle in one
// of four views and calls the current one late in each frame, after all per-frame work. A change
// of `mode` takes effect at the next late step, so switches within one frame make one change.

#include <vector>

#include "camera/camera_view_mode.h"
#include "platform/physics/layers.h"

namespace lintas {

class CameraController : public Component {
public:
    enum class Mode { Driver = 0, Follow = 1, Orbit = 2, Cinematic = 3 };
    static constexpr int kModes = 4;

    // --- Operations (the camera button, key and pad button call NextCameraMode) ---
    void NextCameraMode();  // Driver → Follow → Orbit → Cinematic → Driver
    void CameraSopir();
    void CameraFollow();
    void CameraOrbit();
    void ResetCamera();     // places the current view afresh
    void SetViewConfig(VehicleView& view);
    CameraViewMode* current() const;  // the view of the last late step

    // --- Scene settings ---
    Mode mode = Mode::Follow;           // requested
    Ref<SceneObject> player;            // the vehicle; the "Player" when unset at start
    CameraCockpit Driver;
    CameraSmoothFollow Follow;
    CameraTouchOrbit Orbit;             // distance 10, 3 .. 50
    CameraCinematic Cinematic;
    Ref<SceneObject> CameraLooks;       // shown only when cycling lands on the driver's view
    bool cameraCollisions = true;       // the orbit camera stops in front of obstacles
    int collisionMask = ~(1 << Layers::kIgnoreRaycast);

    static void describe(Describe<CameraController>& d);
    void onEnabled() override;
    void onStarted() override;
    void onLateFrame() override;
    void onDisabled() override;

private:
    void acquireTarget();
    std::vector<CameraViewMode*> modes_;  // indexed by mode, filled when enabled
    Mode m_prevMode = Mode::Follow;
    Ref<SceneObject> m_prevTarget;
};

}  // namespace lintas
