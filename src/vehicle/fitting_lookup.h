#pragma once
// The name lookups of the fittings' authoring steps: the whole open scene, first object so named.

#include <string_view>

#include "platform/scene/engine.h"

namespace lintas {

// The object so named, else the one named "Dummy" (so the field is never empty on a prepared model).
inline SceneObject* findOrDummy(std::string_view name) {
    if (SceneObject* o = findObject(name)) return o;
    return findObject("Dummy");
}

// Sets `field` to the object so named; a missing object leaves it as it was.
template <typename RefT>
void assignIfFound(RefT& field, std::string_view name) {
    if (SceneObject* o = findObject(name)) field = o;
}

}  // namespace lintas
