#pragma once
// Physics queries and settings for game code, over the current engine's physics world.
//
// Queries see every collider in the world, trigger volumes included (a red signal's volume stops a
// ray), on the layers of their mask (bit n = layer n; by default every layer but
// "Ignore Raycast"). A filter can leave out trigger volumes or the colliders of one body (a
// vehicle's own). A ray that starts inside a box, sphere or capsule does not hit it (a car's probe
// from its own front face). Queries see colliders where the last physics step left them; colliders
// that joined the world since are seen where they are, and syncTransforms() brings every other one
// up to date.
//
//   RaycastHit hit;
//   if (Physics::raycast(p, transform().forward(), hit, 15)) { if (hit.tag() == "Car") ... }
//   Physics::checkSphere(lanePoint, 3, Layers::bit(Layers::kTraffic));

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/physics/layers.h"
#include "platform/scene/math.h"

namespace lintas {

class Collider;
class Rigidbody;
class SceneObject;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;              // from the query's origin, along its direction
    Collider* collider = nullptr;    // what was hit
    Rigidbody* rigidbody = nullptr;  // the body it belongs to, if any
    SceneObject* object() const;     // the hit collider's object
    const std::string& tag() const;  // that object's tag ("" when nothing was hit)
};

struct QueryFilter {
    std::uint32_t layerMask = Layers::kDefaultRaycastLayers;
    const Rigidbody* ignoreBody = nullptr;  // colliders belonging to this body are not seen
    bool hitTriggers = true;
    QueryFilter() = default;
    QueryFilter(std::uint32_t mask, const Rigidbody* ignore = nullptr, bool triggers = true)
        : layerMask(mask), ignoreBody(ignore), hitTriggers(triggers) {}
};

struct Physics {
    static constexpr float kMaxDistance = 100000;  // what an "endless" cast reaches

    // The first collider along a ray (direction need not be unit length).
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kMaxDistance,
                        QueryFilter filter = {});
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kMaxDistance, QueryFilter filter = {});
    // Rays from several origins along one direction, tried in order until one hits: its index, or
    // -1. The colliders about them are gathered once, so short rays side by side cost little more
    // than one.
    static int raycastFirst(std::span<const Vec3> origins, Vec3 direction, RaycastHit& hit, float maxDistance,
                            QueryFilter filter = {});
    // The first collider a sphere meets moving along a ray; colliders it starts inside may not count.
    static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kMaxDistance, QueryFilter filter = {});
    // The first collider between two points.
    static bool linecast(Vec3 from, Vec3 to, RaycastHit& hit, QueryFilter filter = {});
    static bool linecast(Vec3 from, Vec3 to, QueryFilter filter = {});
    // Whether any collider overlaps the sphere; which ones.
    static bool checkSphere(Vec3 center, float radius, QueryFilter filter = {});
    static std::vector<Collider*> overlapSphere(Vec3 center, float radius, QueryFilter filter = {});

    static Vec3 gravity();
    static void setGravity(Vec3 g);
    // The collision matrix: colliders on two ignored layers neither touch nor trigger.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
    static void syncTransforms();
};

}  // namespace lintas
