#pragma once
// Where a vehicle model's lamps are: the lens meshes whose material the driving scene switches, the
// light-emitting parts it shows and hides, and the lens materials set by hand on each model.

#include "platform/reflect/describe.h"
#include "platform/render/renderer.h"

namespace lintas {

class VehicleLamp : public Component {
public:
    // Authoring: finds the lenses and lights by their fixed names and places the three lights at
    // the front and back of the vehicle's box collider.
    void Generate();

    // Lens renderers.
    Ref<Renderer> LampuBelakang;      // tail lamps
    Ref<Renderer> LampuDepan;         // head lamps
    Ref<Renderer> LampuRetingKanan;   // right indicator
    Ref<Renderer> LampuRetingKiri;    // left indicator
    Ref<Renderer> LampuBelakangG;     // second tail set
    Ref<Renderer> LampuRetingKananG;  // second right indicator
    Ref<Renderer> LampuRetingKiriG;   // second left indicator
    Ref<Renderer> StroboLamp;         // strobe lamp
    Ref<Renderer> StroboList;         // strobe bar
    // Lights, hidden at creation.
    Ref<SceneObject> LampuNyalaDepan;     // front light glow
    Ref<SceneObject> LampuNyalaBelakang;  // rear light glow
    Ref<SceneObject> LampuJauh;           // high beam
    Ref<SceneObject> Reting;              // indicator light
    // Lens materials.
    MaterialPtr LampuMati;       // off
    MaterialPtr LampuKuning;     // amber
    MaterialPtr LampuMerah;      // red
    MaterialPtr LampuPutih;      // white
    MaterialPtr LampuStroboOff;
    MaterialPtr LampuStroboOn;

    static void describe(Describe<VehicleLamp>& d);
    void onCreated() override;
};

}  // namespace lintas
