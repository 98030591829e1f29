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
    if (loaded != open) {
        open = loaded;
        if (!loaded) {
            for (std::size_t i = 0; i < object().childCount(); ++i) object().child(i)->setActive(false);
            stopRoutine(ring_);
            return;
        }
        opening_ = 0;
        refilled_ = false;
    }
    // One stretch a frame: each one places its cars as it comes on, a few dozen in all.
    if (!open || opening_ >= object().childCount()) return;
    SceneObject* stretch = object().child(opening_++);
    stretch->setActive(true);
    // A first start spawns by itself; one that started before needs filling again.
    if (auto* m = stretch->getComponent<TrafficManager>(); m && m->started()) {
        m->SpawnAwal();
        refilled_ = true;
    }
    if (opening_ == object().childCount() && refilled_) ring_ = startRoutine(refill());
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
