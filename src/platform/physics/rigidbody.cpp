/*
 * Ties a body component's settings and velocities to the Bullet body that the physics world builds
 * for it. Changes to motion go through built(), which flushes pending work first, while getters
 * use live(), which builds nothing, and fall back on stored values. Settings that shape the body
 * are stored and passed on by refresh(). Enabling and disabling move the component in and out of
 * the world, and destruction gives up a body kept for a return.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_records.h"

namespace lintas {
using detail::toBt;
using detail::toVec;

namespace {
// The Bullet body, once built; it keeps its velocities while its shape is rebuilt.
btRigidBody* live(detail::BodyRecord* r) { return r && r->body ? r->body.get() : nullptr; }
}  // namespace

// The Bullet body for a change made now: a body that joined since the last flush is built first.
btRigidBody* Rigidbody::built() {
    // A dirty record is flushed too, so the change lands on the body as rebuilt and not on one
    // still waiting for it.
    if (record_ && (!record_->body || record_->dirty)) PhysicsWorld::current().flush();
    return live(record_);
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = live(record_)) return toVec(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    // Stored even without a body, since velocity() answers from here until one exists.
    velocity_ = v;
    if (btRigidBody* b = built(); b && bodyType == BodyType::Dynamic) {
        b->setLinearVelocity(toBt(v));
        // Setting zero does not wake a sleeping body, so code may do it every frame at no cost to
        // the simulation.
        if (glm::dot(v, v) > 0) b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = live(record_)) return toVec(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (btRigidBody* b = built(); b && bodyType == BodyType::Dynamic) {
        b->setAngularVelocity(toBt(w));
        if (glm::dot(w, w) > 0) b->activate(true);
    }
}

float Rigidbody::speed() const { return glm::length(velocity()); }

Vec3 Rigidbody::pointVelocity(Vec3 p) const {
    // Despite its name, the Bullet call takes an offset from the centre of mass in world axes.
    if (btRigidBody* b = live(record_)) return toVec(b->getVelocityInLocalPoint(toBt(p) - b->getCenterOfMassPosition()));
    // Same sum by hand: a spin of (0, 2, 0) at an offset of (3, 0, 0) adds (0, 0, -6) to the
    // linear velocity.
    return velocity_ + glm::cross(angularVelocity_, p - worldCenterOfMass());
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = live(record_)) return toVec(b->getCenterOfMassPosition());
    return transform().transformPoint(centerOfMass);
}

// The transform is set first, so the pose holds even when there is no body yet. The velocities are
// cleared before the sync, because the sync moves a dynamic body without stopping it.
void Rigidbody::teleport(Vec3 position, Quat rotation) {
    transform().setPositionAndRotation(position, rotation);
    velocity_ = angularVelocity_ = Vec3(0);
    btRigidBody* b = built();
    if (!b) return;
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet keeps a second pair of velocities for interpolation, which would otherwise still hold
    // the old motion.
    b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
    // The new pose reaches the world now, for queries before the next step.
    PhysicsWorld::current().syncTransforms();
}

// Force and Acceleration add up until the step spreads them over its time; the other two change
// the velocity at once. On 1000 kg, 500 as a Force over 0.02 s gives 0.01 m/s, and as an Impulse
// 0.5 m/s.
void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    btRigidBody* b = built();
    if (!b || bodyType != BodyType::Dynamic) return;
    b->activate(true);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(toBt(force)); break;
        case ForceMode::Acceleration: b->applyCentralForce(toBt(force * mass)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(toBt(force)); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + toBt(force)); break;
    }
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 point, ForceMode mode) {
    btRigidBody* b = built();
    if (!b || bodyType != BodyType::Dynamic) return;
    b->activate(true);
    // The lever arm, in world axes. A force whose line misses the centre of mass also turns the
    // body.
    btVector3 rel = toBt(point) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b->applyForce(toBt(force), rel); break;
        case ForceMode::Acceleration: b->applyForce(toBt(force * mass), rel); break;
        case ForceMode::Impulse: b->applyImpulse(toBt(force), rel); break;
        // Scaled by mass because Bullet divides by it: 3 m/s on 1000 kg becomes an impulse of
        // 3000, while the spin still depends on the inertia.
        case ForceMode::VelocityChange: b->applyImpulse(toBt(force * mass), rel); break;
    }
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* b = built();
    if (!b || bodyType != BodyType::Dynamic) return;
    b->activate(true);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(toBt(torque)); break;
        // Torque is inertia times angular acceleration, and Bullet stores the inverse inertia, so
        // it is inverted back.
        case ForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * toBt(torque)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(toBt(torque)); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + toBt(torque)); break;
    }
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = built(); b && isMoving()) b->activate(true);
}

void Rigidbody::sleep() {
    btRigidBody* b = built();
    if (!b || bodyType != BodyType::Dynamic) return;
    // Zeroed first, so the body does not resume its old motion when something wakes it.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::isSleeping() const {
    btRigidBody* b = live(record_);
    return b && bodyType == BodyType::Dynamic && !b->isActive();
}

void Rigidbody::setBodyType(BodyType type) {
    if (bodyType == type) return;
    bodyType = type;
    refresh();
}

// Infinity and NaN are refused, as is 0, while exactly 1e9 passes. It takes a reference because
// describe() also uses it as the check for the scene field.
bool Rigidbody::validMass(const float& kilograms) { return std::isfinite(kilograms) && kilograms > 0 && kilograms <= kMaxMass; }

void Rigidbody::setMass(float kilograms) {
    if (!validMass(kilograms)) {
        log::warning("A mass of " + std::to_string(kilograms) + " kg for '" + name() + "' is refused: a body weighs more than 0 and at most 1e9 kg");
        // The previous mass stays in force.
        return;
    }
    mass = kilograms;
    refresh();
}

void Rigidbody::setFreezeRotation(bool freeze) {
    freezeRotation = freeze;
    // The angular factor can change on a live body, so no refresh is needed; 0 cancels the effect
    // of torques.
    if (btRigidBody* b = live(record_)) b->setAngularFactor(freeze ? 0.0f : 1.0f);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity = use;
    refresh();
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    centerOfMass = local;
    refresh();
}

void Rigidbody::refresh() {
    if (record_) PhysicsWorld::current().refreshBody(*this);
}

void Rigidbody::onEnabled() { PhysicsWorld::current().addBody(*this); }

void Rigidbody::onDisabled() {
    // Looks the world up without creating one, since this can run while the engine is shutting
    // down.
    if (auto* world = Engine::current().findSystem<PhysicsWorld>()) world->removeBody(*this);
}

void Rigidbody::onDestroyed() {
    // Null here means no Bullet body was kept, so there is nothing to give up.
    if (!parked_) return;
    if (auto* world = Engine::current().findSystem<PhysicsWorld>()) world->forgetBody(*this);
}

void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.field("bodyType", &Rigidbody::bodyType)
        .field("mass", &Rigidbody::mass, &Rigidbody::validMass, "a mass above 0 and at most 1e9 kg")
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .op("WakeUp", &Rigidbody::WakeUp)
        .op("Sleep", &Rigidbody::Sleep);
}

}  // namespace lintas
