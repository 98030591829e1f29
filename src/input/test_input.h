#pragma once
// A diagnostic overlay: the four inputs the player's vehicle received, as plain numbers.

#include "platform/physics/vehicle_physics.h"
#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"

namespace lintas {

class TestInput : public Component {
public:
    Ref<SceneObject> player;             // the object tagged "Player", found when first started
    Ref<VehiclePhysics> vehiclePhysics;  // on player
    Ref<Text> Setir, Gas, rem, Handrem;  // steering, throttle, brake, handbrake

    static void describe(Describe<TestInput>& d);
    void onStarted() override;
    void onFrame() override;
};

}  // namespace lintas
