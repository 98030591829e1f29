/*
 * Holds the rig exactly on the vehicle's driver anchor, position and rotation, with no easing.
 * Activation switches on the mirrors object that CameraCinematic switches off.
 */
#include "camera/camera_view_mode.h"
#include "vehicle/vehicle_view.h"

namespace lintas {

void CameraCockpit::SetViewConfig(VehicleView& view) {
    attachTarget = view.driverView;
    Spion = view.Spion;
}

void CameraCockpit::Initialize(SceneObject& rig) { camera = rig.getComponentInChildren<Camera>(true); }

void CameraCockpit::Activate(SceneObject&, SceneObject*) {
    if (SceneObject* mirrors = Spion.get()) mirrors->setActive(true);
}

void CameraCockpit::Step(SceneObject& rig, SceneObject* target) {
    // A vehicle without a driver anchor is viewed from its own origin; with neither, the field of
    // view is left alone too.
    SceneObject* anchor = attachTarget ? attachTarget.get() : target;
    if (!anchor) return;
    if (Camera* c = camera.get()) c->fieldOfView = 85;
    rig.transform().setPositionAndRotation(anchor->transform().position(), anchor->transform().rotation());
}

void CameraCockpit::describe(Describe<CameraCockpit>& d) {
    d.field("attachTarget", &CameraCockpit::attachTarget).field("Spion", &CameraCockpit::Spion);
}

}  // namespace lintas
