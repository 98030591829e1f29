/*
 * Runs a vehicle's wheels as a Bullet raycast vehicle. Each physics step goes through simulate: it
 * rebuilds the Bullet vehicle if that is stale, lets the driver set torques, copies the wheel
 * settings into Bullet, casts the rays and applies the wheel forces, then writes the results back
 * to the WheelColliders. holdWithBrakes works on the contacts that update has just found. Late in
 * the frame the meshes are posed from the same results. A dirty flag and the body record's serial
 * tell when the Bullet vehicle, which points straight at the chassis, must be built again.
 */
#include "platform/physics/wheel_set.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/physics/world_records.h"
#include "platform/render/render_system.h"

namespace lintas {
using detail::toBt;
using detail::toVec;

namespace detail {

// Bullet's raycast vehicle over the set's wheels, casting its rays through the world's queries (so
// terrain rays walk only the cells under them).
struct WheelSimulation : btVehicleRaycaster {
    PhysicsWorld* world = nullptr;
    // The body record's serial at the last build; a different one means the chassis pointer inside
    // vehicle may be stale.
    std::uint64_t serial = 0;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    // Wheels that were null at the build are left out, so an index here can differ from the one in
    // WheelSet::wheels.
    std::vector<Ref<WheelCollider>> built;  // wheel i of the vehicle
    QueryFilter filter;
    bool dirty = true;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Vec3 f = toVec(from), t = toVec(to);
        float length = glm::length(t - f);
        RaycastHit hit;
        // Needs the batch that simulate opens around all the rays before it updates the vehicle.
        if (!world->raycastInBatch(f, t - f, length, &hit, filter)) return nullptr;
        result.m_hitPointInWorld = toBt(hit.point);
        result.m_hitNormalInWorld = toBt(hit.normal);
        // Bullet wants the hit as a fraction of the ray: 0.35 m along a 0.7 m ray is 0.5. The
        // returned pointer serves it only as a sign that something was hit.
        result.m_distFraction = hit.distance / length;
        return hit.collider;
    }
};

}  // namespace detail

WheelSet::WheelSet() : sim_(std::make_unique<detail::WheelSimulation>()) {}
WheelSet::~WheelSet() = default;

Rigidbody* WheelSet::body() const {
    // The lookup is kept until the body goes away or refresh clears it, so a set moved under
    // another body needs a refresh.
    if (Rigidbody* rb = body_.get()) return rb;
    body_ = object().getComponentInParent<Rigidbody>();
    return body_.get();
}

int WheelSet::groundedCount() const {
    int n = 0;
    for (const Ref<WheelCollider>& w : wheels)
        if (w && w->isGrounded()) ++n;
    return n;
}

float WheelSet::forwardSpeed() const {
    Rigidbody* rb = body();
    return rb ? glm::dot(rb->velocity(), rb->transform().forward()) : 0.0f;
}

bool WheelSet::isFront(const WheelCollider& w) const {
    // Once built, the answer is the side measured then; before that it is measured from the
    // wheel's present position. A wheel exactly at the centre counts as rear.
    if (w.place_ != 0) return w.place_ > 0;
    Rigidbody* rb = body();
    const Transform& frame = rb ? rb->transform() : transform();
    return frame.inverseTransformPoint(w.transform().position()).z > 0;
}

bool WheelSet::isDriven(const WheelCollider& w, DriveWheels drive) const {
    // Comparing the two truths covers both axles: for Rear the left side is false, which matches
    // the wheels that are not in front.
    return drive == DriveWheels::All || (drive == DriveWheels::Front) == isFront(w);
}

WheelDriver* WheelSet::findDriver() {
    // The raw driver_ pointer is trusted only while its owner is alive and enabled. A driver in
    // use therefore keeps the wheels even if an earlier component is enabled later.
    if (driverOwner_ && driverOwner_->isActiveAndEnabled()) return driver_;
    driverOwner_ = nullptr;
    driver_ = nullptr;
    for (const auto& c : object().components())
        if (auto* d = dynamic_cast<WheelDriver*>(c.get()); d && c->isActiveAndEnabled()) {
            driverOwner_ = c.get();
            driver_ = d;
            break;
        }
    return driver_;
}

void WheelSet::refresh() {
    sim_->dirty = true;
    body_ = nullptr;
    // With the side forgotten, isFront measures live until the next build.
    for (const Ref<WheelCollider>& w : wheels)
        if (w) w->place_ = 0;
}

void WheelSet::onEnabled() {
    sim_->world = &PhysicsWorld::current();
    refresh();
    sim_->world->addWheelSet(*this);
}

void WheelSet::onDisabled() {
    if (auto* world = Engine::current().findSystem<PhysicsWorld>()) world->removeWheelSet(*this);
    // Left set, this flag would make nearCallback go on ignoring the terrain under a chassis that
    // no wheels carry any more.
    if (Rigidbody* rb = body(); rb && rb->record_) rb->record_->ridesOnWheels = false;
    sim_->vehicle.reset();
    for (const Ref<WheelCollider>& w : wheels)
        if (w) w->grounded_ = false;
}

void WheelSet::simulate(float dt) {
    detail::WheelSimulation& s = *sim_;
    Rigidbody* rb = body();
    detail::BodyRecord* record = rb ? rb->record_ : nullptr;
    // A positive dt matters further down too, where the wheel speed is divided by it.
    if (!record || !record->body || rb->bodyType != BodyType::Dynamic || dt <= 0) return;
    btRigidBody* chassis = record->body.get();

    if (!s.vehicle || s.dirty || s.serial != record->serial) {
        s.dirty = false;
        s.serial = record->serial;
        s.vehicle = std::make_unique<btRaycastVehicle>(s.tuning, chassis, &s);
        // Axis numbers for right, up and forward: x, y and z.
        s.vehicle->setCoordinateSystem(0, 1, 2);
        s.built.clear();
        // Bullet places wheels relative to the centre of mass, which need not be the object's
        // origin.
        btTransform toChassis = chassis->getCenterOfMassTransform().inverse();
        Vec3 origin = rb->transform().position();
        reach_ = 0;
        for (const Ref<WheelCollider>& w : wheels) {
            if (!w) continue;
            // The furthest any wheel can get from the body's origin: 1.5 m away with 0.3 travel
            // and 0.4 radius gives 2.2. meshesMayBeSeen uses it as the vehicle's size.
            reach_ = std::max(reach_, glm::distance(w->transform().position(), origin) + w->suspensionDistance + w->radius);
            w->place_ = 0;  // measured afresh
            w->place_ = isFront(*w) ? 1 : -1;
            s.vehicle->addWheel(toChassis * toBt(w->transform().position()), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                w->suspensionDistance, w->radius, s.tuning, isFront(*w));
            s.built.push_back(w);
        }
        s.filter = QueryFilter(sim_->world->collisionMask(rb->object().layer()), rb, false);
        // Bullet does not move a sleeping body, and wheel impulses would not wake it, so a parked
        // vehicle would ignore its throttle.
        chassis->setActivationState(DISABLE_DEACTIVATION);
    }

    // Runs after the build, so isFront answers from fresh sides, and before the copy below, so the
    // new torques act in this same step.
    if (WheelDriver* d = findDriver()) d->driveWheels(*this, dt);

    float chassisMass = chassis->getInvMass() > 0 ? 1.0f / chassis->getInvMass() : 1.0f;
    for (int i = 0; i < s.vehicle->getNumWheels(); ++i) {
        WheelCollider* w = s.built[static_cast<std::size_t>(i)].get();
        btWheelInfo& info = s.vehicle->getWheelInfo(i);
        // A wheel that vanished since the build keeps its slot, so the indexes still match, but
        // neither drives nor brakes.
        if (!w) {
            info.m_engineForce = 0;
            info.m_brake = 0;
            continue;
        }
        float radius = std::max(w->radius, 0.01f);
        info.m_wheelsRadius = radius;
        info.m_suspensionRestLength1 = std::max(w->suspensionDistance, 0.0f);
        info.m_maxSuspensionTravelCm = info.m_suspensionRestLength1 * 100;
        // Bullet's suspension works per kilogram of chassis.
        info.m_suspensionStiffness = w->suspensionSpring / chassisMass;
        // Both directions of travel get the same damping: 4500 on a 1500 kg chassis becomes 3.
        info.m_wheelsDampingCompression = w->suspensionDamper / chassisMass;
        info.m_wheelsDampingRelaxation = w->suspensionDamper / chassisMass;
        // High enough to lift Bullet's own cap, leaving the spring and damper to decide the force.
        info.m_maxSuspensionForce = 1e9f;
        info.m_frictionSlip = w->friction;
        info.m_rollInfluence = w->rollInfluence;
        info.m_steering = w->steerAngle * math::kDegToRad;
        float brake = std::max(w->brakeTorque, 0.0f);
        // Bullet drops a wheel's brake while it drives, so a braking wheel does not drive.
        info.m_engineForce = brake > 0 ? 0 : w->motorTorque / radius;
        // Bullet reads this as the largest impulse for one step, hence dt: 6000 Nm at radius 0.4
        // is 15000 N, or 300 N·s over 0.02 s. The rolling resistance uses the load found in the
        // previous step.
        info.m_brake = (brake / radius + w->rollingResistance * w->load_) * dt;
    }

    // Every wheel's ray lies in one box around the chassis: its colliders are found once.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    const btTransform& frame = chassis->getCenterOfMassTransform();
    for (int i = 0; i < s.vehicle->getNumWheels(); ++i) {
        const btWheelInfo& info = s.vehicle->getWheelInfo(i);
        btVector3 top = frame(info.m_chassisConnectionPointCS);
        // The ray runs the full travel plus the radius, the same length Bullet casts, so the box
        // covers it.
        btVector3 bottom = top + frame.getBasis() * info.m_wheelDirectionCS * (info.m_suspensionRestLength1 + info.m_wheelsRadius);
        lo.setMin(top);
        lo.setMin(bottom);
        hi.setMax(top);
        hi.setMax(bottom);
    }
    s.world->beginRayBatch(toVec(lo), toVec(hi), s.filter);
    s.vehicle->updateVehicle(dt);
    // Must follow the update, which finds the contacts and applies the tyre impulses to the
    // velocity read here.
    holdWithBrakes(dt);
    int grounded = 0;
    for (int i = 0; i < s.vehicle->getNumWheels(); ++i) grounded += s.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    // The last test keeps a set without wheels from passing as 0 of 0 grounded.
    record->ridesOnWheels = liftChassis && grounded == s.vehicle->getNumWheels() && grounded > 0;

    for (int i = 0; i < s.vehicle->getNumWheels(); ++i) {
        WheelCollider* w = s.built[static_cast<std::size_t>(i)].get();
        if (!w) continue;
        const btWheelInfo& info = s.vehicle->getWheelInfo(i);
        w->grounded_ = info.m_raycastInfo.m_isInContact;
        w->compression_ = w->grounded_ ? info.m_suspensionRestLength1 - info.m_raycastInfo.m_suspensionLength : 0.0f;
        w->load_ = w->grounded_ ? info.m_wheelsSuspensionForce : 0.0f;
        w->contactPoint_ = toVec(info.m_raycastInfo.m_contactPointWS);
        w->contactNormal_ = toVec(info.m_raycastInfo.m_contactNormalWS);
        w->rotation_ = info.m_rotation;
        // Radians in this step to turns per minute: 0.4 rad in 0.02 s is 20 rad/s, about 191 rpm.
        w->rpm_ = info.m_deltaRotation / dt * 60.0f / (2 * math::kPi);
    }
}

// Bullet shares a brake's stopping impulse among all the wheels on the ground, so braked wheels
// alone let a vehicle creep down a grade. When the brakes could hold the chassis against its
// forward motion and the pull of gravity over the coming step, they hold it, as tyres at rest do.
void WheelSet::holdWithBrakes(float dt) {
    detail::WheelSimulation& s = *sim_;
    btRigidBody* chassis = s.vehicle->getRigidBody();
    if (chassis->getInvMass() <= 0) return;
    float capacity = 0;
    for (int i = 0; i < s.vehicle->getNumWheels(); ++i) {
        const btWheelInfo& info = s.vehicle->getWheelInfo(i);
        // One wheel under power is enough to leave the chassis free to move off.
        if (info.m_engineForce != 0) return;
        if (info.m_raycastInfo.m_isInContact) capacity += info.m_brake;
    }
    btVector3 forward = chassis->getWorldTransform().getBasis().getColumn(2);
    // Forward speed as it would be once the coming step has added gravity.
    float along = forward.dot(chassis->getLinearVelocity() + chassis->getGravity() * dt);
    float mass = 1.0f / chassis->getInvMass();
    // At 0.1 m/s a 1500 kg chassis needs 150 N·s, well within four wheels at 300 each. Faster
    // motion is left to Bullet's ordinary braking.
    if (std::abs(along) > kHoldSpeed || std::abs(along) * mass > capacity) return;
    // At rest on a grade pulling back at 1 m/s², a 0.02 s step gives -0.02 m/s; the impulse adds
    // 0.02 and gravity then takes it away again. Sideways motion is untouched.
    chassis->applyCentralImpulse(-forward * (along * mass));
}

void WheelSet::onLateFrame() {
    if (!meshes.empty() && meshesMayBeSeen()) placeMeshes();
}

bool WheelSet::meshesMayBeSeen() {
    Rigidbody* rb = body();
    // Before the first build there is no size to test, so the meshes are placed regardless.
    if (!rb || reach_ <= 0) return true;
    auto* render = Engine::current().findSystem<RenderSystem>();
    return !render || render->mayBeSeen({rb->transform().position(), Vec3(reach_)});
}

void WheelSet::placeMeshes() {
    Rigidbody* rb = body();
    if (!rb) return;
    SceneObject& carrier = rb->object();
    // Meshes and wheels right under the body are placed in its frame, without the walk up and down
    // the tree that world poses take.
    float scaleUp = carrier.transform().localScale().y;
    std::size_t n = std::min(meshes.size(), wheels.size());
    if (meshBase_.size() != n) {
        meshBase_.assign(n, Quat(1, 0, 0, 0));
        // No real rotation equals a zero quaternion, so the first pass below takes each mesh's own
        // rotation as its base.
        meshWritten_.assign(n, Quat(0, 0, 0, 0));
    }
    for (std::size_t i = 0; i < n; ++i) {
        SceneObject* mesh = meshes[i].get();
        WheelCollider* w = wheels[i].get();
        if (!mesh || !w) continue;
        Transform& t = mesh->transform();
        // Another component (camber) set the mesh's rotation: that is the pose to steer and spin.
        if (t.localRotation() != meshWritten_[i]) meshBase_[i] = t.localRotation();
        float hang = std::max(w->suspensionDistance - w->compression(), 0.0f);
        // The hang is in world metres, so the local path divides by the carrier's scale: 0.2 m
        // under a scale of 2 is 0.1.
        if (scaleUp != 0 && mesh->parent() == &carrier && w->object().parent() == &carrier)
            t.setLocalPosition(w->transform().localPosition() - math::kUp * (hang / scaleUp));
        else
            t.setPosition(w->transform().position() - rb->transform().up() * hang);
        Quat steer = math::angleAxis(w->steerAngle, math::kUp);
        Quat spin = glm::angleAxis(w->rotation(), math::kRight);
        // Read from the right: the tyre spins about its own axle, then takes its base pose, then
        // the whole turns about the up axis.
        t.setLocalRotation(steer * meshBase_[i] * spin);
        // Read back, so next frame compares with what the transform really holds; a mismatch would
        // take this spin into the base and add it again.
        meshWritten_[i] = t.localRotation();
    }
}

void WheelSet::describe(Describe<WheelSet>& d) {
    d.field("wheels", &WheelSet::wheels).field("meshes", &WheelSet::meshes).field("liftChassis", &WheelSet::liftChassis);
}

void WheelCollider::describe(Describe<WheelCollider>& d) {
    d.field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .field("suspensionDamper", &WheelCollider::suspensionDamper)
        .field("friction", &WheelCollider::friction)
        .field("rollInfluence", &WheelCollider::rollInfluence)
        .field("rollingResistance", &WheelCollider::rollingResistance)
        .field("steerAngle", &WheelCollider::steerAngle)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque);
}

}  // namespace lintas
