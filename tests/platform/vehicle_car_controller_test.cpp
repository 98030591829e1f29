// The traffic cars' controller and wheel set: Move's clamps, steering the first two wheels,
// driving, braking, the wheel set's reports, and the three traffic car templates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/physics/car_controller.h"
#include "platform/physics/terrain_collider.h"
#include "vehicle_track.h"

namespace lintas {
namespace {

// Spawns traffic cars on the flat track and checks how their controller's inputs become wheel
// angles, motion and rest. car() has to run before speed() or any use of controller and wheels,
// which are null until then. Each further car() call points these members, and the body that
// spawn() stores, at the newest car, so a test that still needs an earlier car keeps the
// SceneObject it got back. Simulated time moves on through frames() and until(); at 0.02 s a
// frame, 50 frames make one second.
class VehicleCarControllerTest : public testing::VehicleTrack {
protected:
    // The size completes a template name under "traffic/" and has to match a loaded template,
    // since spawn() returns null for an unknown name and the result is used at once.
    SceneObject* car(const std::string& size = "medium", Vec3 at = {0, 0.05f, 0}) {
        SceneObject* c = spawn("traffic/" + size, at);
        controller = c->getComponent<CarController>();
        wheels = c->getComponent<WheelSet>();
        return c;
    }
    float speed() const { return controller->currentSpeed(); }
    CarController* controller = nullptr;
    WheelSet* wheels = nullptr;
};

// Steers the front wheels every physics step, as the traffic driver does after Move.
class FrontSteerer : public Component {
public:
    float angle = 20;
    // Picks the front wheels by their place ahead of the car's origin, not by their index, and
    // writes the angle again at each step, so it replaces whatever angle Move left on them.
    void onPhysicsStep() override {
        WheelSet* set = object().getComponent<WheelSet>();
        for (const Ref<WheelCollider>& w : set->wheels)
            if (w->transform().localPosition().z > 0) w->steerAngle = angle;
    }
};

TEST_F(VehicleCarControllerTest, MoveClampsItsInputsAndSteersTheFirstTwoWheels) {
    car();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float throttle, footBrake, handbrake, steering;
        float wantThrottle, wantFootBrake, wantHandbrake, wantSteering;
    };
    // The rows pin the ranges: throttle and handbrake 0 to 1, steering -1 to 1, and the foot brake
    // -1 to 0, where negative means braking. So a foot brake of 0.5 becomes 0 and -2 becomes -1.
    // NaN turns into 0 for all four, so it can't spread into the physics.
    const Case cases[] = {
        {0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f},
        {8, 0.5f, -3, 5, 1, 0, 0, 1},
        {-1, -2, 2, -4, 0, -1, 1, -1},
        {nan, nan, nan, nan, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        controller->Move(c.throttle, c.footBrake, c.handbrake, c.steering);
        EXPECT_FLOAT_EQ(controller->throttle(), c.wantThrottle);
        EXPECT_FLOAT_EQ(controller->footBrake(), c.wantFootBrake);
        EXPECT_FLOAT_EQ(controller->handbrake(), c.wantHandbrake);
        EXPECT_FLOAT_EQ(controller->steering(), c.wantSteering);
        // No frame runs between Move and this check, so Move itself has to write the wheel angles:
        // steering 0.5 gives half of maxSteerAngle at once.
        EXPECT_FLOAT_EQ(wheels->wheels[0]->steerAngle, c.wantSteering * controller->maxSteerAngle);
        EXPECT_FLOAT_EQ(wheels->wheels[1]->steerAngle, c.wantSteering * controller->maxSteerAngle);
        EXPECT_FLOAT_EQ(wheels->wheels[2]->steerAngle, 0);
        EXPECT_FLOAT_EQ(wheels->wheels[3]->steerAngle, 0);
    }
}

TEST_F(VehicleCarControllerTest, FullThrottleDrivesUpToTheTopSpeedAndTheBrakesStopIt) {
    car();
    controller->topSpeed = 15;
    controller->Move(8, 0, 0, 0);  // the driver passes its speed limit as the throttle
    // 150 frames are 3 s, and the 750 below bring the run to 18 s, long enough to level off just
    // around the top speed of 15.
    frames(150);
    EXPECT_GT(speed(), 8);
    frames(750);
    EXPECT_GT(speed(), 13);
    EXPECT_LT(speed(), 15.5f);
    for (const Ref<WheelCollider>& w : wheels->wheels)
        if (!wheels->isFront(*w)) {
            EXPECT_FLOAT_EQ(w->motorTorque, 0);  // front-wheel drive
        }

    // Full foot braking is -1, as the pedal's range runs below zero.
    controller->Move(0, -1, 0, 0);
    // until() gives -1 when the time runs out, so a result above 0 proves that the car did come to
    // rest within 10 s.
    ASSERT_GT(until([&] { return std::abs(speed()) < 0.05f; }, 10), 0);
    Vec3 stopped = controller->transform().position();
    // This swaps the foot brake for the handbrake, which alone has to keep the car within 2 cm for
    // 2 s.
    controller->Move(0, 0, 1, 0);
    frames(100);
    EXPECT_LT(glm::length(controller->transform().position() - stopped), 0.02f);
}

TEST_F(VehicleCarControllerTest, TheWheelSetReportsItsWheelsAndTakesSteeringFromTheDriver) {
    SceneObject* c = car();
    // Gives the suspension time to settle, so that contacts and loads are read from a car at rest.
    frames(60);
    ASSERT_EQ(wheels->wheels.size(), 4u);
    EXPECT_GT(wheels->wheels[0]->transform().localPosition().z, 0);
    EXPECT_GT(wheels->wheels[1]->transform().localPosition().z, 0);
    EXPECT_LT(wheels->wheels[2]->transform().localPosition().z, 0);
    EXPECT_EQ(wheels->groundedCount(), 4);
    for (const Ref<WheelCollider>& w : wheels->wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_GT(w->load(), 0);
        EXPECT_NEAR(w->contactPoint().y, 0, 0.01f);
    }

    c->addComponent<FrontSteerer>();
    controller->Move(1, 0, 0, 0);  // steering 0, overridden each step
    frames(200);
    // The car starts out facing along z, where forward().x is 0; 0.3 means it points at least
    // about 17 degrees to the right.
    EXPECT_GT(c->transform().forward().x, 0.3f);  // turned right
    EXPECT_FLOAT_EQ(wheels->wheels[0]->steerAngle, 20);

    // Lifts the car out of reach of the road. One frame later the wheels must report no contact,
    // so the grounded state has to be worked out afresh and not carried over.
    body->teleport(c->transform().position() + Vec3(0, 10, 0), c->transform().rotation());
    frames(1);
    EXPECT_EQ(wheels->groundedCount(), 0);
    EXPECT_FALSE(wheels->wheels[0]->isGrounded());
}

TEST_F(VehicleCarControllerTest, TheTrafficCarsAreTaggedOnTheirLayerAndRideOnTheirWheels) {
    float x = 0;
    for (const char* size : {"small", "medium", "large"}) {
        SceneObject* c = car(size, {x, 0.05f, 0});
        // Keeps the cars 10 m apart, because the earlier ones stay on the road while the next is
        // tested.
        x += 10;
        EXPECT_EQ(c->tag(), "Car");
        EXPECT_EQ(c->layer(), Layers::kTraffic);
        ASSERT_NE(c->getComponent<BoxCollider>(), nullptr);
        EXPECT_EQ(c->getComponent<BoxCollider>()->attachedRigidbody(), body);
        frames(80);
        EXPECT_EQ(wheels->groundedCount(), 4) << size;
        EXPECT_GT(c->getComponent<BoxCollider>()->bounds().min.y, 0.1f) << size;  // the chassis never touches
        EXPECT_LT(body->speed(), 0.05f) << size;
    }
}

TEST_F(VehicleCarControllerTest, WheelsStandOnSolidGroundNotOnTriggerVolumes) {
    SceneObject* stop = object("Stop");
    stop->transform().setPosition({0, 0.5f, 0});
    auto* box = stop->addComponent<BoxCollider>();
    // Centred at a height of 0.5, the volume spans from -1 to 2 and surrounds the whole car. A
    // wheel that took it for ground would not report its contact at the road's top, which lies at
    // 0.
    box->size = {20, 3, 20};
    box->isTrigger = true;
    SceneObject* c = car("small");
    frames(80);
    EXPECT_NEAR(c->transform().position().y, 0, 0.05f);
    EXPECT_EQ(wheels->groundedCount(), 4);
    for (const Ref<WheelCollider>& w : wheels->wheels) EXPECT_NEAR(w->contactPoint().y, 0, 0.01f);
}

TEST_F(VehicleCarControllerTest, AProbeFromTheFrontSeesTheCarAheadButNotItself) {
    SceneObject* c = car("small");
    frames(30);
    float length = c->getComponent<BoxCollider>()->size.z;
    // Starts the ray at the car's front face, half its length ahead of the origin and 1 m up,
    // where its own collider is closest to getting in the way.
    Vec3 probe = c->transform().position() + c->transform().forward() * (length / 2) + Vec3(0, 1, 0);
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(probe, c->transform().forward(), hit, 15));

    // From here on controller, wheels and body belong to the car ahead; c still refers to the one
    // that probes.
    SceneObject* ahead = car("large", {0, 0.05f, 12});
    frames(2);
    ASSERT_TRUE(Physics::raycast(probe, c->transform().forward(), hit, 15));
    EXPECT_EQ(hit.tag(), "Car");
    EXPECT_EQ(hit.rigidbody, ahead->getComponent<Rigidbody>());
    // The origins are 12 m apart. Taking off half of the probing car's length gives the way from
    // the probe to the other origin, and 2.55 more leads back to that car's rear face.
    EXPECT_NEAR(hit.distance, 12 - 2.55f - length / 2, 0.05f);
}

TEST_F(VehicleCarControllerTest, ACarRidesOverTerrainOnItsWheelsAndAnOverturnedOneLiesOnIt) {
    SceneObject* land = object("Land");
    // The terrain spreads from its corner, so -100 with a size of 200 puts its middle at the
    // world's origin.
    land->transform().setPosition({-100, 20, -100});
    auto* terrain = land->addComponent<Terrain>();
    terrain->size = {200, 10, 200};
    std::vector<float> flat(33 * 33, 0.5f);
    terrain->setHeights(33, flat);
    land->addComponent<TerrainCollider>();
    // The land's height of 20 plus half of the terrain's 10 m height range: 20 + 0.5 * 10 = 25.
    const float ground = 25;

    SceneObject* upright = car("small", {0, ground + 0.05f, 0});
    ASSERT_TRUE(wheels->liftChassis);
    frames(100);
    EXPECT_EQ(wheels->groundedCount(), 4);
    EXPECT_GT(upright->getComponent<BoxCollider>()->bounds().min.y, ground + 0.1f);
    EXPECT_NEAR(upright->transform().position().y, ground, 0.05f);

    // On its roof no wheel holds it up: the chassis meets the terrain again.
    SceneObject* overturned = car("small", {10, ground + 2, 0});
    // spawn() can only set a yaw, so the roll of 180 degrees is applied here, before the first
    // frame steps the car.
    body->teleport({10, ground + 2, 0}, math::fromEuler({0, 0, 180}));
    frames(150);
    EXPECT_EQ(wheels->groundedCount(), 0);
    EXPECT_NEAR(overturned->getComponent<BoxCollider>()->bounds().min.y, ground, 0.1f);  // its roof on the ground
}

TEST_F(VehicleCarControllerTest, WheelMeshesFollowSuspensionSteeringAndSpinOverTheirOwnTilt) {
    SceneObject* c = car("medium");
    std::vector<SceneObject*> meshes;
    for (const Ref<WheelCollider>& w : wheels->wheels) {
        SceneObject* m = object(w->object().name() + " mesh", c);
        meshes.push_back(m);
        // Meshes pair with wheels by index, so they are added in the order of the wheel list.
        wheels->meshes.push_back(m);
    }
    meshes[0]->transform().setLocalRotation(math::fromEuler({0, 0, 3}));  // camber, set by other code
    controller->Move(1, 0, 0, 0.5f);
    frames(60);
    WheelCollider* front = wheels->wheels[0].get();
    Transform& mesh = meshes[0]->transform();
    // The tyre's centre hangs below its suspension top by the travel it has left.
    float hang = front->suspensionDistance - front->compression();
    EXPECT_NEAR(glm::distance(mesh.position(), front->transform().position() - c->transform().up() * hang), 0, 1e-3);
    // The tyre stands on the road at height 0, so its centre is one radius up.
    EXPECT_NEAR(mesh.position().y, front->radius, 0.03f);
    // The rightmost factor acts first: the spin about the axle, then the tilt, then the steering.
    // With spin and tilt swapped, the tilt's direction would turn round with the wheel. The
    // steering angle is in degrees, while glm takes the rotation in radians.
    Quat expected = math::angleAxis(front->steerAngle, math::kUp) * math::fromEuler({0, 0, 3}) *
                    glm::angleAxis(front->rotation(), math::kRight);
    // A quaternion and its negative describe the same rotation, hence the absolute value.
    EXPECT_GT(std::abs(glm::dot(mesh.localRotation(), expected)), 0.9999f);
    EXPECT_GT(front->rotation(), 1);  // it rolled forwards
    frames(1);
    // Its own tilt is kept under the next frame's steering and spin.
    Vec3 axle = mesh.localRotation() * math::kRight;
    Vec3 tiltedAxle = math::angleAxis(front->steerAngle, math::kUp) * (math::fromEuler({0, 0, 3}) * math::kRight);
    EXPECT_NEAR(glm::dot(axle, tiltedAxle), 1, 1e-4);
}

}  // namespace
}  // namespace lintas
