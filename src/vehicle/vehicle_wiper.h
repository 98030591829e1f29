#pragma once
// Where a vehicle model's wipers are: two arms with their sweep animations and the wiper sound.

#include "platform/reflect/describe.h"

namespace lintas {

class VehicleWiper : public Component {
public:
    void Generate();  // authoring: finds "wiper-kiri", "wiper-kanan", "wiper_Suara"

    Ref<SceneObject> WiperKiri;   // left arm
    Ref<SceneObject> WiperKanan;  // right arm
    Ref<SceneObject> SuaraWiper;  // the wiper sound, hidden until the wipers run

    static void describe(Describe<VehicleWiper>& d);
    void onCreated() override;
};

}  // namespace lintas
