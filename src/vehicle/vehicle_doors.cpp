/*
 * Finds a model's door pivots by fixed object names and lists them for reflection. Generate fills
 * in the four single doors; the two double-door leaves are only listed, so a rerun does not touch
 * references set there by hand.
 */
#include "vehicle/vehicle_doors.h"

#include "vehicle/fitting_lookup.h"

namespace lintas {

void VehicleDoors::Generate() {
    PintuKiri = findOrDummy("Pintu_Kiri");
    PintuKanan = findOrDummy("Pintu_Kanan");
    PintuAtas = findOrDummy("Pintu_Mesin");
    PintuBawah = findOrDummy("Pintu_Bagasi");
}

void VehicleDoors::describe(Describe<VehicleDoors>& d) {
    d.field("PintuKiri", &VehicleDoors::PintuKiri)
        .field("PintuKanan", &VehicleDoors::PintuKanan)
        .field("PintuAtas", &VehicleDoors::PintuAtas)
        .field("PintuBawah", &VehicleDoors::PintuBawah)
        .field("PintuDouble1", &VehicleDoors::PintuDouble1)
        .field("PintuDouble2", &VehicleDoors::PintuDouble2)
        .op("Generate", &VehicleDoors::Generate);
}

}  // namespace lintas
