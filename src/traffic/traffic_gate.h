#pragma once
// Keeps one terrain's traffic stretches (its children) switched on only while that terrain is
// loaded, so no car is placed over ground that is not there. A TrafficManager fills its lanes and
// starts its spawning routine only at its first start, and that routine ends for good when the
// stretch is switched off; so when a terrain comes back the gate fills the stretches again and
// runs their ring spawning itself, through the managers' own operations.

#include <string>

#include "platform/routine/routine.h"
#include "platform/scene/scene_object.h"

namespace lintas {

class TrafficManager;

class TrafficGate : public Component {
public:
    std::string terrain;     // the scene whose ground the stretches lie on, "Terrain n"
    float spawnPeriod = 5;   // seconds between the ring passes the gate runs
    bool open = false;       // the stretches are on

    void onFrame() override;  // follows the terrain's loading, switching on a stretch a frame
    static void describe(Describe<TrafficGate>& d);

private:
    Routine refill();
    template <typename F>
    void eachManager(F f);
    RoutineHandle ring_;
    std::size_t opening_ = 0;  // the next stretch to switch on
    bool refilled_ = false;    // a stretch that had started before was filled again
};

}  // namespace lintas
