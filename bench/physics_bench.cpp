// What the physics of a driving scene costs: one physics step with the player's bus and N traffic
// cars (N = 0, 50, 200, 400) on a 1025² height field over 3000 m, every car casting its three 15 m
// probe rays each frame, as the traffic driver does; then 200 cars among 3000 static boxes. Then a 15 m ray against the height field on
// its own, walked cell by cell, beside Bullet's own ray test of the same height field.
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/log/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/vehicle_physics.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"

namespace lintas {
namespace {

using Clock = std::chrono::steady_clock;
double microsSince(Clock::time_point t) { return std::chrono::duration<double, std::micro>(Clock::now() - t).count(); }

constexpr int kResolution = 1025;
constexpr float kSize = 3000, kHeight = 150;

float hill(int x, int z) {
    return 0.2f + 0.05f * std::sin(float(x) * 0.021f) * std::cos(float(z) * 0.017f) + 0.02f * std::sin(float(x + 2 * z) * 0.09f);
}

double rayMicros = 0;  // spent in probe rays this frame
long rayCount = 0;

// A traffic car's driver as far as physics sees it: full throttle, three probe rays a frame.
class ProbeDriver : public Component {
public:
    void onFrame() override {
        CarController* car = object().getComponent<CarController>();
        car->Move(1, 0, 0, 0);
        Transform& t = transform();
        Vec3 forward = t.forward(), right = t.right();
        float length = object().getComponent<BoxCollider>()->size.z;
        Vec3 p = t.position() + forward * (length / 2) + Vec3(0, 1, 0);
        Clock::time_point start = Clock::now();
        RaycastHit hit;
        if (!Physics::raycast(p, forward, hit, 15) && !Physics::raycast(p - right, forward, hit, 15))
            Physics::raycast(p + right, forward, hit, 15);
        rayMicros += microsSince(start);
        rayCount += 3;
    }
};

Terrain* makeTerrain(Engine& engine) {
    SceneObject* o = engine.createObject("Terrain 1");
    auto* t = o->addComponent<Terrain>();
    t->size = {kSize, kHeight, kSize};
    std::vector<float> h(static_cast<std::size_t>(kResolution) * kResolution);
    for (int z = 0; z < kResolution; ++z)
        for (int x = 0; x < kResolution; ++x) h[static_cast<std::size_t>(z) * kResolution + x] = hill(x, z);
    t->setHeights(kResolution, std::move(h));
    o->addComponent<TerrainCollider>();
    return t;
}

struct StepCost {
    double step, rays;
};

StepCost measure(int cars, int scenery = 0) {
    Store::instance().openInMemory();
    EngineConfig config;
    Engine engine(config);
    Terrain* terrain = makeTerrain(engine);
    Vec3 centre(1500, 0, 1500);
    centre.y = terrain->sampleHeight(centre) + 0.3f;
    engine.instantiate(*engine.templateObject("vehicles/bus"), centre, Quat(1, 0, 0, 0));
    const char* sizes[] = {"traffic/small", "traffic/medium", "traffic/large"};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> radius(40, 430), turn(0, 2 * math::kPi);
    for (int i = 0; i < cars; ++i) {
        float r = radius(rng), a = turn(rng);
        Vec3 at = centre + Vec3(std::cos(a) * r, 0, std::sin(a) * r);
        at.y = terrain->sampleHeight(at) + 0.3f;
        SceneObject* car = engine.instantiate(*engine.templateObject(sizes[i % 3]), at, math::fromEuler({0, turn(rng) * math::kRadToDeg, 0}));
        car->addComponent<ProbeDriver>();
    }
    // Houses, posts and signs: static boxes beside the roads, each under a parent as in a scene.
    SceneObject* town = engine.createObject("Scenery");
    for (int i = 0; i < scenery; ++i) {
        float r = radius(rng), a = turn(rng);
        Vec3 at = centre + Vec3(std::cos(a) * r, 0, std::sin(a) * r);
        at.y = terrain->sampleHeight(at) + 1;
        SceneObject* box = engine.createObject("House", town);
        box->transform().setPosition(at);
        box->addComponent<BoxCollider>()->size = {4, 3, 6};
    }
    const double dt = 0.02;  // one physics step a frame
    for (int i = 0; i < 100; ++i) engine.frame(dt);  // settle and get moving
    const int frames = 300;
    rayMicros = 0;
    rayCount = 0;
    PhysicsWorld& world = PhysicsWorld::current();
    double stepMicros = 0;
    for (int i = 0; i < frames; ++i) {
        Clock::time_point s = Clock::now();
        world.physicsStep(float(dt));
        stepMicros += microsSince(s);
        engine.frame(dt);  // the frame steps once more and casts the rays
    }
    // Each measured frame runs two steps: the timed one, then the frame's own with the rays.
    return {stepMicros / frames, rayMicros / frames};
}

// A 15 m ray down-slope onto the height field, many times: ours, then Bullet's.
void rayAgainstHeightField() {
    Store::instance().openInMemory();
    Engine engine;
    Terrain* terrain = makeTerrain(engine);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> across(100, 2900);
    const int rays = 200000;
    std::vector<Vec3> origins(rays);
    for (Vec3& o : origins) {
        o = {across(rng), 0, across(rng)};
        o.y = terrain->sampleHeight(o) + 1;
    }
    Vec3 dir = glm::normalize(Vec3(1, -0.08f, 0.3f));
    auto* collider = terrain->object().getComponent<TerrainCollider>();
    int hits = 0;
    Clock::time_point start = Clock::now();
    for (const Vec3& o : origins) {
        float d;
        Vec3 n;
        hits += collider->raycastSurface(o, dir, 15, d, n);
    }
    double ours = microsSince(start) / rays;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::vector<float> h = terrain->heights();
    btHeightfieldTerrainShape shape(kResolution, kResolution, h.data(), 1.0f, terrain->minHeight(), terrain->maxHeight(), 1,
                                    PHY_FLOAT, false);
    shape.setLocalScaling(btVector3(kSize / (kResolution - 1), kHeight, kSize / (kResolution - 1)));
    btCollisionObject object;
    object.setCollisionShape(&shape);
    object.setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                         btVector3(kSize / 2, (terrain->minHeight() + terrain->maxHeight()) / 2 * kHeight, kSize / 2)));
    world.addCollisionObject(&object);
    world.updateAabbs();
    int bulletHits = 0;
    start = Clock::now();
    for (const Vec3& o : origins) {
        btVector3 from(o.x, o.y, o.z), to = from + btVector3(dir.x, dir.y, dir.z) * 15;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        bulletHits += cb.hasHit();
    }
    double bullet = microsSince(start) / rays;
    std::printf("15 m ray onto the 1025² height field: %.3f µs walking its cells, %.3f µs with Bullet's ray test (%.1fx); hits %d and %d of %d\n",
                ours, bullet, bullet / ours, hits, bulletHits, rays);
    std::printf("goal: height_field_ray_speedup = %.2f (want >= 3)\n", bullet / ours);
}

}  // namespace
}  // namespace lintas

int main() {
    using namespace lintas;
    log::setEcho(false);
    registerLinkedTypes();
    std::printf("One physics step: the bus and N traffic cars on a 1025² height field over 3000 m, three 15 m probe rays a car a frame\n");
    StepCost alone = measure(0);
    std::printf("  N =   0: %8.1f µs a step\n", alone.step);
    double perCar200 = 0;
    for (int n : {50, 200, 400}) {
        StepCost c = measure(n);
        double perCar = (c.step - alone.step) / n;
        if (n == 200) perCar200 = perCar;
        std::printf("  N = %3d: %8.1f µs a step, %5.2f µs a car; rays %7.1f µs a frame, %5.2f µs a car, %5.3f µs a ray\n", n, c.step,
                    perCar, c.rays, c.rays / n, c.rays / (3.0 * n));
    }
    StepCost empty = measure(0, 3000);
    StepCost town = measure(200, 3000);
    std::printf("  3000 static boxes, no traffic: %8.1f µs a step; with N = 200 among them: %8.1f µs a step, rays %7.1f µs a frame\n",
                empty.step, town.step, town.rays);
    rayAgainstHeightField();
    std::printf("goal: physics_step_us_per_traffic_car = %.2f (want <= 10)\n", perCar200);
    return 0;
}
