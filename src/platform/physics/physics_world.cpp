// The physics world: registration of colliders and bodies, the step, trigger pairs, queries.
//
//   1. Records: every enabled collider has a record; it is built at the next flush (before a step
//      or a query) as a child of its body's compound, or as its own collision object (static
//      colliders, terrains and trigger volumes).
//   2. The step: sync from the scene, wheel sets, Bullet's step, write-back, triggers.
//   3. Trigger pairs: found in the contact manifolds of trigger objects, kept sorted by the ids of
//      their two colliders, delivered as leaves, enters and stays.
//   4. Queries.

#include "platform/physics/physics_world.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_set.h"
#include "platform/physics/world_records.h"

namespace lintas {
using namespace detail;

namespace detail {
struct TriggerPair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    Handle ha, hb;
    std::uint64_t ida = 0, idb = 0;
    bool entered = false;
    bool operator<(const TriggerPair& o) const { return ida != o.ida ? ida < o.ida : idb < o.idb; }
    bool sameAs(const TriggerPair& o) const { return ida == o.ida && idb == o.idb; }
};
}  // namespace detail

namespace {

int layerOf(const SceneObject* o) {
    int l = o ? o->layer() : 0;
    return l >= 0 && l < Layers::kCount ? l : 0;
}

// Which pairs of collision objects the broadphase keeps: trigger volumes see moving bodies only,
// solid pairs need a dynamic body, a body never meets itself, and the layer matrix has its say.
struct PairFilter : btOverlapFilterCallback {
    const std::array<std::uint32_t, Layers::kCount>* matrix = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Entry* a = entryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const Entry* b = entryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (a->body && a->body == b->body) return false;
        if (a->trigger || b->trigger) {
            if (!((a->trigger && b->moving) || (b->trigger && a->moving))) return false;
        } else if (!a->dynamic && !b->dynamic) {
            return false;
        }
        return ((*matrix)[static_cast<std::size_t>(layerOf(a->layerObject))] >> layerOf(b->layerObject)) & 1u;
    }
};

// Bullet's near phase, except that a pair with a trigger volume is tested even while both sides
// rest, so that a volume moved by code ends its pairs.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0->hasContactResponse() && o1->hasContactResponse()) {
        const Entry* a = entryOf(o0);
        const Entry* b = entryOf(o1);
        bool riding = a && b && ((a->terrain && b->body && b->body->ridesOnWheels) || (b->terrain && a->body && a->body->ridesOnWheels));
        if (!riding) {
            btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        } else if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) pair.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    btManifoldResult result(&w0, &w1);
    pair.m_algorithm->processCollision(&w0, &w1, info, &result);
}

Collider* colliderAt(const btCollisionObject* o, int index) {
    const Entry* e = entryOf(o);
    if (!e) return nullptr;
    if (e->collider) return e->collider->collider;
    if (e->body && index >= 0 && index < static_cast<int>(e->body->solids.size()))
        return e->body->solids[static_cast<std::size_t>(index)]->collider;
    return nullptr;
}

bool aabbsOverlap(const btCollisionObject* a, const btCollisionObject* b) {
    const btBroadphaseProxy* pa = a->getBroadphaseHandle();
    const btBroadphaseProxy* pb = b->getBroadphaseHandle();
    return pa && pb && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

btTransform shapePose(const Transform& t, const ShapeBuild& b) {
    return poseOf(t) * btTransform(btQuaternion::getIdentity(), toBt(b.offset));
}

SceneObject* carrierOf(const ColliderRecord* r) { return r && r->owner ? &r->owner->rb->object() : nullptr; }

// Which colliders a query sees.
struct QueryAccept {
    const QueryFilter& f;
    bool object(const Entry* e) const {
        if (!e) return false;
        if (f.ignoreBody && e->body && e->body->rb == f.ignoreBody) return false;
        if (!f.hitTriggers && e->trigger) return false;
        if (e->collider) return (f.layerMask >> layerOf(e->layerObject)) & 1u;
        return true;  // a compound: each child is asked on its own
    }
    bool child(const Collider* c) const { return c && ((f.layerMask >> layerOf(&c->object())) & 1u); }
};

Rigidbody* bodyOf(const Collider* c) { return c ? c->attachedRigidbody() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- the world's state

struct PhysicsWorld::Impl {
    enum class EventKind { Leave, Enter, Stay };
    struct Event {
        EventKind kind;
        TriggerPair pair;
    };

    std::array<std::uint32_t, Layers::kCount> matrix;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRecord>> records;
    std::vector<ColliderRecord*> pending;
    std::vector<ColliderRecord*> statics;   // own objects that do not follow a moving body
    std::vector<ColliderRecord*> terrains;
    std::vector<ColliderRecord*> dead;      // left the world; freed once no compound holds them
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
    std::unique_ptr<btEmptyShape> emptyShape = std::make_unique<btEmptyShape>();
    std::uint64_t nextSerial = 1;
    std::uint64_t nextShapeSerial = 1;
    bool needsFlush = false;
    bool recollide = false;  // the broadphase looks at every overlap again at the next step

    Impl() {
        matrix.fill(Layers::kAll);
        filter.matrix = &matrix;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(nearCallback);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& b : bodies)
            if (b->body && b->body->isInWorld()) world.removeRigidBody(b->body.get());
        for (auto& r : records)
            if (r->object) world.removeCollisionObject(r->object.get());
        for (auto& r : records)
            if (r->collider) r->collider->record_ = r->collider->parked_ = nullptr;
        for (auto& b : bodies) b->rb->record_ = nullptr;
        for (auto& b : parkedBodies) b->rb->parked_ = nullptr;
    }

    // --- records ---

    ColliderRecord* newRecord(Collider& c) {
        auto r = std::make_unique<ColliderRecord>();
        r->collider = &c;
        r->slot = records.size();
        records.push_back(std::move(r));
        return records.back().get();
    }

    void freeRecord(ColliderRecord* r) {
        std::size_t slot = r->slot;
        if (slot + 1 != records.size()) {
            records[slot] = std::move(records.back());
            records[slot]->slot = slot;
        }
        records.pop_back();
    }

    void markPending(ColliderRecord* r) {
        if (r->pending) return;
        r->pending = true;
        pending.push_back(r);
        needsFlush = true;
    }

    void markDirty(BodyRecord* b) {
        needsFlush = true;
        if (b->dirty) return;
        b->dirty = true;
        dirtyBodies.push_back(b);
    }

    BodyRecord* findOwner(const Collider& c) {
        for (const SceneObject* o = &c.object(); o; o = o->parent())
            for (const auto& component : o->components())
                if (Rigidbody* rb = componentAs<Rigidbody>(component.get()); rb && rb->record_) return rb->record_;
        return nullptr;
    }

    void removeOwnObject(ColliderRecord* r) {
        if (!r->object) return;
        world.removeCollisionObject(r->object.get());
        std::vector<ColliderRecord*>& list = r->entry.moving && r->owner ? r->owner->triggers : statics;
        std::size_t slot = r->listSlot;
        if (slot < list.size() && list[slot] == r) {
            list[slot] = list.back();
            list[slot]->listSlot = slot;
            list.pop_back();
        }
        if (r->entry.terrain) std::erase(terrains, r);
        r->object.reset();
    }

    // A solid kept in its body's compound while both were parked, coming back: it keeps its place
    // once the body is back and its shape has not changed.
    bool keepsPlace(ColliderRecord& r) {
        if (r.owner->parked) return false;
        std::optional<ShapeKey> key = r.collider->shapeKey(glm::abs(r.collider->transform().lossyScale()));
        if (!r.build.shape || !key || r.build.key != key) return false;
        markDirty(r.owner);
        return true;
    }

    // Takes a kept solid out of its body's compound; the body is built anew when it comes back.
    void dropFromParkedBody(ColliderRecord* r) {
        if (!r->owner || r->object) return;
        std::erase(r->owner->solids, r);
        if (!r->owner->parked) markDirty(r->owner);
        r->leaveOwner();
    }

    // Takes a record out of where it was built; it waits to be built again.
    void unplace(ColliderRecord* r) {
        if (r->pending) return;
        if (r->object) {
            removeOwnObject(r);
        } else if (r->owner) {
            std::erase(r->owner->solids, r);
            markDirty(r->owner);
        }
        r->leaveOwner();
    }

    void place(ColliderRecord* r) {
        Collider& c = *r->collider;
        const Transform& t = c.transform();
        Vec3 scale = glm::abs(t.lossyScale());
        r->owner = findOwner(c);  // first: a shape may depend on whether it joins a body
        std::optional<ShapeKey> key = c.shapeKey(scale);
        if (!r->build.shape || !key || r->build.key != key) {
            if (r->build.shape) retiredShapes.push_back(std::move(r->build));
            r->build = c.makeShape(scale);
            r->build.key = key;
            r->build.serial = nextShapeSerial++;
        }
        r->scale = t.lossyScale();
        r->version = t.version();
        if (!r->build.shape) return;  // nothing to build yet (a terrain without heights); refresh() retries
        if (!c.isTrigger && !c.isTerrain() && r->owner) {
            r->owner->solids.push_back(r);
            markDirty(r->owner);
            return;
        }
        bool moving = r->owner && r->owner->rb->isMoving();
        r->entry = Entry{r, r->owner, &c.object(), c.isTrigger, moving, false, c.isTerrain()};
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(r->build.shape.get());
        o->setUserPointer(&r->entry);
        int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        o->setWorldTransform(shapePose(t, r->build));
        o->setActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        std::vector<ColliderRecord*>& list = moving ? r->owner->triggers : statics;
        r->listSlot = list.size();
        list.push_back(r);
        if (c.isTerrain()) terrains.push_back(r);
        r->object = std::move(o);
    }

    // --- bodies ---

    void rebuild(BodyRecord& b) {
        b.dirty = false;
        Rigidbody& rb = *b.rb;
        std::erase_if(b.solids, [](ColliderRecord* r) {
            if (!r->parked) return false;
            r->leaveOwner();
            return true;
        });
        if (b.body && b.body->isInWorld()) world.removeRigidBody(b.body.get());

        const Transform& t = rb.transform();
        b.centerOfMass = btTransform(btQuaternion::getIdentity(), toBt(rb.centerOfMass * t.lossyScale()));
        btTransform com = poseOf(t) * b.centerOfMass;
        btTransform comInverse = com.inverse();
        int n = static_cast<int>(b.solids.size());
        // The same shapes in the same order keep their compound; only the children's poses are set.
        bool sameShapes = b.compound && b.compoundShapes.size() == b.solids.size();
        for (std::size_t i = 0; sameShapes && i < b.solids.size(); ++i)
            sameShapes = b.compoundShapes[i] == b.solids[i]->build.serial;
        if (!sameShapes) {
            if (b.compound) retiredCompounds.push_back(std::move(b.compound));
            b.compound = std::make_unique<btCompoundShape>(n > 8, n);
            b.compoundShapes.clear();
        }
        // Solids all on the body's own object sit where they did if its scale and centre of mass
        // are those of the last build: their poses and the inertia stay (a pooled car coming back).
        Vec3 scale = t.lossyScale();
        bool samePoses = sameShapes && !b.childSolids && b.builtScale == scale && b.builtCenter == rb.centerOfMass;
        btCompoundShape& compound = *b.compound;
        b.childSolids = false;
        for (int i = 0; i < n; ++i) {
            ColliderRecord* r = b.solids[static_cast<std::size_t>(i)];
            const Transform& ct = r->collider->transform();
            if (!samePoses) {
                btTransform pose = comInverse * shapePose(ct, r->build);
                if (sameShapes) {
                    compound.updateChildTransform(i, pose, i + 1 == n);
                } else {
                    compound.addChildShape(pose, r->build.shape.get());
                    b.compoundShapes.push_back(r->build.serial);
                }
            }
            r->child = i;
            r->version = ct.version();
            if (&r->collider->object() != &rb.object()) b.childSolids = true;
        }
        btCollisionShape* shape = n ? static_cast<btCollisionShape*>(&compound) : emptyShape.get();

        bool dynamic = rb.bodyType == BodyType::Dynamic;
        float mass = dynamic ? std::max(rb.mass, 1e-4f) : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (dynamic) {
            if (samePoses && mass == b.builtMass) inertia = b.builtInertia;
            else if (n) compound.calculateLocalInertia(mass, inertia);
            else inertia = btVector3(1, 1, 1) * (mass * 0.1f);
        }
        b.builtScale = scale;
        b.builtCenter = rb.centerOfMass;
        b.builtMass = mass;
        b.builtInertia = inertia;
        bool fresh = !b.body || b.returned;
        btVector3 velocity = fresh ? toBt(rb.velocity_) : b.body->getLinearVelocity();
        btVector3 spin = fresh ? toBt(rb.angularVelocity_) : b.body->getAngularVelocity();
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            b.body = std::make_unique<btRigidBody>(info);
        } else {
            if (b.returned) {
                // Back from parking: as a body built anew would be.
                b.body->clearForces();
                b.body->setLinearVelocity(btVector3(0, 0, 0));
                b.body->setAngularVelocity(btVector3(0, 0, 0));
                b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
                b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
                b.body->forceActivationState(ACTIVE_TAG);
                b.body->setDeactivationTime(0);
            }
            b.body->setCollisionShape(shape);
            b.body->setMassProps(mass, inertia);
        }
        if (fresh) b.serial = nextSerial++;
        b.returned = false;

        int flags = b.body->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (rb.bodyType == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb.bodyType == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
        b.body->setCollisionFlags(flags);
        b.body->setFlags(rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
        b.body->setCenterOfMassTransform(com);
        b.body->setDamping(1 - std::exp(-std::max(rb.drag, 0.0f)), 1 - std::exp(-std::max(rb.angularDrag, 0.0f)));
        b.body->setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
        b.entry = Entry{nullptr, &b, &rb.object(), false, rb.isMoving(), dynamic, false};
        b.body->setUserPointer(&b.entry);
        b.body->updateInertiaTensor();
        world.addRigidBody(b.body.get());
        if (!rb.useGravity) b.body->setGravity(btVector3(0, 0, 0));
        if (dynamic) {
            b.body->setLinearVelocity(velocity);
            b.body->setAngularVelocity(spin);
            b.body->activate(true);
        } else {
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            if (rb.bodyType == BodyType::Kinematic) b.body->setActivationState(DISABLE_DEACTIVATION);
        }
        b.version = t.version();
    }

    void follow(ColliderRecord* r) {
        r->object->setWorldTransform(shapePose(r->collider->transform(), r->build));
        world.updateSingleAabb(r->object.get());
    }

    // Objects moved by code since physics last looked take their new poses.
    void syncFromScene() {
        for (auto& bp : bodies) {
            BodyRecord& b = *bp;
            if (!b.body) continue;
            if (b.childSolids) {
                bool moved = false;
                for (ColliderRecord* r : b.solids) moved |= r->collider && r->collider->transform().version() != r->version;
                if (moved) rebuild(b);
            }
            const Transform& t = b.rb->transform();
            std::uint64_t v = t.version();
            bool kinematic = b.rb->bodyType == BodyType::Kinematic;
            if (v == b.version) continue;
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

    // Dynamic bodies that moved write their poses into their objects.
    void writeBack() {
        for (auto& bp : bodies) {
            BodyRecord& b = *bp;
            if (!b.body || !b.entry.dynamic || !b.body->isActive()) continue;
            btTransform frame = b.objectFrameOf(b.body->getWorldTransform());
            Transform& t = b.rb->transform();
            t.setPositionAndRotation(toVec(frame.getOrigin()), toQuat(frame.getRotation()));
            b.version = t.version();
            if (b.childSolids)
                for (ColliderRecord* r : b.solids)
                    if (r->collider) r->version = r->collider->transform().version();
            for (ColliderRecord* r : b.triggers) follow(r);
        }
    }

    // --- trigger pairs ---

    static TriggerPair makePair(Collider* a, Collider* b) {
        if (b->instanceId() < a->instanceId()) std::swap(a, b);
        TriggerPair p;
        p.a = a;
        p.b = b;
        p.ha = a->handle();
        p.hb = b->handle();
        p.ida = a->instanceId();
        p.idb = b->instanceId();
        return p;
    }

    std::vector<TriggerPair> touchingPairs() {
        std::vector<TriggerPair> now;
        int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
            if (!aabbsOverlap(o0, o1)) continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                if (p.getDistance() > 0) continue;
                Collider* a = colliderAt(o0, p.m_index0);
                Collider* b = colliderAt(o1, p.m_index1);
                if (a && b && a != b) now.push_back(makePair(a, b));
            }
        }
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end(), [](const TriggerPair& x, const TriggerPair& y) { return x.sameAs(y); }),
                  now.end());
        return now;
    }

    TriggerPair* findPair(const TriggerPair& key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key);
        return it != pairs.end() && it->sameAs(key) ? &*it : nullptr;
    }

    static bool alive(Collider* c, Handle h) { return HandleTable::get(h) == c && c->inWorld(); }

    static void sendTo(SceneObject* o, EventKind kind, Collider& other) {
        if (!o || !o->activeInHierarchy() || o->destroyPending()) return;
        for (std::size_t i = 0; i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            if (c->removePending() || !c->isActiveAndEnabled()) continue;
            if (kind == EventKind::Enter) c->onTriggerEnter(other);
            else if (kind == EventKind::Stay) c->onTriggerStay(other);
            else c->onTriggerLeave(other);
        }
    }

    static void send(EventKind kind, Collider& a, SceneObject* carrierA, Collider& b, SceneObject* carrierB) {
        sendTo(&a.object(), kind, b);
        if (carrierA != &a.object()) sendTo(carrierA, kind, b);
        sendTo(&b.object(), kind, a);
        if (carrierB != &b.object()) sendTo(carrierB, kind, a);
    }

    void deliverTriggers() {
        std::vector<TriggerPair> now = touchingPairs();
        std::vector<Event> events;
        std::vector<TriggerPair> next;
        next.reserve(now.size());
        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < now.size()) {
            bool takeOld = j == now.size() || (i < pairs.size() && pairs[i] < now[j]);
            bool takeNew = i == pairs.size() || (j < now.size() && now[j] < pairs[i]);
            if (takeOld) {
                if (pairs[i].entered) events.push_back({EventKind::Leave, pairs[i]});
                ++i;
            } else if (takeNew) {
                next.push_back(now[j]);
                events.push_back({EventKind::Enter, now[j]});
                ++j;
            } else {
                next.push_back(pairs[i]);
                events.push_back({pairs[i].entered ? EventKind::Stay : EventKind::Enter, pairs[i]});
                ++i;
                ++j;
            }
        }
        pairs = std::move(next);
        for (EventKind kind : {EventKind::Leave, EventKind::Enter, EventKind::Stay})
            for (const Event& e : events) {
                if (e.kind != kind) continue;
                if (!alive(e.pair.a, e.pair.ha) || !alive(e.pair.b, e.pair.hb)) continue;
                if (kind != EventKind::Leave) {
                    TriggerPair* p = findPair(e.pair);
                    if (!p) continue;
                    if (kind == EventKind::Enter) {
                        if (p->entered) continue;
                        p->entered = true;
                    } else if (!p->entered) {
                        continue;
                    }
                }
                send(kind, *e.pair.a, carrierOf(e.pair.a->record_), *e.pair.b, carrierOf(e.pair.b->record_));
            }
    }

    // Ends every pair of a collider that leaves the world, with a leave to those still there.
    void endPairsOf(Collider& c, SceneObject* carrier) {
        std::vector<TriggerPair> ended;
        std::erase_if(pairs, [&](const TriggerPair& p) {
            if (p.a != &c && p.b != &c) return false;
            if (p.entered) ended.push_back(p);
            return true;
        });
        for (const TriggerPair& p : ended) {
            Collider* other = p.a == &c ? p.b : p.a;
            Handle otherHandle = p.a == &c ? p.hb : p.ha;
            if (!alive(other, otherHandle)) continue;
            send(EventKind::Leave, c, carrier, *other, carrierOf(other->record_));
        }
    }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() {
    for (WheelSet* w : impl_->wheelSets) w->listedInWorld_ = false;
}

PhysicsWorld& PhysicsWorld::current() { return Engine::current().system<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return toVec(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(Vec3 g) { impl_->world.setGravity(toBt(g)); }

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return;
    auto& m = impl_->matrix;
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
    return static_cast<int>(impl_->records.size() - impl_->dead.size() - impl_->parkedColliders);
}
int PhysicsWorld::triggerPairCount() const { return static_cast<int>(impl_->pairs.size()); }

// ---------------------------------------------------------------- registration

void PhysicsWorld::addCollider(Collider& c) {
    if (c.record_) return;
    Impl& m = *impl_;
    ColliderRecord* r = c.parked_;
    if (r) {
        c.parked_ = nullptr;
        r->parked = false;
        --m.parkedColliders;
    } else {
        r = m.newRecord(c);
    }
    c.record_ = r;
    if (r->owner && m.keepsPlace(*r)) return;
    m.dropFromParkedBody(r);
    r->pending = false;
    m.markPending(r);
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    Impl& m = *impl_;
    SceneObject* carrier = carrierOf(r);
    c.record_ = nullptr;
    c.parked_ = r;
    r->parked = true;
    ++m.parkedColliders;
    // A solid of a parked body waits in its compound for both to come back.
    bool kept = !r->object && r->owner && !r->pending && r->owner->parked;
    if (r->object) {
        m.removeOwnObject(r);
    } else if (r->owner && !r->pending && !kept) {
        // The compound holds its shape until the owner is rebuilt; the record keeps it alive.
        std::erase(r->owner->solids, r);
        m.markDirty(r->owner);
    }
    r->pending = false;
    if (!kept) r->leaveOwner();
    m.endPairsOf(c, carrier);
}

void PhysicsWorld::forgetCollider(Collider& c) {
    ColliderRecord* r = c.parked_;
    if (!r) return;
    Impl& m = *impl_;
    c.parked_ = nullptr;
    r->parked = false;
    --m.parkedColliders;
    m.dropFromParkedBody(r);
    r->collider = nullptr;
    // A parked compound may still point at the shape, and the pending list at the record.
    m.retiredShapes.push_back(std::move(r->build));
    m.dead.push_back(r);
    m.needsFlush = true;
}

void PhysicsWorld::refreshCollider(Collider& c) {
    if (!c.record_) return;
    impl_->unplace(c.record_);
    impl_->markPending(c.record_);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.record_) return;
    Impl& m = *impl_;
    std::unique_ptr<BodyRecord> b;
    if (BodyRecord* parked = rb.parked_) {
        rb.parked_ = nullptr;
        b = std::move(m.parkedBodies[parked->slot]);
        if (parked->slot + 1 != m.parkedBodies.size()) {
            m.parkedBodies[parked->slot] = std::move(m.parkedBodies.back());
            m.parkedBodies[parked->slot]->slot = parked->slot;
        }
        m.parkedBodies.pop_back();
        b->returned = true;
        b->parked = false;
    } else {
        b = std::make_unique<BodyRecord>();
        b->rb = &rb;
        b->dirty = false;
    }
    b->slot = m.bodies.size();
    rb.record_ = b.get();
    m.bodies.push_back(std::move(b));
    m.markDirty(rb.record_);
    // Colliders below it that were built elsewhere now belong to it.
    auto claim = [&](const SceneObject& o, auto& self) -> void {
        for (const auto& component : o.components())
            if (Collider* c = componentAs<Collider>(component.get()); c && c->record_ && m.findOwner(*c) != c->record_->owner)
                refreshCollider(*c);
        for (const auto& child : o.children())
            if (child->activeInHierarchy()) self(*child, self);
    };
    claim(rb.object(), claim);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    Impl& m = *impl_;
    if (b->body) {
        rb.velocity_ = toVec(b->body->getLinearVelocity());
        rb.angularVelocity_ = toVec(b->body->getAngularVelocity());
        if (b->body->isInWorld()) m.world.removeRigidBody(b->body.get());
    }
    rb.record_ = nullptr;
    // When its object goes inactive, solids on that object leave with the body and cannot change
    // hands while away: they stay in its compound and, once both are back, the body takes its
    // place again without being built anew. A body switched off alone leaves them static.
    if (b->childSolids || rb.object().activeInHierarchy()) {
        for (ColliderRecord* r : b->solids) {
            r->leaveOwner();
            m.markPending(r);
        }
        b->solids.clear();
    }
    std::vector<ColliderRecord*> triggers = b->triggers;
    for (ColliderRecord* r : triggers) {
        m.removeOwnObject(r);
        r->owner = nullptr;
        m.markPending(r);
    }
    for (ColliderRecord* r : m.pending)
        if (r->owner == b) r->owner = nullptr;
    std::erase(m.dirtyBodies, b);
    b->dirty = false;
    b->ridesOnWheels = false;
    // Parked with its Bullet body and compound, for when it comes back.
    std::size_t slot = b->slot;
    b->slot = m.parkedBodies.size();
    m.parkedBodies.push_back(std::move(m.bodies[slot]));
    rb.parked_ = b;
    b->parked = true;
    if (slot + 1 != m.bodies.size()) {
        m.bodies[slot] = std::move(m.bodies.back());
        m.bodies[slot]->slot = slot;
    }
    m.bodies.pop_back();
    m.needsFlush = true;
}

void PhysicsWorld::forgetBody(Rigidbody& rb) {
    BodyRecord* b = rb.parked_;
    if (!b) return;
    Impl& m = *impl_;
    rb.parked_ = nullptr;
    for (ColliderRecord* r : b->solids) r->leaveOwner();
    std::size_t slot = b->slot;
    if (b->compound) m.retiredCompounds.push_back(std::move(b->compound));
    if (slot + 1 != m.parkedBodies.size()) {
        m.parkedBodies[slot] = std::move(m.parkedBodies.back());
        m.parkedBodies[slot]->slot = slot;
    }
    m.parkedBodies.pop_back();
}

void PhysicsWorld::refreshBody(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    impl_->markDirty(b);
    // Its own collision objects follow a moving body or stand still: built again to know which.
    std::vector<ColliderRecord*> own = b->triggers;
    for (ColliderRecord* r : impl_->statics)
        if (r->owner == b) own.push_back(r);
    for (ColliderRecord* r : own) {
        impl_->unplace(r);
        impl_->markPending(r);
    }
}

void PhysicsWorld::addWheelSet(WheelSet& w) {
    if (w.listedInWorld_) return;
    w.listedInWorld_ = true;
    impl_->wheelSets.push_back(&w);
}

void PhysicsWorld::removeWheelSet(WheelSet& w) {
    if (!w.listedInWorld_) return;
    w.listedInWorld_ = false;
    std::erase(impl_->wheelSets, &w);
}

void PhysicsWorld::flush() {
    Impl& m = *impl_;
    if (!m.needsFlush) return;
    m.needsFlush = false;
    std::vector<ColliderRecord*> todo;
    todo.swap(m.pending);
    for (ColliderRecord* r : todo) {
        if (!r->pending) continue;
        r->pending = false;
        if (r->collider) m.place(r);
    }
    std::vector<BodyRecord*> dirty;
    dirty.swap(m.dirtyBodies);
    for (BodyRecord* b : dirty)
        if (b->dirty) m.rebuild(*b);
    for (ColliderRecord* r : m.dead) m.freeRecord(r);
    m.dead.clear();
    m.retiredShapes.clear();
    m.retiredCompounds.clear();
    if (m.needsFlush) flush();  // a rebuild found more to do
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::physicsStep(float dt) {
    Impl& m = *impl_;
    flush();
    m.syncFromScene();
    flush();
    std::vector<WheelSet*> wheelSets = m.wheelSets;
    for (WheelSet* w : wheelSets) w->simulate(dt);
    m.broadphase.m_deferedcollide = m.recollide;
    m.world.stepSimulation(dt, 0, dt);
    m.broadphase.m_deferedcollide = false;
    m.recollide = false;
    m.writeBack();
    m.deliverTriggers();
}

void PhysicsWorld::syncTransforms() {
    flush();
    impl_->syncFromScene();
    flush();
}

// ---------------------------------------------------------------- queries

namespace {

// Ray against one shape, in its frame: the distance along the unit direction and the normal.
// Boxes, spheres and capsules are solved exactly; a ray that starts inside one does not hit it.
bool rayBox(const btVector3& o, const btVector3& d, const btVector3& half, float& t, btVector3& n) {
    float near = -BT_LARGE_FLOAT, far = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > near) {
            near = a;
            axis = i;
        }
        far = std::min(far, b);
        if (near > far) return false;
    }
    if (near < 0 || axis < 0) return false;
    t = near;
    n = btVector3(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

bool raySphere(const btVector3& o, const btVector3& d, float r, float& t, btVector3& n) {
    float b = o.dot(d), c = o.length2() - r * r;
    if (c <= 0) return false;
    float disc = b * b - c;
    if (disc < 0 || b > 0) return false;
    t = -b - std::sqrt(disc);
    n = (o + d * t).normalized();
    return true;
}

bool rayCapsule(const btVector3& o, const btVector3& d, int up, float r, float halfHeight, float& t, btVector3& n) {
    auto onSegment = [&](const btVector3& p) {
        btVector3 q = p;
        q[up] = std::clamp(q[up], -halfHeight, halfHeight);
        return q;
    };
    if ((o - onSegment(o)).length2() <= r * r) return false;
    float best = BT_LARGE_FLOAT;
    // The side: a cylinder about the up axis.
    btVector3 oc = o, dc = d;
    oc[up] = 0;
    dc[up] = 0;
    float a = dc.length2();
    if (a > 1e-12f) {
        float b = oc.dot(dc), c = oc.length2() - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
            float s = (-b - std::sqrt(disc)) / a;
            float h = o[up] + d[up] * s;
            if (s >= 0 && h >= -halfHeight && h <= halfHeight) best = s;
        }
    }
    // The caps.
    for (float end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[up] = end;
        float s;
        btVector3 unused;
        if (raySphere(o - centre, d, r, s, unused) && s < best) best = s;
    }
    if (best == BT_LARGE_FLOAT) return false;
    t = best;
    btVector3 p = o + d * t;
    n = (p - onSegment(p)).normalized();
    return true;
}

// A ray through the broadphase: every collider whose box it crosses is tested, nearest kept.
struct RayProbe : btBroadphaseRayCallback {
    QueryAccept accept;
    btVector3 from, dir;
    float best;
    Collider* collider = nullptr;
    btVector3 normal{0, 1, 0};

    RayProbe(const btVector3& f, const btVector3& d, float reach, const QueryFilter& filter)
        : accept{filter}, from(f), dir(d), best(reach) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1.0f / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = reach;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const Entry* e = entryOf(o);
        if (!e || e->terrain || !accept.object(e)) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                Collider* c = colliderAt(o, i);
                if (accept.child(c))
                    test(compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i), o, c);
            }
        } else if (e->collider) {
            test(shape, o->getWorldTransform(), o, e->collider->collider);
        }
        m_lambda_max = best;
        return true;
    }

    void test(const btCollisionShape* shape, const btTransform& pose, btCollisionObject* o, Collider* c) {
        btVector3 lo = pose.invXform(from);
        btVector3 ld = pose.getBasis().transpose() * dir;
        float t = 0;
        btVector3 n;
        bool hit = false;
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                hit = rayBox(lo, ld, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n);
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                hit = raySphere(lo, ld, static_cast<const btSphereShape*>(shape)->getRadius(), t, n);
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                auto* capsule = static_cast<const btCapsuleShape*>(shape);
                hit = rayCapsule(lo, ld, capsule->getUpAxis(), capsule->getRadius(), capsule->getHalfHeight(), t, n);
                break;
            }
            default: {
                btVector3 to = from + dir * best;
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to), o, shape, pose, cb);
                if (cb.hasHit()) {
                    if (cb.m_closestHitFraction * best < best) {
                        best = cb.m_closestHitFraction * best;
                        normal = cb.m_hitNormalWorld;
                        collider = c;
                    }
                }
                return;
            }
        }
        if (hit && t <= best) {
            best = t;
            normal = pose.getBasis() * n;
            collider = c;
        }
    }
};

// Walks one broadphase tree along the ray, nearest hits shortening it. Bullet's own walk allocates
// its stack for every ray in a thread-safe build; this one keeps it.
void walkTree(const btDbvtNode* root, RayProbe& probe, std::vector<const btDbvtNode*>& stack) {
    if (!root) return;
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar enter;
        if (!btRayAabb2(probe.from, probe.m_rayDirectionInverse, probe.m_signs, bounds, enter, 0, probe.m_lambda_max)) continue;
        if (node->isinternal()) {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else {
            probe.process(static_cast<const btBroadphaseProxy*>(node->data));
        }
    }
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    QueryAccept accept;
    Collider* collider = nullptr;
    SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestConvexResultCallback(from, to), accept{f} {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept.object(entryOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        Collider* c = colliderAt(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!accept.child(c)) return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    QueryAccept accept;
    const btCollisionObject* self;
    bool firstOnly;
    std::vector<Collider*> found;
    OverlapCallback(const QueryFilter& f, const btCollisionObject* s, bool first) : accept{f}, self(s), firstOnly(first) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == self || (firstOnly && !found.empty())) return false;
        return accept.object(entryOf(o));
    }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (p.getDistance() > 0) return 0;
        bool selfFirst = w0->getCollisionObject() == self;
        Collider* c = selfFirst ? colliderAt(w1->getCollisionObject(), i1) : colliderAt(w0->getCollisionObject(), i0);
        if (accept.child(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

}  // namespace

namespace {

// The terrains' part of a ray and the hit it makes, after the other colliders' nearest one.
bool finishRay(const std::vector<ColliderRecord*>& terrains, RayProbe& probe, Vec3 origin, Vec3 d, RaycastHit* hit,
               const QueryFilter& filter) {
    Collider* collider = probe.collider;
    float best = probe.best;
    Vec3 normal = toVec(probe.normal);
    QueryAccept accept{filter};
    for (ColliderRecord* r : terrains) {
        if (!accept.object(&r->entry) || !accept.child(r->collider)) continue;
        auto* terrain = static_cast<TerrainCollider*>(r->collider);
        float distance;
        Vec3 n;
        if (terrain->raycastSurface(origin, d, best, distance, n)) {
            best = distance;
            normal = n;
            collider = r->collider;
        }
    }
    if (!collider) return false;
    if (hit) {
        hit->point = origin + d * best;
        hit->normal = glm::length(normal) > 0 ? glm::normalize(normal) : normal;
        hit->distance = best;
        hit->collider = collider;
        hit->rigidbody = bodyOf(collider);
    }
    return true;
}

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const QueryFilter& filter) {
    float length = glm::length(direction);
    if (length < 1e-9f || !(maxDistance > 0)) return false;
    flush();
    Vec3 d = direction / length;
    RayProbe probe(toBt(origin), toBt(d), std::min(maxDistance, Physics::kMaxDistance), filter);
    walkTree(impl_->broadphase.m_sets[0].m_root, probe, impl_->rayStack);
    walkTree(impl_->broadphase.m_sets[1].m_root, probe, impl_->rayStack);
    return finishRay(impl_->terrains, probe, origin, d, hit, filter);
}

void PhysicsWorld::beginRayBatch(Vec3 min, Vec3 max) {
    flush();
    Impl& m = *impl_;
    m.batch.clear();
    btDbvtVolume box = btDbvtVolume::FromMM(toBt(min), toBt(max));
    for (const btDbvt& tree : m.broadphase.m_sets) {
        if (!tree.m_root) continue;
        m.rayStack.clear();
        m.rayStack.push_back(tree.m_root);
        while (!m.rayStack.empty()) {
            const btDbvtNode* node = m.rayStack.back();
            m.rayStack.pop_back();
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                m.rayStack.push_back(node->childs[0]);
                m.rayStack.push_back(node->childs[1]);
            } else {
                m.batch.push_back(static_cast<const btBroadphaseProxy*>(node->data));
            }
        }
    }
}

bool PhysicsWorld::raycastInBatch(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const QueryFilter& filter) {
    float length = glm::length(direction);
    if (length < 1e-9f || !(maxDistance > 0)) return false;
    Vec3 d = direction / length;
    RayProbe probe(toBt(origin), toBt(d), maxDistance, filter);
    for (const btBroadphaseProxy* proxy : impl_->batch) {
        btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar enter;
        if (btRayAabb2(probe.from, probe.m_rayDirectionInverse, probe.m_signs, bounds, enter, 0, probe.m_lambda_max))
            probe.process(proxy);
    }
    return finishRay(impl_->terrains, probe, origin, d, hit, filter);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                              const QueryFilter& filter) {
    float length = glm::length(direction);
    if (length < 1e-9f || !(maxDistance > 0) || !(radius > 0)) return false;
    flush();
    Vec3 d = direction / length;
    float reach = std::min(maxDistance, Physics::kMaxDistance);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + d * reach));
    SweepCallback cb(from.getOrigin(), to.getOrigin(), filter);
    impl_->world.convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = toVec(cb.m_hitPointWorld);
        hit->normal = toVec(cb.m_hitNormalWorld);
        hit->distance = cb.m_closestHitFraction * reach;
        hit->collider = cb.collider;
        hit->rigidbody = bodyOf(cb.collider);
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, const QueryFilter& filter, bool firstOnly) {
    if (!(radius > 0)) return {};
    flush();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb(filter, &probe, firstOnly);
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

// ---------------------------------------------------------------- the game's helpers

SceneObject* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }

const std::string& RaycastHit::tag() const {
    static const std::string none;
    return collider ? collider->object().tag() : none;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, QueryFilter filter) {
    return PhysicsWorld::current().raycast(origin, direction, maxDistance, &hit, filter);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter) {
    return PhysicsWorld::current().raycast(origin, direction, maxDistance, nullptr, filter);
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         QueryFilter filter) {
    return PhysicsWorld::current().sphereCast(origin, radius, direction, maxDistance, &hit, filter);
}

bool Physics::linecast(Vec3 from, Vec3 to, RaycastHit& hit, QueryFilter filter) {
    return PhysicsWorld::current().raycast(from, to - from, glm::length(to - from), &hit, filter);
}

bool Physics::linecast(Vec3 from, Vec3 to, QueryFilter filter) {
    return PhysicsWorld::current().raycast(from, to - from, glm::length(to - from), nullptr, filter);
}

bool Physics::checkSphere(Vec3 center, float radius, QueryFilter filter) {
    return !PhysicsWorld::current().overlapSphere(center, radius, filter, true).empty();
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, QueryFilter filter) {
    return PhysicsWorld::current().overlapSphere(center, radius, filter, false);
}

Vec3 Physics::gravity() { return PhysicsWorld::current().gravity(); }
void Physics::setGravity(Vec3 g) { PhysicsWorld::current().setGravity(g); }
void Physics::ignoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::current().ignoreLayerCollision(a, b, ignore); }
bool Physics::getIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::current().layersCollide(a, b); }
void Physics::syncTransforms() { PhysicsWorld::current().syncTransforms(); }

}  // namespace lintas
