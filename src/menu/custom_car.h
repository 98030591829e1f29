#pragma once
// The customisation screen's tabs: each button shows its own panel and hides the other six.

#include "platform/reflect/describe.h"

namespace lintas {

class CustomCar : public Component {
public:
    Ref<SceneObject> Livery, FrontBumper, RearBumper, SideSkirt, Spoiler, Rims, Camber;

    void TombolLivery() { showOnly(Livery); }
    void TombolFrontBumper() { showOnly(FrontBumper); }
    void TombolRearBumper() { showOnly(RearBumper); }
    void TombolSideSkirt() { showOnly(SideSkirt); }
    void TombolSpoiler() { showOnly(Spoiler); }
    void TombolRims() { showOnly(Rims); }
    void TombolCamber() { showOnly(Camber); }

    static void describe(Describe<CustomCar>& d);

private:
    void showOnly(const Ref<SceneObject>& shown);
};

}  // namespace lintas
