#pragma once
// A flat test track for vehicle tests: a headless engine stepping physics once a frame, a level
// ground, and a vehicle made from a template.

#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_physics.h"
#include "support/engine_fixture.h"

namespace lintas::testing {

class VehicleTrack : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dt = 0.02;  // one physics step a frame
        SceneObject* ground = object("Road");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->size = {8000, 1, 8000};
    }

    SceneObject* spawn(const std::string& templateName, Vec3 at = {0, 0.05f, 0}, float yaw = 0) {
        SceneObject* original = engine->templateObject(templateName);
        if (!original) return nullptr;
        SceneObject* v = engine->instantiate(*original, at, math::fromEuler({0, yaw, 0}));
        vehicle = v->getComponent<VehiclePhysics>();
        body = v->getComponent<Rigidbody>();
        return v;
    }

    // Steps until done() holds or the time runs out; the seconds it took, or -1.
    template <typename F>
    double until(F done, double limit) {
        double start = engine->time();
        while (engine->time() - start < limit) {
            frames(1);
            if (done()) return engine->time() - start;
        }
        return -1;
    }

    float kmh() const { return vehicle->speed() * 3.6f; }
    // How far the body leans to one side: the angle of its right axis from level.
    float rollDegrees() const { return std::asin(std::clamp(vehicle->transform().right().y, -1.0f, 1.0f)) * math::kRadToDeg; }

    VehiclePhysics* vehicle = nullptr;
    Rigidbody* body = nullptr;
};

}  // namespace lintas::testing
