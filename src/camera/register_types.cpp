#include "camera/register_types.h"

#include "camera/camera_controller.h"
#include "platform/reflect/describe.h"

namespace lintas::camera {

void registerTypes() { registerType<CameraController>(); }

}  // namespace lintas::camera
