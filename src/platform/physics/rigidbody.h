#pragma once
// A body: what makes an object and the colliders below it (down to the next body) move as one.
// A dynamic body is moved by physics and writes its pose into its object after each step; a
// kinematic one is moved by code (its transform) and pushes dynamic bodies aside; a static one
// never moves. Game code may still set the transform of any of them: physics takes the new pose
// at the next step and keeps the velocities (teleport() also stops the body).
//
// Velocities are in metres and radians per second, in the world frame.

#include <cstdint>

#include "platform/reflect/named_fields.h"
#include "platform/scene/component.h"

class btRigidBody;

namespace lintas {

namespace detail {
struct BodyRecord;
}

enum class BodyType { Dynamic, Kinematic, Static };

enum class ForceMode {
    Force,           // newtons, over the step
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
    Acceleration,    // metres per second squared, over the step, whatever the mass
};

class Rigidbody : public Component {
public:
    // --- Settings (scene fields) ---
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;                // kilograms, above 0 and at most kMaxMass
    // Heavier bodies overflow their inertia in single precision; a ferry is far below it.
    static constexpr float kMaxMass = 1e9f;
    static bool validMass(const float& kilograms);
    float drag = 0;                // share of the velocity lost per second (about)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool freezeRotation = false;   // physics never turns it
    Vec3 centerOfMass{0, 0, 0};    // in the object's frame

    // --- Motion ---
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    float speed() const;                        // length of the velocity
    Vec3 pointVelocity(Vec3 worldPoint) const;  // of a point fixed to the body
    Vec3 worldCenterOfMass() const;
    void teleport(Vec3 position, Quat rotation);  // there at once, both velocities zero
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void wakeUp();
    void sleep();
    bool isSleeping() const;

    // --- Kind and mass, applied at once ---
    bool isKinematic() const { return bodyType == BodyType::Kinematic; }
    bool isMoving() const { return bodyType != BodyType::Static; }  // dynamic or kinematic
    void setBodyType(BodyType type);
    void setMass(float kilograms);
    void setFreezeRotation(bool freeze);
    void setUseGravity(bool use);
    void setCenterOfMass(Vec3 local);
    bool inWorld() const { return record_ != nullptr; }

    void WakeUp() { wakeUp(); }
    void Sleep() { sleep(); }

    static void describe(Describe<Rigidbody>& d);
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    friend class PhysicsWorld;
    friend class WheelSet;
    void refresh();
    btRigidBody* built();
    detail::BodyRecord* record_ = nullptr;
    detail::BodyRecord* parked_ = nullptr;  // out of the world, its Bullet body kept for a return
    Vec3 velocity_{0, 0, 0};         // while not in the world
    Vec3 angularVelocity_{0, 0, 0};
};

inline constexpr EnumWords<BodyType, 3> kBodyTypeWords{
    {{BodyType::Dynamic, "dynamic"}, {BodyType::Kinematic, "kinematic"}, {BodyType::Static, "static"}}};
template <>
struct FieldCodec<BodyType> : EnumWordCodec<BodyType, kBodyTypeWords> {};

}  // namespace lintas
