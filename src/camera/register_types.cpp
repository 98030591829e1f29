/*
 * Registers the camera components by type; the four view modes are absent because they are plain
 * data held by the controller, not components.
 */
#include "camera/register_types.h"

#include "camera/cam_invert.h"
#include "camera/camera_controller.h"
#include "camera/camera_menu.h"
#include "camera/camera_minimap.h"
#include "platform/reflect/describe.h"

namespace lintas::camera {

void registerTypes() {
    registerType<CameraController>();
    registerType<CameraMenu>();
    registerType<CameraRotate>();
    registerType<CameraMinimap>();
    registerType<CamInvert>();
}

}  // namespace lintas::camera
