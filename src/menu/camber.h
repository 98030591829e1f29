#pragma once
// Wheel camber and air suspension. VehicleCamber, on a vehicle template, puts the stored pose on
// the vehicle when it is created; CamberManager, on the customisation screen's suspension panel,
// shows the sliders' pose live on the vehicle on show and stores it on save. The left wheel of an
// axle tilts by the slider's angle, the right one by its negation.

#include <cstdint>

#include "platform/reflect/describe.h"
#include "platform/ui/selectable.h"
#include "vehicle/vehicle_view.h"

namespace lintas {

class MenuManager;

class VehicleCamber : public Component {
public:
    Ref<VehicleView> vehicleView;
    std::int32_t carID = 0;
    Ref<SceneObject> AirSus;                        // raised or lowered along its parent's up
    Ref<SceneObject> WheelFL, WheelFR, WheelRL, WheelRR;  // tilted about their local z
    float CamberFL = 0, CamberFR = 0, CamberRL = 0, CamberRR = 0;
    float AirSusValue = 0;

    static void describe(Describe<VehicleCamber>& d);
    void onCreated() override;
};

class CamberManager : public Component {
public:
    void SaveCamber();

    Ref<MenuManager> menuManager;
    Ref<SceneObject> player;                        // the vehicle on show
    std::int32_t carID = 0;
    Ref<Slider> airSusSlider, frontChamberSlider, rearChamberSlider;
    Ref<SceneObject> AirSus, WheelFL, WheelFR, WheelRL, WheelRR;  // copied from its VehicleCamber
    Ref<VehicleCamber> vehicleCamber;

    static void describe(Describe<CamberManager>& d);
    void onEnabled() override;                      // the stored pose on the sliders and the vehicle
    void onFrame() override;                        // the sliders' pose on the vehicle
};

// The pose on a vehicle's objects: the four wheels' tilts and the suspension's height.
void applyCamber(SceneObject* fl, SceneObject* fr, SceneObject* rl, SceneObject* rr, SceneObject* airSus,
                 float angleFL, float angleFR, float angleRL, float angleRR, float height);

}  // namespace lintas
