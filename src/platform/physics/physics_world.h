#pragma once
// The physics world of an engine: every collider, body and wheel set in a Bullet world. Components
// join it when they are enabled and leave it when disabled; game code speaks to it through the
// components and the queries of physics.h.
//
// One physics step (the engine's step 2, after the physics-step hooks):
//   1. colliders and bodies that joined or changed are built; objects moved by code take their
//      new pose (dynamic bodies keep their velocities, kinematic ones get the velocity of the move);
//   2. wheel sets drive: their drivers set torques and steering, the wheels cast their rays and
//      push the chassis;
//   3. the world steps;
//   4. dynamic bodies write their poses into their objects;
//   5. trigger pairs are found, then delivered: leaves, enters, stays. A pair whose collider leaves
//      the world (disabled, deactivated, destroyed) ends at once with a leave to the side that
//      stays active.
//
// Keeping it light: trigger volumes pair only with colliders of moving bodies, static colliders
// never pair with each other, a ray pays for the terrain cells under it only, and wheel sets hold
// chassis up on rays instead of resting them on the ground.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"

namespace lintas {

class Collider;
class Rigidbody;
class WheelSet;
namespace detail {
struct BodyRecord;
struct ColliderRecord;
struct WheelSimulation;
}  // namespace detail

class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    static PhysicsWorld& current();  // the current engine's world, made on first use

    // --- Settings ---
    Vec3 gravity() const;
    void setGravity(Vec3 g);
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layersCollide(int a, int b) const;
    std::uint32_t collisionMask(int layer) const;  // the layers that touch `layer`

    // --- The step ---
    void physicsStep(float dt) override;
    void syncTransforms();  // objects moved by code since the last step take their place now
    void flush();           // builds what joined or changed since (queries and steps do it first)

    // --- Queries (physics.h has the game's form of them) ---
    // A query whose mask's layers hold at most this many colliders (terrains aside) tests them one
    // by one instead of walking the broadphase trees: a traffic car's horn listens for the player alone.
    static constexpr int kFewColliders = 24;
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const QueryFilter& filter);
    int raycastFirst(std::span<const Vec3> origins, Vec3 direction, float maxDistance, RaycastHit* hit,
                     const QueryFilter& filter);
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                    const QueryFilter& filter);
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, const QueryFilter& filter, bool firstOnly);

    // --- Counts, for tests and benches ---
    int bodyCount() const;
    int colliderCount() const;
    int triggerPairCount() const;
    int collidersOnLayers(std::uint32_t mask) const;  // in the world, terrains aside

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelSet;
    friend struct detail::WheelSimulation;
    struct Impl;

    // A collider or body that leaves keeps its Bullet side (shapes, body) until it is destroyed:
    // coming back only puts it in the world again.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void forgetCollider(Collider& c);  // destroyed while out of the world
    void refreshCollider(Collider& c);
    void refileCollider(Collider& c);  // its object moved to another layer
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void forgetBody(Rigidbody& rb);    // destroyed while out of the world
    void refreshBody(Rigidbody& rb);
    void addWheelSet(WheelSet& w);
    void removeWheelSet(WheelSet& w);
    // A batch of short rays in one box (a vehicle's wheels): the colliders there that the filter
    // can see are found once, and raycastInBatch, with that filter, tests only those.
    void beginRayBatch(Vec3 min, Vec3 max, const QueryFilter& filter);
    bool raycastInBatch(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const QueryFilter& filter);
    std::unique_ptr<Impl> impl_;
};

}  // namespace lintas
