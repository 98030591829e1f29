#pragma once
// What the physics world keeps for each collider and body on the Bullet side, the conversions
// between our maths and Bullet's, and the small helpers every part of the world uses on records.
// Only the physics folder's own sources include this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"

namespace lintas::detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }
inline btTransform poseOf(const Transform& t) { return toBt(t.position(), t.rotation()); }

struct BodyRecord;
struct ColliderRecord;

// The component as a T, or nullptr; also nullptr once it is being removed.
template <typename T>
T* componentAs(Component* c) {
    T* t = componentCast<T>(c);
    return t && !c->removePending() ? t : nullptr;
}

// What every collision object of ours points at (its user pointer).
struct Entry {
    ColliderRecord* collider = nullptr;  // a collider's own object; nullptr for a body's compound
    BodyRecord* body = nullptr;          // the body it belongs to, if any
    SceneObject* layerObject = nullptr;  // whose layer it is on
    bool trigger = false;
    bool moving = false;   // part of a dynamic or kinematic body
    bool dynamic = false;  // a dynamic body's compound
    bool terrain = false;
};

inline Entry* entryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }

struct ColliderRecord {
    Collider* collider = nullptr;  // nullptr once the collider left; freed at the next flush
    BodyRecord* owner = nullptr;   // the body it belongs to
    ShapeBuild build;
    std::unique_ptr<btCollisionObject> object;  // its own object: static, terrain or trigger
    Entry entry;
    int child = -1;            // its index in the owner's compound
    bool pending = true;       // waiting to be built
    bool parked = false;       // its collider is out of the world; the record keeps its shape
    std::uint64_t version = 0; // of its object's transform when placed
    Vec3 scale{1, 1, 1};
    std::size_t slot = 0;      // in the world's record list
    std::size_t listSlot = 0;  // in the static list or its owner's trigger list
    int layer = -1;            // the layer it is filed under while in the world; -1: not filed
    std::size_t layerSlot = 0; // in that layer's list

    void leaveOwner() {  // belongs to no body and no compound any more
        owner = nullptr;
        child = -1;
    }
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solids;    // compound child i is solids[i]
    std::vector<ColliderRecord*> triggers;  // own objects that follow the body
    Entry entry;
    btTransform centerOfMass = btTransform::getIdentity();  // in the object's frame
    std::uint64_t version = 0;  // of its object's transform when physics last read or wrote it
    std::uint64_t serial = 0;   // never reused, so a wheel set can tell a rebuilt body apart
    bool dirty = true;
    bool childSolids = false;   // some solid sits on another object than the body's
    bool ridesOnWheels = false; // its wheel set holds it up: no contact with terrain meanwhile
    bool returned = false;      // back from parking: the body takes the component's velocities
    bool parked = false;        // out of the world, kept for its component's return
    std::vector<std::uint64_t> compoundShapes;  // serials of the compound's child shapes, in order
    Vec3 builtScale{0.0f};      // the object's scale, centre of mass, mass and inertia at the last build
    Vec3 builtCenter{0.0f};
    float builtMass = -1;
    btVector3 builtInertia{0, 0, 0};
    std::size_t slot = 0;

    btTransform objectFrameOf(const btTransform& comFrame) const { return comFrame * centerOfMass.inverse(); }
};

// Takes list[slot] out by moving the last element into its place; that one learns its new slot.
template <typename Owner, typename Record>
void swapRemove(std::vector<Owner>& list, std::size_t slot, std::size_t Record::*slotOf) {
    if (slot + 1 != list.size()) {
        list[slot] = std::move(list.back());
        (*list[slot]).*slotOf = slot;
    }
    list.pop_back();
}

// The collider behind a collision object: its own, or the compound's child `index`.
inline Collider* colliderAt(const btCollisionObject* o, int index) {
    const Entry* e = entryOf(o);
    if (!e) return nullptr;
    if (e->collider) return e->collider->collider;
    if (e->body && index >= 0 && index < static_cast<int>(e->body->solids.size()))
        return e->body->solids[static_cast<std::size_t>(index)]->collider;
    return nullptr;
}

inline btTransform shapePose(const Transform& t, const ShapeBuild& b) {
    return poseOf(t) * btTransform(btQuaternion::getIdentity(), toBt(b.offset));
}

// The object of the body a collider belongs to, or nullptr.
inline SceneObject* carrierOf(const ColliderRecord* r) { return r && r->owner ? &r->owner->rb->object() : nullptr; }

}  // namespace lintas::detail
