// A body's Bullet side, built at a flush: its solids as one compound (kept when the same shapes come
// back in the same order), its mass and inertia, and the Bullet body with its flags and velocities.

#include <algorithm>
#include <cmath>

#include "platform/physics/world_impl.h"

namespace lintas {
using namespace detail;

void PhysicsWorld::Impl::rebuild(BodyRecord& b) {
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

}  // namespace lintas
