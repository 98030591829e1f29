#pragma once
// The minimap's camera: high above the player's vehicle, looking down ahead of it and turned with
// its heading. Its picture is the camera's target picture, which the driving screen shows.

#include "platform/reflect/describe.h"
#include "platform/scene/engine.h"

namespace lintas {

class CameraMinimap : public Component {
public:
    static constexpr Vec3 kOffset{5, 30, 0};  // from the vehicle, in world axes
    static constexpr float kPitch = 55;        // degrees down

    Ref<SceneObject> target;  // the "Player", found when first started

    static void describe(Describe<CameraMinimap>& d);
    void onStarted() override;
    void onFrame() override;
};

}  // namespace lintas
