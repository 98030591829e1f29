#pragma once
// The wheels of one vehicle, simulated on rays (a raycast vehicle): each physics step, before the
// world steps, the set's driver (the vehicle physics, the car controller) sets torques and
// steering on the wheels, then every wheel casts its ray (solid colliders on layers that touch the
// body's, never trigger volumes), pushes the chassis up by its spring and along by its tyre. Braked
// wheels at rest hold the vehicle on a grade.
//
// The set sits on the object with the vehicle's Rigidbody (or below it). Wheel meshes, when given
// (same order as the wheels), are placed, steered and spun to match late in each frame, on top of
// whatever local rotation other code gives them (camber), while a camera of the last frame's pass
// could see the vehicle: nothing but drawing reads their poses.

#include <memory>
#include <vector>

#include "platform/physics/wheel_collider.h"
#include "platform/reflect/named_fields.h"
#include "platform/scene/component.h"

namespace lintas {

class Rigidbody;
class WheelSet;
namespace detail {
struct WheelSimulation;
}

// What drives a wheel set: a component on the set's object; called every physics step, before
// the wheels are simulated. The first enabled one on the object drives.
class WheelDriver {
public:
    virtual ~WheelDriver() = default;
    virtual void driveWheels(WheelSet& wheels, float dt) = 0;
};

// Which wheels an engine turns: those behind the body's centre, those ahead of it, or all.
enum class DriveWheels { Rear, Front, All };

class WheelSet : public Component {
public:
    // --- Settings (scene fields) ---
    std::vector<Ref<WheelCollider>> wheels;  // a car's first two are its front wheels
    std::vector<Ref<SceneObject>> meshes;    // optional; meshes[i] shows wheels[i]
    // While every wheel stands on the ground the chassis is not tested against terrain: it rides
    // on its wheels. Light for many traffic cars; the player's vehicle keeps every contact.
    bool liftChassis = false;

    // --- State ---
    Rigidbody* body() const;                 // the body the wheels carry
    int groundedCount() const;               // wheels touching the ground after the last step
    float forwardSpeed() const;              // m/s along the body's forward axis, negative backwards
    bool isFront(const WheelCollider& wheel) const;     // ahead of the body's centre (local z > 0)
    bool isDriven(const WheelCollider& wheel, DriveWheels drive) const;
    void refresh();                          // wheels moved or changed: built again before the next step

    WheelSet();
    ~WheelSet() override;
    static void describe(Describe<WheelSet>& d);
    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;

private:
    friend class PhysicsWorld;
    static constexpr float kHoldSpeed = 0.3f;  // m/s below which braked wheels stand fast
    void simulate(float dt);
    void holdWithBrakes(float dt);
    void placeMeshes();
    bool meshesMayBeSeen();
    WheelDriver* findDriver();

    mutable Ref<Rigidbody> body_;
    Ref<Component> driverOwner_;
    WheelDriver* driver_ = nullptr;  // used only while driverOwner_ lives
    std::unique_ptr<detail::WheelSimulation> sim_;
    bool listedInWorld_ = false;     // in the world's list of wheel sets
    std::vector<Quat> meshBase_;     // each mesh's own local rotation, under steering and spin
    std::vector<Quat> meshWritten_;  // what placeMeshes last gave it
    float reach_ = 0;                // how far from the body's origin a wheel reaches, once built
};

inline constexpr EnumWords<DriveWheels, 3> kDriveWheelsWords{
    {{DriveWheels::Rear, "rear"}, {DriveWheels::Front, "front"}, {DriveWheels::All, "all"}}};
template <>
struct FieldCodec<DriveWheels> : EnumWordCodec<DriveWheels, kDriveWheelsWords> {};

}  // namespace lintas
