#pragma once
// The physics world's state, shared by its sources, each defining the members listed under its name:
//   physics_world.cpp   settings, counts and the step (sync from the scene, write-back)
//   world_records.cpp   collider and body records: joining, leaving, parking, building at a flush
//   body_builder.cpp    a body's compound, mass and Bullet body, built anew or kept
//   trigger_pairs.cpp   the pairs touching now, merged into the kept ones and delivered
//   world_queries.cpp   rays, sphere casts and overlaps
// Only the physics folder's own sources include this.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/trigger_pairs.h"
#include "platform/physics/world_filters.h"
#include "platform/physics/world_records.h"

namespace lintas {

// The solver with its pools grown up front for a busy road: a step with more contacts than any
// before it would otherwise grow them in its frame (a large allocation that also gathers up every
// small block freed since the last one).
struct ReservedSolver : btSequentialImpulseConstraintSolver {
    static constexpr int kContacts = 1024, kBodies = 512;
    ReservedSolver() {
        m_tmpSolverBodyPool.reserve(kBodies);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
        m_orderTmpConstraintPool.reserve(kContacts);
        m_orderFrictionConstraintPool.reserve(2 * kContacts);
    }
};

struct PhysicsWorld::Impl {
    using BodyRecord = detail::BodyRecord;
    using ColliderRecord = detail::ColliderRecord;
    using PairFilter = detail::PairFilter;
    using TriggerPair = detail::TriggerPair;

    std::array<std::uint32_t, Layers::kCount> matrix;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    ReservedSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRecord>> records;
    std::vector<ColliderRecord*> pending;
    std::vector<ColliderRecord*> statics;   // own objects that do not follow a moving body
    std::vector<ColliderRecord*> terrains;
    std::vector<ColliderRecord*> dead;      // left the world; freed once no compound holds them
    // Colliders in the world (terrains aside) by their objects' layers: a query whose mask picks
    // few of them tests those instead of walking the broadphase trees.
    std::array<std::vector<ColliderRecord*>, Layers::kCount> byLayer;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<BodyRecord>> parkedBodies;  // out of the world, kept for a return
    std::size_t parkedColliders = 0;                         // records whose collider is out of the world
    std::vector<BodyRecord*> dirtyBodies;
    std::vector<ShapeBuild> retiredShapes;  // replaced shapes, freed at the end of a flush
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;
    std::vector<WheelSet*> wheelSets;
    std::vector<TriggerPair> pairs;         // sorted
    std::vector<const btDbvtNode*> rayStack;  // kept between rays: no allocation per ray
    std::vector<const btBroadphaseProxy*> batch;  // the colliders of the current ray batch
    std::vector<ColliderRecord*> batchTerrains;   // and its terrains
    std::vector<btCollisionObject*> found;        // what a sphere query on few layers tests
    std::unique_ptr<btEmptyShape> emptyShape = std::make_unique<btEmptyShape>();
    std::uint64_t nextSerial = 1;
    std::uint64_t nextShapeSerial = 1;
    bool needsFlush = false;
    bool recollide = false;  // the broadphase looks at every overlap again at the next step

    Impl();
    ~Impl();

    // --- the step ---
    void follow(ColliderRecord* r);  // an own object takes its collider's pose
    void syncFromScene();            // objects moved by code since physics last looked take their poses
    void writeBack();                // dynamic bodies that moved write their poses into their objects

    // --- records ---
    ColliderRecord* newRecord(Collider& c);
    void freeRecord(ColliderRecord* r);
    void markPending(ColliderRecord* r);
    void markDirty(BodyRecord* b);
    BodyRecord* findOwner(const Collider& c);
    void removeOwnObject(ColliderRecord* r);
    // A solid kept in its body's compound while both were parked, coming back: it keeps its place
    // once the body is back and its shape has not changed.
    bool keepsPlace(ColliderRecord& r);
    // Takes a kept solid out of its body's compound; the body is built anew when it comes back.
    void dropFromParkedBody(ColliderRecord* r);
    // Takes a record out of where it was built; it waits to be built again.
    void unplace(ColliderRecord* r);
    void place(ColliderRecord* r);
    void file(ColliderRecord* r);    // under its object's layer, as it joins the world
    void unfile(ColliderRecord* r);

    // --- bodies ---
    void rebuild(BodyRecord& b);

    // --- trigger pairs ---
    std::vector<TriggerPair> touchingPairs();  // sorted, without repeats
    TriggerPair* findPair(const TriggerPair& key);
    void deliverTriggers();
    // Ends every pair of a collider that leaves the world, with a leave to those still there.
    void endPairsOf(Collider& c, SceneObject* carrier);
};

}  // namespace lintas
