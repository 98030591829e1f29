#pragma once
// Makes the camera on its object draw a picture mirrored left to right, as a vehicle's mirrors
// show the road behind. The flip turns every triangle's winding, so culling is turned round for
// the camera's own draw and put back after it.

#include "platform/reflect/describe.h"
#include "platform/render/camera.h"

namespace lintas {

class CamInvert : public Component {
public:
    Ref<Camera> cam;  // on the same object, taken when first started

    static void describe(Describe<CamInvert>& d);
    void onStarted() override;

private:
    bool culledBefore_ = false;  // the render state the draw found, put back after it
};

}  // namespace lintas
