#pragma once
// Switches on the driving scene's content groups when it is created: the road barriers, the
// traffic set-up, the cinematic camera set and the GPS route display, in that order.

#include "platform/reflect/describe.h"

namespace lintas {

class ContentManager : public Component {
public:
    Ref<SceneObject> Pembatas, Cinematic, Traffic, GPS;

    static void describe(Describe<ContentManager>& d);
    void onCreated() override;
};

}  // namespace lintas
