/*
 * Switches between the views by keeping two modes: `mode` is what was asked for, m_prevMode the
 * view in force. The operations that change view write only the first, and current() reads only
 * the second, so calls made in between still reach the old view. onLateFrame brings the two
 * together, after it has handed a changed vehicle's settings to the views, and then steps the view
 * in force.
 */
#include "camera/camera_controller.h"

#include <string>

#include "platform/log/log.h"
#include "vehicle/vehicle_view.h"

namespace lintas {

void CameraController::NextCameraMode() {
    if (!enabled()) return;
    // From Cinematic, (3 + 1) % 4 gives 0, the driver's view.
    mode = static_cast<Mode>((static_cast<int>(mode) + 1) % kModes);
    if (SceneObject* looks = CameraLooks.get()) looks->setActive(mode == Mode::Driver);
}

// Unlike cycling, this leaves CameraLooks as it was.
void CameraController::CameraSopir() { mode = Mode::Driver; }

void CameraController::CameraFollow() { mode = Mode::Follow; }

void CameraController::CameraOrbit() {
    mode = Mode::Orbit;
    if (SceneObject* looks = CameraLooks.get()) looks->setActive(false);
}

void CameraController::ResetCamera() {
    if (!enabled()) return;
    if (CameraViewMode* m = current()) m->Reset(object(), player.get());
}

void CameraController::SetViewConfig(VehicleView& view) {
    for (CameraViewMode* m : modes_) m->SetViewConfig(view);
}

CameraViewMode* CameraController::current() const {
    // A negative mode becomes a huge index and fails the size test; before the first enabling the
    // list is empty, so the result is null then as well.
    auto i = static_cast<std::size_t>(m_prevMode);
    return i < modes_.size() ? modes_[i] : nullptr;
}

void CameraController::acquireTarget() {
    if (SceneObject* p = player.get())
        if (VehicleView* view = p->getComponent<VehicleView>()) SetViewConfig(*view);
    ResetCamera();
}

void CameraController::onEnabled() {
    // The list must be filled and m_prevMode set before acquireTarget, since both SetViewConfig
    // and current() depend on them.
    modes_ = {&Driver, &Follow, &Orbit, &Cinematic};
    for (CameraViewMode* m : modes_) m->Initialize(object());
    if (static_cast<int>(mode) < 0 || static_cast<int>(mode) >= kModes) mode = Mode::Follow;
    m_prevMode = mode;
    acquireTarget();
    m_prevTarget = player;
    current()->Activate(object(), player.get());
    current()->Reset(object(), player.get());
}

void CameraController::onStarted() {
    // A vehicle found here after enabling differs from m_prevTarget, so the next late step passes
    // its settings to the views.
    if (!player) player = findWithTag("Player");
}

void CameraController::onLateFrame() {
    if (player.get() != m_prevTarget.get()) {
        acquireTarget();
        m_prevTarget = player;
    }
    // Has to come before the mode change: an unknown mode copied into m_prevMode would make
    // current() null, and the calls below use it unchecked.
    if (static_cast<int>(mode) < 0 || static_cast<int>(mode) >= kModes) {
        log::warning("Camera mode " + std::to_string(static_cast<int>(mode)) + " does not exist; the view stays");
        mode = m_prevMode;
    }
    SceneObject* target = player.get();
    if (mode != m_prevMode) {
        // Deactivate must reach the old view, so m_prevMode changes only after it.
        current()->Deactivate(object(), target);
        m_prevMode = mode;
        current()->Activate(object(), target);
        current()->Reset(object(), target);
    }
    current()->Step(object(), target);
}

void CameraController::onDisabled() {
    if (CameraViewMode* m = current()) m->Deactivate(object(), player.get());
}

void CameraController::describe(Describe<CameraController>& d) {
    d.field("mode", &CameraController::mode)
        .field("player", &CameraController::player)
        .field("Driver", &CameraController::Driver)
        .field("Follow", &CameraController::Follow)
        .field("Orbit", &CameraController::Orbit)
        .field("Cinematic", &CameraController::Cinematic)
        .field("CameraLooks", &CameraController::CameraLooks)
        .field("cameraCollisions", &CameraController::cameraCollisions)
        .field("collisionMask", &CameraController::collisionMask);
    d.op("NextCameraMode", &CameraController::NextCameraMode)
        .op("CameraSopir", &CameraController::CameraSopir)
        .op("CameraFollow", &CameraController::CameraFollow)
        .op("CameraOrbit", &CameraController::CameraOrbit)
        .op("ResetCamera", &CameraController::ResetCamera);
}

}  // namespace lintas
