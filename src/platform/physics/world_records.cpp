// Collider and body records: every enabled collider has one, built at the next flush (before a step
// or a query) as a child of its body's compound, or as its own collision object (static colliders,
// terrains and trigger volumes). A collider or body that leaves is parked with its Bullet side.

#include <algorithm>

#include "platform/physics/wheel_set.h"
#include "platform/physics/world_impl.h"

namespace lintas {
using namespace detail;

// ---------------------------------------------------------------- the records

ColliderRecord* PhysicsWorld::Impl::newRecord(Collider& c) {
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    r->slot = records.size();
    records.push_back(std::move(r));
    return records.back().get();
}

void PhysicsWorld::Impl::freeRecord(ColliderRecord* r) {
    swapRemove(records, r->slot, &ColliderRecord::slot);
}

void PhysicsWorld::Impl::markPending(ColliderRecord* r) {
    if (r->pending) return;
    r->pending = true;
    pending.push_back(r);
    needsFlush = true;
}

void PhysicsWorld::Impl::markDirty(BodyRecord* b) {
    needsFlush = true;
    if (b->dirty) return;
    b->dirty = true;
    dirtyBodies.push_back(b);
}

BodyRecord* PhysicsWorld::Impl::findOwner(const Collider& c) {
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (const auto& component : o->components())
            if (Rigidbody* rb = componentAs<Rigidbody>(component.get()); rb && rb->record_) return rb->record_;
    return nullptr;
}

void PhysicsWorld::Impl::removeOwnObject(ColliderRecord* r) {
    if (!r->object) return;
    world.removeCollisionObject(r->object.get());
    std::vector<ColliderRecord*>& list = r->entry.moving && r->owner ? r->owner->triggers : statics;
    if (r->listSlot < list.size() && list[r->listSlot] == r) swapRemove(list, r->listSlot, &ColliderRecord::listSlot);
    if (r->entry.terrain) std::erase(terrains, r);
    r->object.reset();
}

bool PhysicsWorld::Impl::keepsPlace(ColliderRecord& r) {
    if (r.owner->parked) return false;
    std::optional<ShapeKey> key = r.collider->shapeKey(glm::abs(r.collider->transform().lossyScale()));
    if (!r.build.shape || !key || r.build.key != key) return false;
    markDirty(r.owner);
    return true;
}

void PhysicsWorld::Impl::dropFromParkedBody(ColliderRecord* r) {
    if (!r->owner || r->object) return;
    std::erase(r->owner->solids, r);
    if (!r->owner->parked) markDirty(r->owner);
    r->leaveOwner();
}

void PhysicsWorld::Impl::unplace(ColliderRecord* r) {
    if (r->pending) return;
    if (r->object) {
        removeOwnObject(r);
    } else if (r->owner) {
        std::erase(r->owner->solids, r);
        markDirty(r->owner);
    }
    r->leaveOwner();
}

void PhysicsWorld::Impl::place(ColliderRecord* r) {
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

void PhysicsWorld::Impl::file(ColliderRecord* r) {
    if (r->layer >= 0 || r->collider->isTerrain()) return;  // rays meet terrains on their own path
    r->layer = layerOf(&r->collider->object());
    auto& list = byLayer[static_cast<std::size_t>(r->layer)];
    r->layerSlot = list.size();
    list.push_back(r);
}

void PhysicsWorld::Impl::unfile(ColliderRecord* r) {
    if (r->layer < 0) return;
    swapRemove(byLayer[static_cast<std::size_t>(r->layer)], r->layerSlot, &ColliderRecord::layerSlot);
    r->layer = -1;
}

// ---------------------------------------------------------------- joining and leaving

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
    m.file(r);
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
    m.unfile(r);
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

void PhysicsWorld::refileCollider(Collider& c) {
    if (!c.record_) return;
    impl_->unfile(c.record_);
    impl_->file(c.record_);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.record_) return;
    Impl& m = *impl_;
    std::unique_ptr<BodyRecord> b;
    if (BodyRecord* parked = rb.parked_) {
        rb.parked_ = nullptr;
        b = std::move(m.parkedBodies[parked->slot]);
        swapRemove(m.parkedBodies, parked->slot, &BodyRecord::slot);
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
    // Colliders below it that were built elsewhere now belong to it; those that came back from
    // parking with it are its already.
    auto claim = [&](const SceneObject& o, auto& self) -> void {
        for (const auto& component : o.components())
            if (Collider* c = componentAs<Collider>(component.get());
                c && c->record_ && c->record_->owner != rb.record_ && m.findOwner(*c) != c->record_->owner)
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
    swapRemove(m.bodies, slot, &BodyRecord::slot);
    m.needsFlush = true;
}

void PhysicsWorld::forgetBody(Rigidbody& rb) {
    BodyRecord* b = rb.parked_;
    if (!b) return;
    Impl& m = *impl_;
    rb.parked_ = nullptr;
    for (ColliderRecord* r : b->solids) r->leaveOwner();
    if (b->compound) m.retiredCompounds.push_back(std::move(b->compound));
    swapRemove(m.parkedBodies, b->slot, &BodyRecord::slot);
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

}  // namespace lintas
