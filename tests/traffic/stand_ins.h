#pragma once
// What the traffic tests put in place of the driving scene controller: a component that carries the
// traffic side under the field name the controller uses.

#include "platform/scene/scene_object.h"
#include "shared/lajur_traffic.h"

namespace lintas::testing {

class StandInGameManager : public Component {
public:
    static void describe(Describe<StandInGameManager>& d) { d.field("lajurTraffic", &StandInGameManager::lajurTraffic); }
    LajurTraffic lajurTraffic = LajurKiri;
};

}  // namespace lintas::testing
