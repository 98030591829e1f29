/*
 * Looks up the wiper arms and the sound object by name at authoring time. The sound object is
 * deactivated at creation, and the null test lets a model without one start normally.
 */
#include "vehicle/vehicle_wiper.h"

#include "vehicle/fitting_lookup.h"

namespace lintas {

void VehicleWiper::Generate() {
    assignIfFound(WiperKiri, "wiper-kiri");
    assignIfFound(WiperKanan, "wiper-kanan");
    assignIfFound(SuaraWiper, "wiper_Suara");
}

void VehicleWiper::onCreated() {
    if (SuaraWiper) SuaraWiper->setActive(false);
}

void VehicleWiper::describe(Describe<VehicleWiper>& d) {
    d.field("WiperKiri", &VehicleWiper::WiperKiri)
        .field("WiperKanan", &VehicleWiper::WiperKanan)
        .field("SuaraWiper", &VehicleWiper::SuaraWiper)
        .op("Generate", &VehicleWiper::Generate);
}

}  // namespace lintas
