/*
 * Passes the game's static physics calls on to the current engine's PhysicsWorld, looked up anew
 * on each call, so nothing is kept here in between. Overloads that take a hit pass its address and
 * those without one pass null, so both run the same world query. RaycastHit's accessors read
 * through the collider pointer and cope with a hit that has none.
 */
#include "platform/physics/physics.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace lintas {

SceneObject* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }

const std::string& RaycastHit::tag() const {
    // Static, so the reference returned for an empty hit stays valid after the call.
    static const std::string none;
    return collider ? collider->object().tag() : none;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, QueryFilter filter) {
    return PhysicsWorld::current().raycast(origin, direction, maxDistance, &hit, filter);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter) {
    return PhysicsWorld::current().raycast(origin, direction, maxDistance, nullptr, filter);
}

int Physics::raycastFirst(std::span<const Vec3> origins, Vec3 direction, RaycastHit& hit, float maxDistance,
                          QueryFilter filter) {
    return PhysicsWorld::current().raycastFirst(origins, direction, maxDistance, &hit, filter);
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         QueryFilter filter) {
    return PhysicsWorld::current().sphereCast(origin, radius, direction, maxDistance, &hit, filter);
}

bool Physics::linecast(Vec3 from, Vec3 to, RaycastHit& hit, QueryFilter filter) {
    // The direction goes in unnormalised and the reach separately: from (0, 0, 2) to (0, 0, 7)
    // passes (0, 0, 5) and 5.
    return PhysicsWorld::current().raycast(from, to - from, glm::length(to - from), &hit, filter);
}

bool Physics::linecast(Vec3 from, Vec3 to, QueryFilter filter) {
    return PhysicsWorld::current().raycast(from, to - from, glm::length(to - from), nullptr, filter);
}

bool Physics::checkSphere(Vec3 center, float radius, QueryFilter filter) {
    // Only emptiness matters, so the last argument asks for the first overlap instead of the full
    // list.
    return !PhysicsWorld::current().overlapSphere(center, radius, filter, true).empty();
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, QueryFilter filter) {
    return PhysicsWorld::current().overlapSphere(center, radius, filter, false);
}

Vec3 Physics::gravity() { return PhysicsWorld::current().gravity(); }
void Physics::setGravity(Vec3 g) { PhysicsWorld::current().setGravity(g); }
void Physics::ignoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::current().ignoreLayerCollision(a, b, ignore); }
// A layer number out of range reads as ignored, because layersCollide() answers false for it.
bool Physics::getIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::current().layersCollide(a, b); }
void Physics::syncTransforms() { PhysicsWorld::current().syncTransforms(); }

}  // namespace lintas
