/*
 * Collects a vehicle model's lamp parts at authoring time and starts play with the lights off.
 * Generate looks up lens renderers and light objects by name, then places three of the lights from
 * the box collider's length. onCreated hides all four light objects, so whatever shows them later
 * starts from a dark vehicle.
 */
#include "vehicle/vehicle_lamp.h"

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "vehicle/fitting_lookup.h"

namespace lintas {
namespace {

Renderer* rendererOf(SceneObject* o) { return o ? o->getComponent<Renderer>() : nullptr; }

// Leaves the field alone when the object is absent or has no renderer, so a reference set by hand
// is kept when Generate is run again.
void assignRendererIfFound(Ref<Renderer>& field, std::string_view name) {
    if (Renderer* r = rendererOf(findObject(name))) field = r;
}

void hide(const Ref<SceneObject>& o) {
    if (o) o->setActive(false);
}

}  // namespace

void VehicleLamp::Generate() {
    assignRendererIfFound(LampuBelakang, "Lampu_Belakang");
    assignRendererIfFound(LampuDepan, "Lampu_Depan");
    assignRendererIfFound(LampuRetingKanan, "Lampu_Reting_Kanan");
    assignRendererIfFound(LampuRetingKiri, "Lampu_Reting_Kiri");
    // Unlike the four above, these fields are written whatever the lookup gives: an object without
    // a renderer sets the field to null and drops an earlier reference.
    LampuBelakangG = rendererOf(findOrDummy("LampuBelakangG"));
    LampuRetingKananG = rendererOf(findOrDummy("LampuRetingKananG"));
    LampuRetingKiriG = rendererOf(findOrDummy("LampuRetingKiriG"));
    StroboLamp = rendererOf(findOrDummy("StroboLamp"));
    StroboList = rendererOf(findOrDummy("StroboList"));
    // For front and rear, the light's name differs from the lens's only by the underscore:
    // LampuDepan is the light, Lampu_Depan the lens.
    assignIfFound(LampuNyalaDepan, "LampuDepan");
    assignIfFound(LampuNyalaBelakang, "LampuBelakang");
    assignIfFound(LampuJauh, "LampuJauh");
    assignIfFound(Reting, "Reting");

    auto* box = object().getComponent<BoxCollider>();
    if (!box) {
        log::warning("VehicleLamp on '" + object().path() + "' has no box collider to place its lights by");
        return;
    }
    // World positions, as the models are prepared standing at the origin.
    float half = box->size.z / 2;
    // A box 8 long gives half = 4, so the front lights stand at z = 4.2 and the rear one at z =
    // -4.1, just outside the ends of a box centred on the origin.
    if (LampuNyalaDepan) LampuNyalaDepan->transform().setPosition({0, 1, half + 0.2f});
    if (LampuNyalaBelakang) LampuNyalaBelakang->transform().setPosition({0, 0.8f, -(half + 0.1f)});
    if (LampuJauh) LampuJauh->transform().setPosition({0, 1, half + 0.2f});
}

void VehicleLamp::onCreated() {
    hide(LampuNyalaDepan);
    hide(LampuNyalaBelakang);
    hide(LampuJauh);
    hide(Reting);
}

void VehicleLamp::describe(Describe<VehicleLamp>& d) {
    d.field("LampuBelakang", &VehicleLamp::LampuBelakang)
        .field("LampuDepan", &VehicleLamp::LampuDepan)
        .field("LampuRetingKanan", &VehicleLamp::LampuRetingKanan)
        .field("LampuRetingKiri", &VehicleLamp::LampuRetingKiri)
        .field("LampuBelakangG", &VehicleLamp::LampuBelakangG)
        .field("LampuRetingKananG", &VehicleLamp::LampuRetingKananG)
        .field("LampuRetingKiriG", &VehicleLamp::LampuRetingKiriG)
        .field("StroboLamp", &VehicleLamp::StroboLamp)
        .field("StroboList", &VehicleLamp::StroboList)
        .field("LampuNyalaDepan", &VehicleLamp::LampuNyalaDepan)
        .field("LampuNyalaBelakang", &VehicleLamp::LampuNyalaBelakang)
        .field("LampuJauh", &VehicleLamp::LampuJauh)
        .field("Reting", &VehicleLamp::Reting)
        .field("LampuMati", &VehicleLamp::LampuMati)
        .field("LampuKuning", &VehicleLamp::LampuKuning)
        .field("LampuMerah", &VehicleLamp::LampuMerah)
        .field("LampuPutih", &VehicleLamp::LampuPutih)
        .field("LampuStroboOff", &VehicleLamp::LampuStroboOff)
        .field("LampuStroboOn", &VehicleLamp::LampuStroboOn)
        .op("Generate", &VehicleLamp::Generate);
}

}  // namespace lintas
