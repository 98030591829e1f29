// Handing traffic cars out of a pool and taking them back, against copying the car template and
// destroying the copy, in one run. Both build the cars' bodies in the physics world before they go.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "pooling/recycler_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
using lintas::Engine;
using lintas::SceneObject;
using lintas::Vec3;

constexpr int kCars = 50;      // cars handed out at once, like a busy road around the player
constexpr int kRounds = 200;
constexpr int kTurns = 5;
const lintas::Quat kNoTurn(1, 0, 0, 0);

Vec3 slot(int i) { return {static_cast<float>(i % 10) * 8.0f, 0, static_cast<float>(i / 10) * 12.0f}; }

// Seconds per car for one hand-out and one return, over kRounds rounds of kCars cars.
template <typename Out, typename Back>
double perCar(Engine& engine, Out handOut, Back giveBack) {
    std::vector<SceneObject*> cars(kCars);
    auto round = [&] {
        for (int i = 0; i < kCars; ++i) cars[static_cast<std::size_t>(i)] = handOut(i);
        lintas::PhysicsWorld::current().syncTransforms();  // the bodies join the world
        for (SceneObject* car : cars) giveBack(car);
        engine.frame(1.0 / 60);                            // destroys happen at the end of the frame
    };
    // Warm-up: the pool fills to kCars, and its cars have been out on the road for a frame, as
    // every car handed out again in the game has.
    for (int r = 0; r < 10; ++r) {
        for (int i = 0; i < kCars; ++i) cars[static_cast<std::size_t>(i)] = handOut(i);
        engine.frame(1.0 / 60);
        for (SceneObject* car : cars) giveBack(car);
        engine.frame(1.0 / 60);
    }
    auto start = Clock::now();
    for (int r = 0; r < kRounds; ++r) round();
    return std::chrono::duration<double>(Clock::now() - start).count() / (kRounds * kCars);
}

}  // namespace

int main() {
    Engine engine(lintas::bench::quietEngineConfig());
    engine.setTimeScale(0);  // no physics steps: only what handing out and taking back cost
    SceneObject* car = engine.templateObject("traffic_test/car_mid");
    if (!car) {
        std::printf("the car template traffic_test/car_mid is missing\n");
        return 1;
    }

    SceneObject* holder = engine.createObject("Pools");
    holder->setActive(false);
    auto* manager = holder->addComponent<Nalmo::RecyclerManager>();
    Nalmo::RecycleBin bin;
    bin.label = "Car1";
    bin.MaxItems = kCars;
    bin.Template = car;
    manager->Pools = {bin};
    holder->setActive(true);

    // The best of a few turns of each, taken in turn, so that both meet the machine in the same state.
    double pooled = 1e30, copied = 1e30;
    for (int turn = 0; turn < kTurns; ++turn) {
        pooled = std::min(pooled, perCar(
                                      engine, [](int i) { return Nalmo::RecyclerManager::Spawn("Car1", slot(i), kNoTurn); },
                                      [](SceneObject* c) { Nalmo::ObjectPoolingExtentions::Recycle(c); }));
        copied = std::min(copied, perCar(
                                      engine, [&](int i) { return engine.instantiate(*car, slot(i) + Vec3(0, 0, 200), kNoTurn); },
                                      [&](SceneObject* c) { engine.destroy(c); }));
    }

    double speedup = copied / pooled;
    std::printf("traffic car (body, box, wheel set, controller, model of 10 parts), %d at a time, best of %d turns of %d rounds\n",
                kCars, kTurns, kRounds);
    std::printf("  pool spawn + recycle:          %8.2f us a car\n", pooled * 1e6);
    std::printf("  template copy + destroy:       %8.2f us a car\n", copied * 1e6);
    std::printf("  ratio:                         %8.1f x\n", speedup);
    std::printf("goal: pool_speedup = %.1f (want >= 10)\n", speedup);
    return 0;
}
