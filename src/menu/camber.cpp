/*
 * Sets wheel tilt and suspension height on a vehicle, from the store or from sliders. Both
 * components go through applyCamber: VehicleCamber once at creation with the stored values,
 * CamberManager on enabling and then every frame with the slider values. The store keeps a signed
 * angle for each of the four wheels, while the screen has one slider per axle, so the right
 * wheel's angle is derived by negation. Slider changes stay a preview until SaveCamber writes
 * them.
 */
#include "menu/camber.h"

#include "menu/menu_manager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "shared/stored_keys.h"

namespace lintas {

// Sets absolute values and does not add to the current pose, so calling it every frame causes no
// drift. Null objects are skipped.
void applyCamber(SceneObject* fl, SceneObject* fr, SceneObject* rl, SceneObject* rr, SceneObject* airSus,
                 float angleFL, float angleFR, float angleRL, float angleRR, float height) {
    auto tilt = [](SceneObject* wheel, float angle) {
        // The whole local rotation is replaced: x and y become 0, so any other turn of the wheel
        // has to sit on a different object.
        if (wheel) wheel->transform().setLocalEulerAngles({0, 0, angle});
    };
    tilt(fl, angleFL);
    tilt(fr, angleFR);
    tilt(rl, angleRL);
    tilt(rr, angleRR);
    // Sideways and lengthwise offsets are likewise reset to 0.
    if (airSus) airSus->transform().setLocalPosition({0, height, 0});
}

// The vehicle number comes first, since it selects the stored values. Without a VehicleView, carID
// keeps the value it already has.
void VehicleCamber::onCreated() {
    vehicleView = object().getComponent<VehicleView>();
    if (vehicleView)
        carID = vehicleView->carID;
    else
        log::warning("VehicleCamber on '" + object().path() + "' has no VehicleView; it takes the pose of vehicle 0");
    CamberFL = keys::Camber(WheelCorner::FL, carID).read();
    CamberFR = keys::Camber(WheelCorner::FR, carID).read();
    CamberRL = keys::Camber(WheelCorner::RL, carID).read();
    CamberRR = keys::Camber(WheelCorner::RR, carID).read();
    AirSusValue = keys::AirSus(carID).read();
    applyCamber(WheelFL.get(), WheelFR.get(), WheelRL.get(), WheelRR.get(), AirSus.get(), CamberFL, CamberFR, CamberRL,
                CamberRR, AirSusValue);
}

// Works out the vehicle on show anew at each enabling, as another one may have been chosen while
// the panel was off. Without a MenuManager the stored pose is that of vehicle 0.
void CamberManager::onEnabled() {
    carID = menuManager ? menuManager->ID : 0;
    player = findWithTag("Player");
    vehicleCamber = player ? player->getComponent<VehicleCamber>() : nullptr;
    if (vehicleCamber) {
        AirSus = vehicleCamber->AirSus;
        WheelFL = vehicleCamber->WheelFL;
        WheelFR = vehicleCamber->WheelFR;
        WheelRL = vehicleCamber->WheelRL;
        WheelRR = vehicleCamber->WheelRR;
    } else {
        // Drops the previous vehicle's objects; otherwise onFrame would go on posing them.
        AirSus = WheelFL = WheelFR = WheelRL = WheelRR = nullptr;
    }
    float fl = keys::Camber(WheelCorner::FL, carID).read();
    float fr = keys::Camber(WheelCorner::FR, carID).read();
    float rl = keys::Camber(WheelCorner::RL, carID).read();
    float rr = keys::Camber(WheelCorner::RR, carID).read();
    float height = keys::AirSus(carID).read();
    // The sliders must hold the stored values before the next onFrame, which would otherwise put
    // their old positions on the vehicle. Setting them without notifying keeps change handlers
    // from running as if the user had moved them.
    if (airSusSlider) airSusSlider->setValueWithoutNotify(height);
    // The left wheels' angles stand for their axles; fr and rr are used only for the pose applied
    // below.
    if (frontChamberSlider) frontChamberSlider->setValueWithoutNotify(fl);
    if (rearChamberSlider) rearChamberSlider->setValueWithoutNotify(rl);
    applyCamber(WheelFL.get(), WheelFR.get(), WheelRL.get(), WheelRR.get(), AirSus.get(), fl, fr, rl, rr, height);
}

// Reads the sliders each frame, so no change handler is needed. A missing slider counts as 0.
void CamberManager::onFrame() {
    float front = frontChamberSlider ? frontChamberSlider->value() : 0;
    float rear = rearChamberSlider ? rearChamberSlider->value() : 0;
    float height = airSusSlider ? airSusSlider->value() : 0;
    // With the front slider at 4, the left front wheel gets 4 and the right one -4.
    applyCamber(WheelFL.get(), WheelFR.get(), WheelRL.get(), WheelRR.get(), AirSus.get(), front, -front, rear, -rear, height);
}

// Stores the same four angles that onFrame shows, already negated for the right side, so
// VehicleCamber can apply them as read. They go to the vehicle number taken when the panel was
// enabled.
void CamberManager::SaveCamber() {
    float front = frontChamberSlider ? frontChamberSlider->value() : 0;
    float rear = rearChamberSlider ? rearChamberSlider->value() : 0;
    keys::Camber(WheelCorner::FL, carID).write(front);
    keys::Camber(WheelCorner::FR, carID).write(-front);
    keys::Camber(WheelCorner::RL, carID).write(rear);
    keys::Camber(WheelCorner::RR, carID).write(-rear);
    keys::AirSus(carID).write(airSusSlider ? airSusSlider->value() : 0);
}

void VehicleCamber::describe(Describe<VehicleCamber>& d) {
    d.field("vehicleView", &VehicleCamber::vehicleView)
        .field("carID", &VehicleCamber::carID)
        .field("AirSus", &VehicleCamber::AirSus)
        .field("WheelFL", &VehicleCamber::WheelFL)
        .field("WheelFR", &VehicleCamber::WheelFR)
        .field("WheelRL", &VehicleCamber::WheelRL)
        .field("WheelRR", &VehicleCamber::WheelRR)
        .field("CamberFL", &VehicleCamber::CamberFL)
        .field("CamberFR", &VehicleCamber::CamberFR)
        .field("CamberRL", &VehicleCamber::CamberRL)
        .field("CamberRR", &VehicleCamber::CamberRR)
        .field("AirSusValue", &VehicleCamber::AirSusValue);
}

void CamberManager::describe(Describe<CamberManager>& d) {
    d.field("menuManager", &CamberManager::menuManager)
        .field("player", &CamberManager::player)
        .field("carID", &CamberManager::carID)
        .field("airSusSlider", &CamberManager::airSusSlider)
        .field("frontChamberSlider", &CamberManager::frontChamberSlider)
        .field("rearChamberSlider", &CamberManager::rearChamberSlider)
        .field("AirSus", &CamberManager::AirSus)
        .field("WheelFL", &CamberManager::WheelFL)
        .field("WheelFR", &CamberManager::WheelFR)
        .field("WheelRL", &CamberManager::WheelRL)
        .field("WheelRR", &CamberManager::WheelRR)
        .field("vehicleCamber", &CamberManager::vehicleCamber)
        .op("SaveCamber", &CamberManager::SaveCamber);
}

}  // namespace lintas
