// The vehicle physics: its inputs' clamps and limits, driving, braking, reversing, the handbrake,
// bends, its own-collider-blind casts, Generate, and the drivetrain on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/log/log.h"
#include "platform/render/mesh.h"
#include "vehicle_track.h"

namespace lintas {
namespace {

using testing::VehicleTrack;

// Drives the bus and truck templates on the flat track and on a ramp, then runs the engine,
// gearbox and clutch models without a scene. The vehicle tests write its public input fields, step
// frames, and read back speed, gear, revs and position; an input stays in force until it is
// written again. driveTo() brings the vehicle up to speed and leaves the throttle at zero, so the
// manoeuvre that follows starts from coasting. The drivetrain tests call step() directly and
// dictate the wheel speed themselves, so no body or tyre affects their results.
class VehiclePhysicsTest : public VehicleTrack {
protected:
    // The ASSERT leaves only this helper when it fails: the calling test carries on, and the
    // throttle is then still at 1.
    void driveTo(float kmhWanted) {
        vehicle->throttleInput = 1;
        ASSERT_GT(until([&] { return kmh() >= kmhWanted; }, 60), 0) << "never reached " << kmhWanted;
        vehicle->throttleInput = 0;
    }
};

TEST_F(VehiclePhysicsTest, InputsAreClampedAtEachStepAndTheWheelAngleIsLimited) {
    ASSERT_NE(spawn("vehicles/bus"), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float steer, throttle, brake, handbrake;
        float wantAngle, wantThrottle, wantBrake, wantHandbrake;
    };
    // Steering scales to a limit of 35 degrees, so 0.5 gives 17.5 and 2 gives 35. Throttle keeps
    // its sign within -1 to 1, while brake and handbrake run from 0 to 1. NaN counts as 0 in each.
    const Case cases[] = {
        {0.5f, 0.3f, 0.2f, 0.1f, 17.5f, 0.3f, 0.2f, 0.1f},
        {-0.5f, -0.3f, 1, 1, -17.5f, -0.3f, 1, 1},
        {2, 3, -2, 7, 35, 1, 0, 1},
        {-7, -4, 5, -1, -35, -1, 1, 0},
        {nan, nan, nan, nan, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        vehicle->steerInput = c.steer;
        vehicle->throttleInput = c.throttle;
        vehicle->brakeInput = c.brake;
        vehicle->handbrakeInput = c.handbrake;
        // The clamping happens in the physics step, so the fields hold the raw values until a
        // frame has run.
        frames(1);
        EXPECT_FLOAT_EQ(vehicle->steerAngle(), c.wantAngle) << c.steer;
        EXPECT_FLOAT_EQ(vehicle->throttleInput, c.wantThrottle) << c.throttle;
        EXPECT_FLOAT_EQ(vehicle->brakeInput, c.wantBrake) << c.brake;
        EXPECT_FLOAT_EQ(vehicle->handbrakeInput, c.wantHandbrake) << c.handbrake;
    }
    vehicle->steerInput = 2;
    frames(1);
    EXPECT_FLOAT_EQ(vehicle->steerInput, 2);  // steering itself is left as written
    EXPECT_GT(vehicle->maxSteerAngle, 0);
    WheelSet* set = vehicle->object().getComponent<WheelSet>();
    EXPECT_FLOAT_EQ(set->wheels[0]->steerAngle, 35);
    EXPECT_FLOAT_EQ(set->wheels[2]->steerAngle, 0);  // rear wheels do not steer
}

TEST_F(VehiclePhysicsTest, ABusStandsAtIdleReachesEightyInAboutTwentySecondsAndStopsFromSixtyInAboutFortyMetres) {
    ASSERT_NE(spawn("vehicles/bus"), nullptr);
    // Two seconds for the springs to settle; otherwise their movement would count as creeping in
    // the check below.
    frames(100);
    Vec3 rest = vehicle->transform().position();
    EXPECT_EQ(vehicle->object().getComponent<WheelSet>()->groundedCount(), 4);
    EXPECT_FLOAT_EQ(vehicle->engineRpm(), vehicle->engine.idleRpm);
    frames(100);
    EXPECT_LT(glm::length(vehicle->transform().position() - rest), 0.01f);  // no creeping at idle

    vehicle->throttleInput = 1;
    // A time-out gives -1, which the lower bound rejects as well.
    double toEighty = until([&] { return kmh() >= 80; }, 60);
    EXPECT_GT(toEighty, 16);
    EXPECT_LT(toEighty, 24);

    vehicle->throttleInput = 0;
    vehicle->brakeInput = 1;
    // The bus is still near 80 km/h here. Braking down to 60 first means the distance is measured
    // with the brakes already working.
    until([&] { return kmh() < 60; }, 5);
    Vec3 from = vehicle->transform().position();
    ASSERT_GT(until([&] { return kmh() < 0.1f; }, 20), 0);
    float distance = glm::length(vehicle->transform().position() - from);
    // 60 km/h is 16.7 m/s, so 32 to 48 m stands for an average deceleration of about 4.3 down to
    // 2.9 m/s².
    EXPECT_GT(distance, 32);
    EXPECT_LT(distance, 48);
}

TEST_F(VehiclePhysicsTest, NegativeThrottleBrakesFirstThenReverses) {
    ASSERT_NE(spawn("vehicles/bus"), nullptr);
    driveTo(20);
    vehicle->throttleInput = -1;
    float before = kmh();
    // Half a second, short enough that the bus is still rolling forwards in a forward gear while
    // it loses speed.
    frames(25);
    EXPECT_LT(kmh(), before - 3);  // braking, still going forwards
    EXPECT_GT(vehicle->gear(), 0);
    ASSERT_GT(until([&] { return kmh() < -5; }, 20), 0);
    EXPECT_EQ(vehicle->gear(), -1);
    // The revs carry the sign of the drive direction, so they are negative in reverse.
    EXPECT_LT(vehicle->engineRpm(), 0);
    // Checks the body's real motion too, so a mere sign error in the reported speed could not pass
    // for reversing.
    EXPECT_LT(glm::dot(body->velocity(), vehicle->transform().forward()), 0);

    vehicle->throttleInput = 1;  // forwards again: it brakes the backward roll, then drives
    ASSERT_GT(until([&] { return kmh() > 5; }, 20), 0);
    EXPECT_EQ(vehicle->gear(), 1);
    EXPECT_GT(vehicle->engineRpm(), 0);
}

TEST_F(VehiclePhysicsTest, BrakesAndHandbrakeBringItToRestAndHoldIt) {
    ASSERT_NE(spawn("vehicles/bus"), nullptr);
    driveTo(20);
    vehicle->handbrakeInput = 1;
    ASSERT_GT(until([&] { return std::abs(kmh()) < 0.05f; }, 20), 0);
    Vec3 stopped = vehicle->transform().position();
    vehicle->throttleInput = 1;  // the handbrake wins over the throttle
    // Five seconds of full throttle against the handbrake.
    frames(250);
    EXPECT_LT(glm::length(vehicle->transform().position() - stopped), 0.05f);
}

class VehicleOnSlopeTest : public VehicleTrack {
protected:
    void SetUp() override {
        VehicleTrack::SetUp();
        SceneObject* ramp = object("Ramp");
        // At a height of 60 the ramp stays clear of the road: 200 m from its centre, a tilt of 6
        // degrees lowers it by about 21 m.
        ramp->transform().setPositionAndRotation({0, 60, 3000}, tilt);
        ramp->addComponent<BoxCollider>()->size = {200, 1, 400};
        spawn("vehicles/bus");
        // The ramp is 1 m thick, so 0.55 above its centre is 0.05 above its surface, the same gap
        // spawn() leaves on the road. The point is given in the ramp's own axes so that the gap is
        // square to the slope.
        vehicle->transform().setPositionAndRotation(ramp->transform().transformPoint({0, 0.55f, 0}), tilt);
    }
    // Lets the springs take the load, then marks where it stands.
    void settle() {
        // One second; start is meaningful only after this, so settle() comes before any call of
        // moved().
        frames(50);
        start = vehicle->transform().position();
    }
    float moved() const { return glm::length(vehicle->transform().position() - start); }
    const Quat tilt = math::fromEuler({6, 0, 0});  // forwards is downhill, about a 10 % grade
    Vec3 start;
};

// Writes its handbrake amount every physics step, as the input component does.
class StepWriter : public Component {
public:
    float amount = 0;
    void onPhysicsStep() override { object().getComponent<VehiclePhysics>()->handbrakeInput = amount; }
};

// Holds the handbrake once a frame, as the gear selector's parking hold does.
class FrameHolder : public Component {
public:
    void onFrame() override { object().getComponent<VehiclePhysics>()->holdHandbrake(1); }
};

TEST_F(VehicleOnSlopeTest, TheHandbrakeHoldsOnAGradeAndWithoutItTheVehicleRollsDown) {
    // Set before settling, or the bus would already be rolling when its start is marked.
    vehicle->handbrakeInput = 1;
    settle();
    frames(300);
    EXPECT_LT(moved(), 0.1f);
    vehicle->handbrakeInput = 0;
    frames(200);
    EXPECT_GT(moved(), 1.0f);
    EXPECT_GT(kmh(), 2);
}

TEST_F(VehicleOnSlopeTest, AHoldWrittenOnceAFrameBeatsAnInputWrittenEveryStep) {
    // The writer's amount stays 0, so it releases the handbrake input at each physics step while
    // the holder asks for a full hold once a frame.
    auto* writer = vehicle->object().addComponent<StepWriter>();
    auto* holder = vehicle->object().addComponent<FrameHolder>();
    settle();
    frames(300);
    EXPECT_LT(moved(), 0.1f);
    // The hold is kept apart from the input field, which still shows the writer's 0. Stored in
    // that field, it would be wiped by the next write.
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 0);
    // Without its renewal each frame the hold lapses, and the bus rolls although nobody released
    // it explicitly.
    holder->setEnabled(false);
    frames(200);
    EXPECT_GT(moved(), 1.0f);
    (void)writer;
}

TEST_F(VehiclePhysicsTest, PositiveSteeringTurnsRightAndANormalBendKeepsItLevel) {
    ASSERT_NE(spawn("vehicles/bus"), nullptr);
    driveTo(50);
    vehicle->steerInput = 0.2f;  // about 7 degrees: a bend of some 50 m radius
    float worstRoll = 0;
    int fewestGrounded = 4;
    WheelSet* set = vehicle->object().getComponent<WheelSet>();
    for (int i = 0; i < 400; ++i) {
        // Part throttle below 50 km/h and none above it, which keeps the bend's speed nearly
        // constant over the 8 s.
        vehicle->throttleInput = kmh() < 50 ? 0.6f : 0;  // holds the speed
        frames(1);
        // The extremes are collected at each frame, since a short lean or a wheel lifting for a
        // moment would be gone by the end.
        worstRoll = std::max(worstRoll, std::abs(rollDegrees()));
        fewestGrounded = std::min(fewestGrounded, set->groundedCount());
    }
    // 50 km/h is 13.9 m/s, which on a 50 m radius gives about 0.28 rad/s; the bound leaves room
    // for a wider bend.
    EXPECT_GT(body->angularVelocity().y, 0.15f);  // clockwise seen from above: to the right
    EXPECT_LT(worstRoll, 4);
    EXPECT_EQ(fewestGrounded, 4);
    EXPECT_GT(vehicle->transform().up().y, 0.99f);
}

TEST_F(VehiclePhysicsTest, ItsCastsSeeNeitherItsOwnCollidersNorTriggerVolumes) {
    SceneObject* bus = spawn("vehicles/bus");
    SceneObject* wall = object("Wall");
    wall->transform().setPosition({0, 2, 30});
    wall->addComponent<BoxCollider>()->size = {10, 4, 2};
    SceneObject* stop = object("Stop");  // a stop's volume the bus stands in, reaching to both sides
    stop->transform().setPosition({0, 2, 0});
    auto* volume = stop->addComponent<BoxCollider>();
    volume->size = {10, 4, 40};
    volume->isTrigger = true;
    frames(2);
    Vec3 centre = bus->transform().position() + Vec3(0, 2, 0);
    // The wall's near face is at 30 - 1 = 29, and the sphere's centre stops its radius short of
    // it, at 28.5.
    EXPECT_NEAR(vehicle->sphereCast(centre, {0, 0, 1}, 0.5f, 100, Layers::kAll), 28.5f - centre.z, 0.05f);
    // With nothing in the way the cast returns its full length, not a special value. The bus and
    // the stop's volume both surround the start, so hitting either would shorten it.
    EXPECT_FLOAT_EQ(vehicle->sphereCast(centre, {0, 0, -1}, 0.5f, 40, Layers::kAll), 40);
    // The wall is not on the traffic layer, so this mask looks past it.
    EXPECT_FLOAT_EQ(vehicle->sphereCast(centre, {0, 0, 1}, 0.5f, 100, Layers::bit(Layers::kTraffic)), 100);
    // A line has no radius and reaches the face itself, at 29. When it meets nothing, as in the
    // cast to the rear below, it returns its end point unchanged.
    EXPECT_NEAR(vehicle->lineCast(centre, centre + Vec3(0, 0, 50), Layers::kAll).z, 29, 1e-3);
    Vec3 behind = centre - Vec3(0, 0, 20);
    EXPECT_EQ(vehicle->lineCast(centre, behind, Layers::kAll), behind);
    RaycastHit hit;
    EXPECT_TRUE(Physics::raycast(centre - Vec3(0, 0, 8), {0, 0, 1}, hit, 3));  // others do see it
}

TEST_F(VehiclePhysicsTest, GenerateBindsTheNamedWheelsAndFitsThemToTheirMeshes) {
    SceneObject* truck = object("Truck");
    truck->addComponent<Rigidbody>()->mass = 3000;
    truck->addComponent<BoxCollider>()->size = {2, 1, 5};
    auto* physics = truck->addComponent<VehiclePhysics>();
    SceneObject* meshes = object("Meshes", truck);
    const char* names[] = {"FL", "FR", "RL", "RR", "RL2", "RR2"};
    const Vec3 places[] = {{-1, 0.45f, 2}, {1, 0.45f, 2}, {-1, 0.45f, -1}, {1, 0.45f, -1}, {-1, 0.45f, -2}, {1, 0.45f, -2}};
    for (int i = 0; i < 6; ++i) {
        SceneObject* m = object(std::string("Wheel") + names[i], meshes);
        m->transform().setLocalPosition(places[i]);
        // A box 0.9 m high and deep stands in for the tyre, from which the fitted radius has to
        // come out as 0.45.
        m->addComponent<MeshFilter>()->mesh = Mesh::box({0.3f, 0.9f, 0.9f});
        // The fourth wheel gets a mesh but no collider object, to show that Generate warns and
        // goes on with the others.
        if (i != 3) object(std::string("Wheel") + names[i] + "_Colliders", truck);
    }
    LogCapture log;
    truck->sendMessage("Generate");
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "no WheelRR_Colliders"));
    auto* set = truck->getComponent<WheelSet>();
    ASSERT_NE(set, nullptr);
    // The wheel without a collider leaves no gap: the later ones move up, so index 3 is RL2 and
    // index 4 is RR2, in the wheel list and the mesh list alike.
    ASSERT_EQ(set->wheels.size(), 5u);
    EXPECT_EQ(set->wheels[0]->object().name(), "WheelFL_Colliders");
    EXPECT_EQ(set->wheels[3]->object().name(), "WheelRL2_Colliders");
    EXPECT_EQ(set->meshes[4]->name(), "WheelRR2");
    for (const Ref<WheelCollider>& w : set->wheels) {
        EXPECT_FLOAT_EQ(w->radius, 0.45f);
        // The collider sits half of the suspension travel above the mesh's centre, so the mesh as
        // placed matches a half-compressed spring.
        EXPECT_NEAR(w->transform().position().y, 0.45f + w->suspensionDistance / 2, 1e-5);
    }
    EXPECT_NEAR(set->wheels[4]->transform().position().z, -2, 1e-5);
    (void)physics;
}

TEST_F(VehiclePhysicsTest, TheLightTruckDrivesLikeALighterVehicle) {
    ASSERT_NE(spawn("vehicles/truck"), nullptr);
    vehicle->throttleInput = 1;
    double toEighty = until([&] { return kmh() >= 80; }, 40);
    EXPECT_GT(toEighty, 8);
    EXPECT_LT(toEighty, 18);
    vehicle->throttleInput = 0;
    vehicle->brakeInput = 1;
    // Taken at 80 km/h as the brakes go on, unlike the bus test, which waits for 60. From 22.2
    // m/s, 55 m needs an average of about 4.5 m/s².
    Vec3 from = vehicle->transform().position();
    until([&] { return kmh() < 0.1f; }, 20);
    EXPECT_LT(glm::length(vehicle->transform().position() - from), 55);  // from 80 km/h
}

// --- The drivetrain on its own ---

TEST(VehicleDrivetrain, TheTorqueCurveIsReadBetweenItsPointsAndStopsAtTheLimiter) {
    EngineSpec e;
    e.maxRpm = 3000;
    e.torqueCurve = {{1000, 400}, {2000, 600}, {2500, 500}};
    struct Case {
        float rpm, torque;
    };
    // Between points the torque is linear: 1500 lies halfway from 400 to 600 and gives 500, and
    // 2250 halfway from 600 to 500 gives 550. Outside the points the nearest one holds, until
    // maxRpm cuts the torque to 0 at exactly 3000.
    for (Case c : {Case{500, 400}, Case{1000, 400}, Case{1500, 500}, Case{2250, 550}, Case{2800, 500}, Case{3000, 0},
                   Case{4000, 0}})
        EXPECT_FLOAT_EQ(e.torqueAt(c.rpm), c.torque) << c.rpm;
    e.torqueCurve.clear();
    // An engine without a curve still pulls, so leaving the points out does not mean no torque.
    EXPECT_FLOAT_EQ(e.torqueAt(1500), 1000);
}

TEST(VehicleDrivetrain, TheBoxShiftsUpAsTheWheelsSpeedUpAndDownAsTheySlow) {
    EngineSpec engine;
    GearboxSpec box;
    ClutchSpec clutch;
    Drivetrain d;
    Drivetrain::Input in;
    in.throttle = 1;
    std::vector<int> seen;
    // Raises the wheel speed in steps of 0.02 up to 30, slowly enough for each shift to finish
    // before the next is due.
    for (float v = 0; v < 30; v += 0.02f) {
        in.wheelSpeed = v;
        Drivetrain::Output out = d.step(engine, box, clutch, in);
        // Records a gear only when it changes, so a skipped gear or hunting between two would
        // spoil the expected list.
        if (seen.empty() || seen.back() != d.gear()) seen.push_back(d.gear());
        if (d.shifting()) {
            EXPECT_FLOAT_EQ(out.driveTorque, 0);
        }
        EXPECT_LE(d.rpm(), box.upshiftRpm * 1.2f);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    in.throttle = 0;
    // On the way down only the final gear is checked, not the order of the shifts.
    for (float v = 30; v > 0; v -= 0.02f) {
        in.wheelSpeed = v;
        d.step(engine, box, clutch, in);
    }
    EXPECT_EQ(d.gear(), 1);
}

TEST(VehicleDrivetrain, TheClutchLetsItStandAtIdleAndSlipsToStartOff) {
    EngineSpec engine;
    GearboxSpec box;
    ClutchSpec clutch;
    Drivetrain d;
    Drivetrain::Input in;
    // A default input has no throttle and standing wheels: the clutch stays open, so the engine
    // idles without pushing the vehicle.
    Drivetrain::Output out = d.step(engine, box, clutch, in);
    EXPECT_FLOAT_EQ(out.driveTorque, 0);
    EXPECT_FLOAT_EQ(d.rpm(), engine.idleRpm);
    EXPECT_FALSE(d.clutchLocked());
    in.throttle = 1;
    // The wheels are still held at speed 0, so the clutch can't lock. The revs rise to launchRpm
    // and stay there while the slipping clutch passes torque on.
    for (int i = 0; i < 50; ++i) out = d.step(engine, box, clutch, in);
    EXPECT_FLOAT_EQ(d.rpm(), clutch.launchRpm);
    EXPECT_GT(out.driveTorque, 0);
    EXPECT_FALSE(d.clutchLocked());

    // Direction alone selects reverse; the throttle stays at +1. One step is enough at a
    // standstill, and torque and revs both turn negative.
    in.direction = -1;
    out = d.step(engine, box, clutch, in);
    EXPECT_EQ(d.gear(), -1);
    EXPECT_LT(out.driveTorque, 0);
    EXPECT_LT(d.rpm(), 0);
}

}  // namespace
}  // namespace lintas
