#pragma once
// The wheels of one vehicle, simulated on rays (a raycast vehicle): each physics step, before the
// world steps, the set's driver (the vehicle physics, the car controller) sets torques and
// steering on the wheels, then every wheel casts its ray, pushes the chassis up by its spring and
// along by its tyre. The chassis rides on its wheels and never rests on the ground.
//
// The set sits on the object with the vehicle's Rigidbody (or below it). Wheel meshes, when given
// (same order as the wheels), are placed, steered and spun to match late in each frame, on top of
// whatever local rotation other code gives them (camber).

#include <memory>
#include <vector>

#include "platform/physics/wheel_collider.h"
#include "platform/reflect/describe.h"
#include "platform/scene/component.h"

namespace lintas {

class Rigidbody;
class WheelSet;
namespace detail {
struct WheelSimulation;
}

// What drives a wheel set: called every physics step, before the wheels are simulated.
class WheelDriver {
public:
    virtual ~WheelDriver() = default;
    virtual void driveWheels(WheelSet& wheels, float dt) = 0;
};

class WheelSet : public Component {
public:
    // --- Settings (scene fields) ---
    std::vector<Ref<WheelCollider>> wheels;  // a car's first two are its front wheels
    std::vector<Ref<SceneObject>> meshes;    // optional; meshes[i] shows wheels[i]

    // --- State ---
    Rigidbody* body() const;                 // the body the wheels carry
    int groundedCount() const;               // wheels touching the ground after the last step
    float forwardSpeed() const;              // m/s along the body's forward axis, negative backwards
    // The component that drives the set (it implements WheelDriver); nullptr: nobody.
    void setDriver(Component* owner, WheelDriver* driver);
    void refresh();                          // wheels moved or changed: built again before the next step

    WheelSet();
    ~WheelSet() override;
    static void describe(Describe<WheelSet>& d);
    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;

private:
    friend class PhysicsWorld;
    void simulate(float dt);
    void placeMeshes();

    Ref<Component> driverOwner_;
    WheelDriver* driver_ = nullptr;  // used only while driverOwner_ lives
    std::unique_ptr<detail::WheelSimulation> sim_;
    std::vector<Quat> meshBase_;     // each mesh's own local rotation, under steering and spin
    std::vector<Quat> meshWritten_;  // what placeMeshes last gave it
};

}  // namespace lintas
