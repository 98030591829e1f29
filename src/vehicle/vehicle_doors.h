#pragma once
// Where a vehicle model's doors are: the pivots the driving scene controller turns.

#include "platform/reflect/describe.h"

namespace lintas {

class VehicleDoors : public Component {
public:
    void Generate();  // authoring: finds "Pintu_Kiri", "Pintu_Kanan", "Pintu_Mesin", "Pintu_Bagasi"

    Ref<SceneObject> PintuKiri;     // left door
    Ref<SceneObject> PintuKanan;    // right door
    Ref<SceneObject> PintuAtas;     // top door (engine lid)
    Ref<SceneObject> PintuBawah;    // bottom door (boot lid)
    Ref<SceneObject> PintuDouble1;  // double-door leaves, set by hand
    Ref<SceneObject> PintuDouble2;

    static void describe(Describe<VehicleDoors>& d);
};

}  // namespace lintas
