/*
 * Keeps one customisation panel visible at a time. Each public button operation passes its own
 * panel to showOnly, which goes through all seven and sets each one's active state.
 */
#include "menu/custom_car.h"

namespace lintas {

void CustomCar::showOnly(const Ref<SceneObject>& shown) {
    // Panels are compared by object identity, so one pass both shows and hides: TombolRims
    // activates Rims and deactivates the other six. A panel left unassigned is skipped.
    for (const Ref<SceneObject>* tab : {&Livery, &FrontBumper, &RearBumper, &SideSkirt, &Spoiler, &Rims, &Camber})
        if (*tab) (*tab)->setActive(tab->get() == shown.get());
}

void CustomCar::describe(Describe<CustomCar>& d) {
    d.field("Livery", &CustomCar::Livery)
        .field("FrontBumper", &CustomCar::FrontBumper)
        .field("RearBumper", &CustomCar::RearBumper)
        .field("SideSkirt", &CustomCar::SideSkirt)
        .field("Spoiler", &CustomCar::Spoiler)
        .field("Rims", &CustomCar::Rims)
        .field("Camber", &CustomCar::Camber)
        .op("TombolLivery", &CustomCar::TombolLivery)
        .op("TombolFrontBumper", &CustomCar::TombolFrontBumper)
        .op("TombolRearBumper", &CustomCar::TombolRearBumper)
        .op("TombolSideSkirt", &CustomCar::TombolSideSkirt)
        .op("TombolSpoiler", &CustomCar::TombolSpoiler)
        .op("TombolRims", &CustomCar::TombolRims)
        .op("TombolCamber", &CustomCar::TombolCamber);
}

}  // namespace lintas
