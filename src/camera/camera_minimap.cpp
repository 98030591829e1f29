/*
 * Finds the tagged vehicle once, then in each frame sets the camera at a fixed world offset from
 * it and copies only its yaw, so pitch and roll on slopes never tilt the map.
 */
#include "camera/camera_minimap.h"

#include "platform/log/log.h"

namespace lintas {

void CameraMinimap::onStarted() {
    target = findWithTag("Player");
    if (!target) log::warning("CameraMinimap on '" + object().path() + "': no object tagged \"Player\"; the minimap stays still");
}

void CameraMinimap::onFrame() {
    SceneObject* t = target.get();
    if (!t) return;
    Transform& at = t->transform();
    object().transform().setPositionAndRotation(at.position() + kOffset, math::fromEuler({kPitch, at.eulerAngles().y, 0}));
}

void CameraMinimap::describe(Describe<CameraMinimap>& d) { d.field("target", &CameraMinimap::target); }

}  // namespace lintas
