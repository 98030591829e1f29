// The physics world: its Bullet world and settings, and the step. The records, the body builder,
// trigger pairs and queries have files of their own (world_impl.h lists them).

#include "platform/physics/physics_world.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "platform/physics/wheel_set.h"
#include "platform/physics/world_impl.h"

namespace lintas {
using namespace detail;

PhysicsWorld::Impl::Impl() {
    matrix.fill(Layers::kAll);
    // The filter points at the matrix itself, so later edits by ignoreLayerCollision() count
    // without registering it again.
    filter.matrix = &matrix;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    broadphase.setVelocityPrediction(1);
    dispatcher.setNearCallback(nearCallback);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes the boxes of active objects only, which is why code here that moves an
    // object calls updateSingleAabb() itself.
    world.setForceUpdateAllAabbs(false);
}

// Takes the objects out of the Bullet world while both still exist, then clears the components'
// pointers to their records, since a component can outlive the world and would otherwise follow a
// freed record.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies)
        if (b->body && b->body->isInWorld()) world.removeRigidBody(b->body.get());
    for (auto& r : records)
        if (r->object) world.removeCollisionObject(r->object.get());
    for (auto& r : records)
        if (r->collider) r->collider->record_ = r->collider->parked_ = nullptr;
    for (auto& b : bodies) b->rb->record_ = nullptr;
    for (auto& b : parkedBodies) b->rb->parked_ = nullptr;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() {
    // Runs before impl_ is destroyed, so the list can still be read.
    for (WheelSet* w : impl_->wheelSets) w->listedInWorld_ = false;
}

PhysicsWorld& PhysicsWorld::current() { return Engine::current().system<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return toVec(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(Vec3 g) { impl_->world.setGravity(toBt(g)); }

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return;
    auto& m = impl_->matrix;
    // Both rows are written to keep the matrix symmetric: ignoring layers 3 and 5 clears bit 5 of
    // row 3 and bit 3 of row 5.
    auto set = [&](int row, int col) {
        if (ignore) m[static_cast<std::size_t>(row)] &= ~Layers::bit(col);
        else m[static_cast<std::size_t>(row)] |= Layers::bit(col);
    };
    set(a, b);
    set(b, a);
    if (!ignore) {
        // Bullet pairs objects only as they move; ones already overlapping are looked at again.
        impl_->recollide = true;
        return;
    }
    // Pairs the matrix now forbids end at once; their contacts and trigger pairs go with them.
    struct Drop : btOverlapCallback {
        const PairFilter* filter;
        // Returning true tells Bullet's pair cache to remove the pair.
        bool processOverlap(btBroadphasePair& p) override {
            return !filter->needBroadphaseCollision(p.m_pProxy0, p.m_pProxy1);
        }
    } drop;
    drop.filter = &impl_->filter;
    impl_->broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&drop, &impl_->dispatcher);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return false;
    return (impl_->matrix[static_cast<std::size_t>(a)] >> b) & 1u;
}

std::uint32_t PhysicsWorld::collisionMask(int layer) const {
    return layer >= 0 && layer < Layers::kCount ? impl_->matrix[static_cast<std::size_t>(layer)] : 0;
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const {
    // Dead and parked records still sit in the list: 10 records with 2 dead and 3 parked count as
    // 5.
    return static_cast<int>(impl_->records.size() - impl_->dead.size() - impl_->parkedColliders);
}
int PhysicsWorld::triggerPairCount() const { return static_cast<int>(impl_->pairs.size()); }
int PhysicsWorld::collidersOnLayers(std::uint32_t mask) const {
    std::size_t n = 0;
    for (int l = 0; l < Layers::kCount; ++l)
        if ((mask >> l) & 1u) n += impl_->byLayer[static_cast<std::size_t>(l)].size();
    return static_cast<int>(n);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Impl::follow(ColliderRecord* r) {
    r->object->setWorldTransform(shapePose(r->collider->transform(), r->build));
    world.updateSingleAabb(r->object.get());
}

// Takes over poses set by code, found by comparing each transform's version with the one last
// recorded. Unchanged objects cost one comparison.
void PhysicsWorld::Impl::syncFromScene() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.body) continue;
        if (b.childSolids) {
            bool moved = false;
            // A solid on a child object is part of the body's shape, so moving it calls for a
            // rebuild and not just a new pose.
            for (ColliderRecord* r : b.solids) moved |= r->collider && r->collider->transform().version() != r->version;
            if (moved) rebuild(b);
        }
        const Transform& t = b.rb->transform();
        std::uint64_t v = t.version();
        bool kinematic = b.rb->bodyType == BodyType::Kinematic;
        if (v == b.version) continue;
        // Bullet places a body by its centre of mass: an unrotated object at (10, 0, 0) with its
        // centre at (0, 0.5, 0) gives a body at (10, 0.5, 0).
        btTransform com = poseOf(t) * b.centerOfMass;
        if (kinematic) {
            // Bullet gives a kinematic body the velocity from its last pose to this one.
            b.body->setWorldTransform(com);
        } else {
            b.body->setCenterOfMassTransform(com);
        }
        if (b.rb->isMoving()) b.body->activate(true);
        world.updateSingleAabb(b.body.get());
        b.version = v;
        for (ColliderRecord* r : b.triggers) follow(r);
    }
    // A new scale needs a new shape, not just a pose. These are set aside so that unplace() and
    // markPending() run after the walk over statics, and the caller's next flush() builds them.
    std::vector<ColliderRecord*> rescaled;
    for (ColliderRecord* r : statics) {
        const Transform& t = r->collider->transform();
        std::uint64_t v = t.version();
        if (v == r->version) continue;
        if (t.lossyScale() != r->scale) {
            rescaled.push_back(r);
            continue;
        }
        r->object->setWorldTransform(shapePose(t, r->build));
        world.updateSingleAabb(r->object.get());
        r->version = v;
    }
    for (ColliderRecord* r : rescaled) {
        unplace(r);
        markPending(r);
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        // Sleeping bodies are skipped, so their transforms and versions stay as they are.
        if (!b.body || !b.entry.dynamic || !b.body->isActive()) continue;
        btTransform frame = b.objectFrameOf(b.body->getWorldTransform());
        Transform& t = b.rb->transform();
        t.setPositionAndRotation(toVec(frame.getOrigin()), toQuat(frame.getRotation()));
        // Recorded after the write; otherwise the next syncFromScene() would take physics' own
        // move for one made by code.
        b.version = t.version();
        if (b.childSolids)
            for (ColliderRecord* r : b.solids)
                if (r->collider) r->version = r->collider->transform().version();
        for (ColliderRecord* r : b.triggers) follow(r);
    }
}

// The first flush builds what joined or changed, and the second builds what syncFromScene() marked
// as pending, so wheels and step both see a complete world.
void PhysicsWorld::physicsStep(float dt) {
    Impl& m = *impl_;
    flush();
    m.syncFromScene();
    flush();
    // A copy, so a wheel set that joins or leaves the list during simulate() does not upset the
    // loop.
    std::vector<WheelSet*> wheelSets = m.wheelSets;
    for (WheelSet* w : wheelSets) w->simulate(dt);
    // Makes the broadphase test its whole trees for this one step, which finds overlapping pairs
    // that are not moving. It is switched off again below because of the cost.
    m.broadphase.m_deferedcollide = m.recollide;
    // With 0 substeps Bullet takes a single step of exactly dt, with no leftover time carried over
    // or interpolated.
    m.world.stepSimulation(dt, 0, dt);
    m.broadphase.m_deferedcollide = false;
    m.recollide = false;
    // Poses are written before triggers are delivered, so handlers see objects where the step left
    // them.
    m.writeBack();
    m.deliverTriggers();
}

void PhysicsWorld::syncTransforms() {
    flush();
    impl_->syncFromScene();
    flush();
}

}  // namespace lintas
