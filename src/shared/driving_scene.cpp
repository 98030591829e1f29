#include "shared/driving_scene.h"

#include "platform/scene/engine.h"

namespace lintas {

SceneObject* findGameController() { return findWithTag("GameController"); }

SceneObject* findPlayer() {
    // Every traffic car asks as it leaves its pool, dozens in a frame when a terrain comes in; the
    // one vehicle found last stands until it is no longer the player's, sparing a walk over every
    // object.
    static Ref<SceneObject> last;
    if (SceneObject* o = last.get(); o && o->activeInHierarchy() && !o->destroyPending() && o->tag() == "Player") return o;
    SceneObject* found = findWithTag("Player");
    last = found;
    return found;
}

LajurTraffic lajurTrafficOf(const SceneObject* gameController) {
    if (!gameController) return LajurKiri;
    for (const auto& c : gameController->components()) {
        if (c->removePending()) continue;
        const FieldInfo* f = c->type().field("lajurTraffic");
        if (!f) continue;
        Value v = f->get(c.get());
        return v.isNumber() && static_cast<int>(v.number()) == LajurKanan ? LajurKanan : LajurKiri;
    }
    return LajurKiri;
}

}  // namespace lintas
