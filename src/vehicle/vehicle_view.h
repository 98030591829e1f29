#pragma once
// A vehicle model's number and what its cameras need: the driver's-eye anchor, the follow
// distance and height, the mirror objects; and its cabin steering wheel, turned with the wheels.

#include "platform/physics/vehicle_physics.h"
#include "platform/reflect/describe.h"

namespace lintas {

class VehicleView : public Component {
public:
    void Generate();  // authoring: finds "Setir", "CameraSopir" and "SpionSet" when present

    int carID = 0;                      // the vehicle's number, set by hand
    Ref<SceneObject> steeringWheel;     // the cabin's steering wheel mesh
    float degreesOfRotation = 420;      // steering wheel travel from full left to full right
    Ref<SceneObject> driverView;        // the driver's-eye camera anchor
    Ref<SceneObject> Spion;             // the mirrors, shown only in the driver's view
    float viewDistance = 10;            // follow and orbit camera distance, metres
    float viewHeight = 3.5f;            // follow camera height, metres
    Ref<VehiclePhysics> vehiclePhysics; // on the same object, taken when enabled

    static void describe(Describe<VehicleView>& d);
    void onEnabled() override;
    void onFrame() override;
};

}  // namespace lintas
