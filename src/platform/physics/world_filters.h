#pragma once
// Which pairs of collision objects Bullet looks at: the broadphase filter (triggers, moving bodies,
// the layer matrix) and the near phase (trigger pairs tested while at rest, wheel-borne chassis kept
// off the terrain). Only the physics folder's own sources include this.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>

#include "platform/physics/layers.h"
#include "platform/scene/scene_object.h"

namespace lintas::detail {

inline int layerOf(const SceneObject* o) {  // its layer, or 0 when it has none in range
    int l = o ? o->layer() : 0;
    return l >= 0 && l < Layers::kCount ? l : 0;
}

// Which pairs of collision objects the broadphase keeps: trigger volumes see moving bodies only,
// solid pairs need a dynamic body, a body never meets itself, and the layer matrix has its say.
struct PairFilter : btOverlapFilterCallback {
    const std::array<std::uint32_t, Layers::kCount>* matrix = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's near phase, except that a pair with a trigger volume is tested even while both sides
// rest, so that a volume moved by code ends its pairs.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

}  // namespace lintas::detail
