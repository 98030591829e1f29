/*
 * Turns steering, throttle and brake inputs into torques and steer angles on the wheels of a
 * WheelSet. The set calls driveWheels from its physics step; that cleans the inputs, settles
 * whether throttle means power or braking, steps the drivetrain once for the whole vehicle and
 * shares its torque among the driven wheels, which the set then simulates. holdHandbrake leaves an
 * amount and a frame number behind for later steps to pick up. Generate is the authoring side: it
 * finds wheel objects by name, fits their colliders and rebinds the set.
 */
#include "platform/physics/vehicle_physics.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/scene/engine.h"

namespace lintas {

namespace {
// std::clamp hands NaN straight through, so inputs pass here first; an infinite input also counts
// as 0, not as full deflection.
float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

Rigidbody* VehiclePhysics::body() const { return object().getComponentInParent<Rigidbody>(); }

float VehiclePhysics::speed() const {
    Rigidbody* rb = body();
    if (!rb) return 0;
    Vec3 v = rb->velocity();
    // The length includes sideways motion and only the sign comes from the forward axis: sliding 4
    // m/s backwards and 3 m/s sideways reads -5.
    float s = glm::length(v);
    return glm::dot(v, rb->transform().forward()) < 0 ? -s : s;
}

void VehiclePhysics::holdHandbrake(float amount) {
    // Calls within one frame keep the largest amount; the first call of a later frame replaces it,
    // so a hold can also weaken.
    holdAmount_ = holding_ && holdFrame_ == Time::frameCount() ? std::max(holdAmount_, amount) : amount;
    holdFrame_ = Time::frameCount();
    holding_ = true;
}

void VehiclePhysics::driveWheels(WheelSet& set, float dt) {
    throttleInput = std::clamp(finiteOr0(throttleInput), -1.0f, 1.0f);
    brakeInput = std::clamp(finiteOr0(brakeInput), 0.0f, 1.0f);
    handbrakeInput = std::clamp(finiteOr0(handbrakeInput), 0.0f, 1.0f);
    float handbrake = handbrakeInput;
    // A hold made in frame 10 still counts in the steps of frame 11 and lapses in frame 12. The
    // amount was stored as given, so it is clamped here.
    if (holding_ && holdFrame_ + 1 >= Time::frameCount()) handbrake = std::max(handbrake, std::clamp(holdAmount_, 0.0f, 1.0f));
    else holding_ = false;

    float along = set.forwardSpeed();
    float brake = brakeInput, power = 0;
    // Without throttle the direction follows the engaged gear, so coasting in reverse does not ask
    // for a forward gear; neutral counts as forward.
    int direction = drivetrain_.gear() < 0 ? -1 : 1;
    if (throttleInput > 0) {
        // With reverseSwitchSpeed 1 and throttle 0.6, rolling at -3 m/s gives brake 0.6 and no
        // power, while -0.5 m/s gives power 0.6 forwards.
        if (along < -reverseSwitchSpeed) {
            brake = std::max(brake, throttleInput);
        } else {
            power = throttleInput;
            direction = 1;
        }
    } else if (throttleInput < 0) {
        if (along > reverseSwitchSpeed) {
            brake = std::max(brake, -throttleInput);
        } else {
            power = -throttleInput;
            direction = -1;
        }
    }
    if (brake > 0.05f || handbrake > 0.05f) power = 0;  // the clutch opens under the brakes

    float radius = 0;
    int driven = 0;
    for (const Ref<WheelCollider>& w : set.wheels)
        if (w && set.isDriven(*w, drive)) {
            radius += w->radius;
            ++driven;
        }
    // The drivetrain gets the mean radius of the driven wheels; 0.5 stands in when there are none.
    radius = driven ? radius / float(driven) : 0.5f;
    Drivetrain::Output out = drivetrain_.step(engine, gearbox, clutch, {power, direction, along, radius, dt});

    // The absolute value keeps the clamp's lower bound below its upper one even for a negative
    // setting. A steer input of 2 at 35 degrees asks for 70 and gets 35.
    float limit = std::abs(maxSteerAngle);
    steerAngle_ = std::clamp(finiteOr0(steerInput) * limit, -limit, limit);
    for (const Ref<WheelCollider>& ref : set.wheels) {
        WheelCollider* w = ref.get();
        if (!w) continue;
        bool front = set.isFront(*w);
        bool isDriven = set.isDriven(*w, drive);
        w->steerAngle = front ? steerAngle_ : 0;
        // The same isDriven test counted the wheels above, so driven is at least 1 wherever this
        // divides.
        w->motorTorque = isDriven ? out.driveTorque / float(driven) : 0;
        // With the default torques, brake 0.5 and handbrake 1 give a front wheel 3000 and a rear
        // one 12000, before the drivetrain's own braking is added to the driven wheels.
        w->brakeTorque = brake * brakeTorque + (front ? 0 : handbrake * handbrakeTorque) +
                         (isDriven ? out.brakeTorque / float(driven) : 0);
    }

    if (Rigidbody* rb = set.body()) {
        Vec3 v = rb->velocity();
        // Drag grows with the square of speed: 20 m/s with a coefficient of 3 gives 1200 N against
        // the motion.
        rb->addForce(-v * glm::length(v) * dragCoefficient);
    }
}

float VehiclePhysics::sphereCast(Vec3 origin, Vec3 direction, float radius, float maxDistance, std::uint32_t mask) const {
    RaycastHit hit;
    if (Physics::sphereCast(origin, radius, direction, hit, maxDistance, QueryFilter(mask, body(), false))) return hit.distance;
    return maxDistance;
}

Vec3 VehiclePhysics::lineCast(Vec3 from, Vec3 to, std::uint32_t mask) const {
    RaycastHit hit;
    if (Physics::linecast(from, to, hit, QueryFilter(mask, body(), false))) return hit.point;
    return to;
}

void VehiclePhysics::Generate() {
    SceneObject& root = object();
    std::vector<std::string> names{"FL", "FR", "RL", "RR"};
    // Either of the two is enough to ask for both; the one not found is then logged and skipped
    // below.
    if (root.findInDescendants("WheelRL2_Colliders") || root.findInDescendants("WheelRR2_Colliders")) {
        names.push_back("RL2");
        names.push_back("RR2");
    }
    WheelSet* set = root.getComponent<WheelSet>();
    if (!set) set = root.addComponent<WheelSet>();
    set->wheels.clear();
    set->meshes.clear();
    Vec3 up = root.transform().up();
    for (const std::string& n : names) {
        SceneObject* holder = root.findInDescendants("Wheel" + n + "_Colliders");
        SceneObject* mesh = root.findInDescendants("Wheel" + n);
        if (!holder) {
            log::warning("Generate: '" + root.name() + "' has no Wheel" + n + "_Colliders");
            continue;
        }
        WheelCollider* w = holder->getComponent<WheelCollider>();
        if (!w) w = holder->addComponent<WheelCollider>();
        if (mesh) {
            // The tyre's size is its mesh's height; at rest the wheel hangs half its travel down.
            if (MeshFilter* filter = mesh->getComponentInChildren<MeshFilter>(true); filter && filter->mesh) {
                // The absolute value lets a mirrored mesh with negative scale still give a radius;
                // a flat mesh leaves the old radius alone.
                float r = filter->mesh->bounds().extents.y * std::abs(filter->transform().lossyScale().y);
                if (r > 0) w->radius = r;
            }
            holder->transform().setPosition(mesh->transform().position() + up * (w->suspensionDistance * 0.5f));
        }
        set->wheels.push_back(w);
        // Pushed even when null, so that meshes[i] keeps matching wheels[i].
        set->meshes.push_back(mesh);
    }
    set->refresh();
}

void VehiclePhysics::describe(Describe<VehiclePhysics>& d) {
    d.field("steerInput", &VehiclePhysics::steerInput)
        .field("throttleInput", &VehiclePhysics::throttleInput)
        .field("brakeInput", &VehiclePhysics::brakeInput)
        .field("handbrakeInput", &VehiclePhysics::handbrakeInput)
        .field("maxSteerAngle", &VehiclePhysics::maxSteerAngle)
        .field("engine", &VehiclePhysics::engine)
        .field("gearbox", &VehiclePhysics::gearbox)
        .field("clutch", &VehiclePhysics::clutch)
        .field("drive", &VehiclePhysics::drive)
        .field("brakeTorque", &VehiclePhysics::brakeTorque)
        .field("handbrakeTorque", &VehiclePhysics::handbrakeTorque)
        .field("dragCoefficient", &VehiclePhysics::dragCoefficient)
        .field("reverseSwitchSpeed", &VehiclePhysics::reverseSwitchSpeed)
        .op("Generate", &VehiclePhysics::Generate)
        .op("HoldHandbrake", &VehiclePhysics::holdHandbrake);
}

}  // namespace lintas
