/*
 * Lists the model's twelve component flags for reflection and does nothing else. The flags are
 * plain values: ticking one neither adds nor checks a component, and a flag left out of this list
 * would not be published.
 */
#include "vehicle/vehicle_featured.h"

namespace lintas {

void VehicleFeatured::describe(Describe<VehicleFeatured>& d) {
    d.field("input", &VehicleFeatured::input)
        .field("vehiclePhysics", &VehicleFeatured::vehiclePhysics)
        .field("vehicleAudio", &VehicleFeatured::vehicleAudio)
        .field("tyreEffects", &VehicleFeatured::tyreEffects)
        .field("view", &VehicleFeatured::view)
        .field("lamps", &VehicleFeatured::lamps)
        .field("wipers", &VehicleFeatured::wipers)
        .field("doors", &VehicleFeatured::doors)
        .field("fuel", &VehicleFeatured::fuel)
        .field("spawn", &VehicleFeatured::spawn)
        .field("passengers", &VehicleFeatured::passengers)
        .field("pickup", &VehicleFeatured::pickup);
}

}  // namespace lintas
