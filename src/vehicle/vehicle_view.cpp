/*
 * Finds a vehicle's cabin parts by name and turns the steering wheel mesh to match the road
 * wheels. onEnabled takes the physics component that onFrame reads, and hides the mirrors.
 */
#include "vehicle/vehicle_view.h"

#include "vehicle/fitting_lookup.h"

namespace lintas {

void VehicleView::Generate() {
    assignIfFound(steeringWheel, "Setir");
    assignIfFound(driverView, "CameraSopir");
    assignIfFound(Spion, "SpionSet");
}

void VehicleView::onEnabled() {
    vehiclePhysics = object().getComponent<VehiclePhysics>();
    if (Spion) Spion->setActive(false);
}

void VehicleView::onFrame() {
    SceneObject* wheel = steeringWheel.get();
    if (!wheel) return;
    float share = 0;
    // Stays 0 without physics or steering range, which centres the wheel and avoids dividing by
    // zero.
    if (VehiclePhysics* v = vehiclePhysics.get(); v && v->maxSteerAngle > 0) share = v->steerAngle() / v->maxSteerAngle;
    Vec3 e = wheel->transform().localEulerAngles();
    // At half lock share is 0.5, so 420 degrees of travel gives z = -105; x and y keep the mesh's
    // tilt.
    wheel->transform().setLocalEulerAngles({e.x, e.y, -degreesOfRotation / 2 * share});
}

void VehicleView::describe(Describe<VehicleView>& d) {
    d.field("carID", &VehicleView::carID)
        .field("steeringWheel", &VehicleView::steeringWheel)
        .field("degreesOfRotation", &VehicleView::degreesOfRotation)
        .field("driverView", &VehicleView::driverView)
        .field("Spion", &VehicleView::Spion)
        .field("viewDistance", &VehicleView::viewDistance)
        .field("viewHeight", &VehicleView::viewHeight)
        .op("Generate", &VehicleView::Generate);
}

}  // namespace lintas
