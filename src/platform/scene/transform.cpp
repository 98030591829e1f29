/*
 * Derives an object's world pose from local position, rotation and scale by walking up the parent
 * chain on each query, so no world value is stored here and none can go stale. World setters
 * convert the wanted pose into the parent's space and end in the local setters, which stamp the
 * pose with a new version.
 */
#include "platform/scene/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/scene_object.h"

namespace lintas {
namespace {
// One clock for all transforms: a fresh stamp exceeds every earlier one, whichever object it lands
// on.
std::uint64_t poseClock = 0;
}

void Transform::changed() { ownVersion_ = ++poseClock; }

std::uint64_t Transform::version() const {
    // The largest stamp on the way to the root, so moving a grandparent raises the result here
    // without touching its descendants.
    std::uint64_t v = ownVersion_;
    for (SceneObject* p = owner_.parent(); p; p = p->parent()) v = std::max(v, p->transform().ownVersion_);
    return v;
}

void Transform::setLocalPosition(Vec3 p) { localPosition_ = p; changed(); }
// Renormalised on each set, so that rounding from repeated rotate() calls does not build up.
void Transform::setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); changed(); }
void Transform::setLocalScale(Vec3 s) { localScale_ = s; changed(); }

Mat4 Transform::localToWorld() const {
    // Read right to left: scale, then rotate, then translate.
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    SceneObject* p = owner_.parent();
    return p ? p->transform().localToWorld() * local : local;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    SceneObject* p = owner_.parent();
    return p ? p->transform().transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    SceneObject* p = owner_.parent();
    return p ? p->transform().rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    SceneObject* p = owner_.parent();
    return p ? p->transform().lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    SceneObject* p = owner_.parent();
    return p ? p->transform().transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    SceneObject* p = owner_.parent();
    Vec3 inParent = p ? p->transform().inverseTransformPoint(world) : world;
    Vec3 d = glm::inverse(localRotation_) * (inParent - localPosition_);
    const Vec3& s = localScale_;
    // An axis scaled to 0 has no inverse; it yields 0 instead of infinity or NaN.
    return {s.x != 0 ? d.x / s.x : 0.0f, s.y != 0 ? d.y / s.y : 0.0f, s.z != 0 ? d.z / s.z : 0.0f};
}

void Transform::setPosition(Vec3 p) {
    SceneObject* parent = owner_.parent();
    setLocalPosition(parent ? parent->transform().inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    SceneObject* parent = owner_.parent();
    // Solves parent * local = q for local.
    setLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * q : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::translate(Vec3 d, bool worldSpace) { setPosition(position() + (worldSpace ? d : rotation() * d)); }

void Transform::rotate(Vec3 euler, bool worldSpace) {
    Quat r = math::fromEuler(euler);
    if (worldSpace) setRotation(r * rotation());
    else setLocalRotation(localRotation_ * r);
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = math::angleAxis(degrees, axis);
    // Half a turn about y around the origin takes (1, 0, 0) to (-1, 0, 0).
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) { setRotation(math::lookRotation(target - position(), up)); }

}  // namespace lintas
