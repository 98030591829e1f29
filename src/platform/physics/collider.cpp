/*
 * Ties colliders to the physics world and builds the box, sphere and capsule shapes for Bullet.
 * Enabling adds a collider to the world and disabling removes it, while a changed setting reaches
 * the world through refresh. Each makeShape bakes the scale into the shape and its offset, and the
 * matching shapeKey lists the values that went in, so a new setting read by makeShape must join
 * the key too.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/physics/physics_world.h"
#include "platform/physics/world_records.h"

namespace lintas {

// These are defaulted here because the header only forward-declares btCollisionShape, and deleting
// one through unique_ptr needs the full type.
ShapeBuild::ShapeBuild() = default;
ShapeBuild::ShapeBuild(ShapeBuild&&) noexcept = default;
ShapeBuild& ShapeBuild::operator=(ShapeBuild&&) noexcept = default;
ShapeBuild::~ShapeBuild() = default;

// ---------------------------------------------------------------- Collider

Rigidbody* Collider::attachedRigidbody() const {
    if (!record_) return nullptr;
    // Once the record is no longer pending, its owner settles the answer; no owner means static.
    if (!record_->pending) return record_->owner ? record_->owner->rb : nullptr;
    // While pending, the body is searched for from this object upwards. Bodies not in the world
    // are passed over, so a farther ancestor's body can be the answer.
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (rb->inWorld()) return rb;
    return nullptr;
}

WorldBox Collider::bounds() const {
    WorldBox box;
    // A pending record or one without a shape gives the same zero box at the origin as a collider
    // outside the world.
    if (!record_ || record_->pending || !record_->build.shape) return box;
    btTransform pose = detail::poseOf(transform()) * btTransform(btQuaternion::getIdentity(), detail::toBt(record_->build.offset));
    btVector3 min, max;
    record_->build.shape->getAabb(pose, min, max);
    box.min = detail::toVec(min);
    box.max = detail::toVec(max);
    return box;
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    refresh();
}

void Collider::setCenter(Vec3 c) {
    center = c;
    refresh();
}

void Collider::refresh() {
    // Outside the world there is nothing to update; the new values just stay in the fields.
    if (record_) PhysicsWorld::current().refreshCollider(*this);
}

void Collider::onEnabled() { PhysicsWorld::current().addCollider(*this); }

void Collider::onDisabled() {
    // The world is looked up here, not demanded, so disabling still works when there is no physics
    // world.
    if (auto* world = Engine::current().findSystem<PhysicsWorld>()) world->removeCollider(*this);
}

void Collider::onDestroyed() {
    // Only a collider with a parked record goes on to the world here.
    if (!parked_) return;
    if (auto* world = Engine::current().findSystem<PhysicsWorld>()) world->forgetCollider(*this);
}

void Collider::onLayerChanged() {
    if (record_) PhysicsWorld::current().refileCollider(*this);
}

void Collider::describe(Describe<Collider>& d) { d.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center); }

// ---------------------------------------------------------------- shapes

ShapeBuild BoxCollider::makeShape(Vec3 scale) const {
    ShapeBuild b;
    // Bullet takes half extents. Size (4, 0, 2) at scale 1 gives (2, 0.001, 1): the floor keeps a
    // flat box from having no thickness.
    Vec3 half = glm::max(glm::abs(size) * scale * 0.5f, Vec3(1e-3f));
    b.shape = std::make_unique<btBoxShape>(detail::toBt(half));
    b.offset = center * scale;
    return b;
}

std::optional<ShapeKey> BoxCollider::shapeKey(Vec3 scale) const {
    // The centre belongs in the key because the offset is built from it; the last 0 only fills the
    // array.
    return ShapeKey{scale.x, scale.y, scale.z, center.x, center.y, center.z, size.x, size.y, size.z, 0};
}

void BoxCollider::setSize(Vec3 s) {
    size = s;
    refresh();
}

void BoxCollider::describe(Describe<BoxCollider>& d) { d.inherits<Collider>().field("size", &BoxCollider::size); }

ShapeBuild SphereCollider::makeShape(Vec3 scale) const {
    ShapeBuild b;
    // A sphere cannot be stretched, so radius 0.5 at scale (1, 2, 3) becomes 1.5. The offset below
    // still scales axis by axis.
    float s = std::max({scale.x, scale.y, scale.z});
    b.shape = std::make_unique<btSphereShape>(std::max(std::abs(radius) * s, 1e-3f));
    b.offset = center * scale;
    return b;
}

std::optional<ShapeKey> SphereCollider::shapeKey(Vec3 scale) const {
    return ShapeKey{scale.x, scale.y, scale.z, center.x, center.y, center.z, radius, 0, 0, 0};
}

void SphereCollider::setRadius(float r) {
    radius = r;
    refresh();
}

void SphereCollider::describe(Describe<SphereCollider>& d) { d.inherits<Collider>().field("radius", &SphereCollider::radius); }

ShapeBuild CapsuleCollider::makeShape(Vec3 scale) const {
    ShapeBuild b;
    // A direction outside 0..2 is clamped, which also keeps the scale index in range.
    int axis = std::clamp(direction, 0, 2);
    float along = scale[axis];
    float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
    float r = std::max(std::abs(radius) * across, 1e-3f);
    // Bullet wants the length between the cap centres. Height 2 with radius 0.5 leaves 1; height
    // 0.8 would leave -0.2, so it becomes 0 and the capsule is a ball of radius 0.5.
    float cylinder = std::max(std::abs(height) * along - 2 * r, 0.0f);
    if (axis == 0) b.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (axis == 2) b.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    else b.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    b.offset = center * scale;
    return b;
}

std::optional<ShapeKey> CapsuleCollider::shapeKey(Vec3 scale) const {
    return ShapeKey{scale.x, scale.y, scale.z, center.x, center.y, center.z, radius, height, static_cast<float>(direction), 0};
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.inherits<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

}  // namespace lintas
