#include "traffic/traffic_gate.h"

#include "platform/scene/engine.h"
#include "traffic/traffic_manager.h"

namespace lintas {

template <typename F>
void TrafficGate::eachManager(F f) {
    for (std::size_t i = 0; i < object().childCount(); ++i)
        if (auto* m = object().child(i)->getComponent<TrafficManager>()) f(*m);
}

void TrafficGate::onFrame() {
    bool loaded = Engine::current().isSceneLoaded(terrain);
    if (loaded == open) return;
    open = loaded;
    for (std::size_t i = 0; i < object().childCount(); ++i) object().child(i)->setActive(loaded);
    if (!loaded) {
        stopRoutine(ring_);
        return;
    }
    bool again = false;
    eachManager([&](TrafficManager& m) {
        if (!m.started()) return;  // a first start spawns by itself
        m.SpawnAwal();
        again = true;
    });
    if (again) ring_ = startRoutine(refill());
}

Routine TrafficGate::refill() {
    for (;;) {
        co_await waitSeconds(Time::delta() + spawnPeriod);
        eachManager([](TrafficManager& m) {
            if (m.started()) m.SpawnTraffic();
        });
    }
}

void TrafficGate::describe(Describe<TrafficGate>& d) {
    d.field("terrain", &TrafficGate::terrain).field("spawnPeriod", &TrafficGate::spawnPeriod).field("open", &TrafficGate::open);
}

}  // namespace lintas
