/*
 * Moves a car kinematically over a locally flat patch of ground in place of wheel and body
 * simulation. enter measures the wheels, springs and engine once and stores the figures that step
 * then uses to update speed, turn, tilt and height. The ground is remembered as a point and a
 * normal, refreshed by an occasional ray and extended as a plane in between. leave turns the
 * stored speed and turn back into body velocities; step is meant to run only between the two.
 */
#include "traffic/far_drive.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace lintas {

namespace {

constexpr int kWheelsOnGround = 3;
constexpr float kGroundAbove = 2;   // the ground ray starts this far over the body's origin
constexpr float kGroundReach = 6;

Vec3 level(Vec3 v, Vec3 otherwise) {
    // A nearly vertical vector has no usable level direction, so the caller's fallback is returned
    // instead of dividing by almost 0.
    Vec3 flat{v.x, 0, v.z};
    float length = glm::length(flat);
    return length > 1e-4f ? flat / length : otherwise;
}

// `v` made square to the unit `normal`.
Vec3 across(Vec3 v, Vec3 normal) {
    Vec3 in = v - normal * glm::dot(v, normal);
    float length = glm::length(in);
    return length > 1e-4f ? in / length : v;
}

}  // namespace

// Finds the time at which the straight-line paths come closest, -(offset·relative)/|relative|²,
// held within 0 to 2 seconds. A car 100 ahead closing at 30 would meet at 3.3 s, held to 2, which
// leaves 40: below 50, so it becomes full. The two radii stop flickering: at a steady 55 a full
// car stays full and a carried one stays carried.
bool FarDrive::wantsFull(Vec3 offset, Vec3 relative, bool full) {
    float limit = full ? kFarRadius : kFullRadius;
    float t = 0, rr = glm::dot(relative, relative);
    if (rr > 0) t = std::clamp(-glm::dot(offset, relative) / rr, 0.0f, kLookAhead);
    Vec3 closest = offset + relative * t;
    return glm::dot(closest, closest) < limit * limit;
}

float FarDrive::planeHeight(Vec3 at) const {
    const Vec3 n = groundNormal_;
    // Dividing by the normal's y would give huge heights on a near-vertical surface, so there the
    // hit point's height is used. Otherwise the plane is solved for y: normal (0, 0.8, -0.6) rises
    // 3 over 4 units of z.
    if (n.y < 0.3f) return groundPoint_.y;
    return groundPoint_.y - (n.x * (at.x - groundPoint_.x) + n.z * (at.z - groundPoint_.z)) / n.y;
}

bool FarDrive::findGround(Vec3 at) {
    RaycastHit hit;
    // Reaches from 2 above to 4 below the given point. On a miss the old plane and the step count
    // are kept, so step looks again on its next call.
    if (!Physics::raycast(at + Vec3(0, kGroundAbove, 0), Vec3(0, -1, 0), hit, kGroundReach, ground_)) return false;
    groundPoint_ = hit.point;
    groundNormal_ = hit.normal.y > 0 ? hit.normal : Vec3(0, 1, 0);
    sinceGround_ = 0;
    return true;
}

bool FarDrive::enter(Rigidbody& body, WheelSet& wheels, CarController& controller, bool fresh) {
    if (active_ || wheels.wheels.empty() || (!fresh && wheels.groundedCount() < kWheelsOnGround)) return false;
    Transform& t = body.transform();
    ground_ = QueryFilter(PhysicsWorld::current().collisionMask(body.object().layer()), &body, false);
    Vec3 at = t.position();
    if (!findGround(at)) return false;

    // What the wheels would do: their base, the height their springs hold the body at, the push.
    float g = glm::length(Physics::gravity()), mass = std::max(body.mass, 1.0f);
    float front = 0, rear = 0, rest = 0, radius = 0, rolling = 0;
    int fronts = 0, rears = 0, n = 0;
    for (const Ref<WheelCollider>& ref : wheels.wheels)
        if (ref) ++n;
    for (const Ref<WheelCollider>& ref : wheels.wheels) {
        const WheelCollider* w = ref.get();
        if (!w) continue;
        Vec3 local = t.inverseTransformPoint(w->transform().position());
        if (wheels.isFront(*w)) {
            front += local.z;
            ++fronts;
        } else {
            rear += local.z;
            ++rears;
        }
        // Each spring carries an equal share of the weight, and its sag cannot exceed its travel.
        // With mass 1200, g 10 and four springs of 30000, the sag is 0.1; travel 0.3, radius 0.35
        // and a wheel 0.4 above the origin then give a height of 0.15.
        float sag = std::min(mass * g / (static_cast<float>(n) * std::max(w->suspensionSpring, 1.0f)), w->suspensionDistance);
        rest += w->suspensionDistance - sag + w->radius - local.y;
        radius = std::max(radius, w->radius);
        rolling = w->rollingResistance;
    }
    if (n == 0) return false;
    wheelBase_ = fronts && rears ? front / static_cast<float>(fronts) - rear / static_cast<float>(rears) : 0;
    // step divides by the wheel base, so a missing or implausibly short one is replaced by 2.5.
    if (wheelBase_ < 0.5f) wheelBase_ = 2.5f;
    restHeight_ = rest / static_cast<float>(n);
    // Torque over radius is force, and over mass acceleration: 600 / (0.3 * 1000) = 2.
    push_ = controller.motorTorque / (std::max(radius, 0.05f) * mass);
    topSpeed_ = controller.topSpeed;
    rolling_ = rolling * g;

    Vec3 forward = t.forward();
    // Backward and sideways motion is dropped, as a carried car only goes forward.
    speed_ = std::max(glm::dot(body.velocity(), forward), 0.0f);
    yawRate_ = body.angularVelocity().y;
    heading_ = level(forward, heading_);
    up_ = fresh ? groundNormal_ : t.up();
    height_ = fresh ? restHeight_ : at.y - planeHeight(at);
    body.setBodyType(BodyType::Kinematic);
    body.wakeUp();  // rebuilt now, so that this step's move reaches the world as the body's velocity
    wheels.setEnabled(false);
    active_ = true;
    return true;
}

void FarDrive::leave(Rigidbody& body, WheelSet* wheels) {
    if (!active_) return;
    active_ = false;
    const Transform& t = body.transform();
    body.setBodyType(BodyType::Dynamic);
    body.setVelocity(t.forward() * speed_);
    body.setAngularVelocity(t.up() * yawRate_);
    if (wheels) wheels->setEnabled(true);
}

void FarDrive::step(Transform& t, float steer, float speedLimit, float dt, float gap, float aheadSpeed) {
    Vec3 along = across(heading_, groundNormal_);
    float g = glm::length(Physics::gravity());
    float throttle = std::clamp(speedLimit, 0.0f, 1.0f);
    // The speed limit doubles as throttle: 0.4 gives 40% push, 1 or more gives full. Gravity takes
    // speed uphill, where along.y is positive, and adds it downhill.
    float accel = (speed_ < topSpeed_ ? throttle * push_ : 0.0f) - g * along.y - (speed_ > 0 ? rolling_ : 0.0f);
    speed_ = std::clamp(speed_ + accel * dt, 0.0f, std::max(speedLimit, 0.0f));
    if (gap < kBumper) speed_ = std::min(speed_, std::max(aheadSpeed, 0.0f));

    // Turned as a car on its front wheels turns, by speed over wheel base, the turn building up as
    // it does on tyres.
    float turning = speed_ * std::tan(steer * math::kDegToRad) / wheelBase_;
    // The exponential makes the lag independent of step length; at 0.02 s about 18% of the
    // difference is made up.
    yawRate_ += (turning - yawRate_) * (1 - std::exp(-dt / kTurnLag));
    float turn = yawRate_ * dt, c = std::cos(turn), s = std::sin(turn);
    // A positive turn swings +z towards +x, and levelling again keeps rounding errors from
    // changing the length.
    heading_ = level({heading_.x * c + heading_.z * s, 0, -heading_.x * s + heading_.z * c}, heading_);

    Vec3 at = t.position() + across(heading_, groundNormal_) * (speed_ * dt);
    if (++sinceGround_ >= kGroundEvery) findGround(at);
    up_ = glm::normalize(up_ + (groundNormal_ - up_) * kTiltEase);
    height_ += (restHeight_ - height_) * kHeightEase;
    // The height always comes from the plane plus the eased offset, overriding the vertical part
    // of the move above.
    at.y = planeHeight(at) + height_;
    t.setPositionAndRotation(at, math::lookRotation(across(heading_, up_), up_));
}

}  // namespace lintas
