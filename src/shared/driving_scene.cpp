/*
 * Looks up the driving scene's tagged objects and reads the traffic side by reflection, falling
 * back to LajurKiri.
 */
#include "shared/driving_scene.h"

#include "platform/scene/engine.h"

namespace lintas {

SceneObject* findGameController() { return findWithTag("GameController"); }

SceneObject* findPlayer() { return findWithTag("Player"); }

LajurTraffic lajurTrafficOf(const SceneObject* gameController) {
    if (!gameController) return LajurKiri;
    for (const auto& c : gameController->components()) {
        if (c->removePending()) continue;
        const FieldInfo* f = c->type().field("lajurTraffic");
        if (!f) continue;
        Value v = f->get(c.get());
        // The first live component with the field decides, even if its value is no number; a
        // number counts as LajurKanan when it truncates to 1.
        return v.isNumber() && static_cast<int>(v.number()) == LajurKanan ? LajurKanan : LajurKiri;
    }
    return LajurKiri;
}

}  // namespace lintas
