// Headless frames of traffic around a driving player: parallel four-lane stretches filled from
// pools "Car1" ... "Car20" until about 200 cars are live. Prints live cars and the time a frame
// takes for the traffic code and the physics (everything the frame runs), in all and per car.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "pooling/recycler_manager.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
using lintas::Engine;
using lintas::SceneObject;
using lintas::Vec3;

constexpr double kFrame = 1.0 / 60;
constexpr float kPlayerSpeed = 12;  // m/s, northwards between the stretches
constexpr int kStretches = 3;
constexpr float kStretchGap = 40;   // metres between the stretches' centre lines

void buildWorld(Engine& engine) {
    SceneObject* ground = engine.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<lintas::BoxCollider>()->size = {6000, 1, 6000};

    SceneObject* pools = engine.createObject("Pools");
    pools->setActive(false);
    auto* manager = pools->addComponent<Nalmo::RecyclerManager>();
    const char* sizes[] = {"car_small", "car_mid", "car_large"};
    for (int k = 0; k < 20; ++k) {
        Nalmo::RecycleBin bin;
        bin.label = "Car" + std::to_string(k + 1);
        bin.MaxItems = 40;
        bin.Template = engine.templateObject(std::string("traffic_test/") + sizes[k * 3 / 20]);
        manager->Pools.push_back(bin);
    }
    pools->setActive(true);

    for (int s = 0; s < kStretches; ++s) {
        SceneObject* road = engine.createObject("Stretch " + std::to_string(s));
        road->setActive(false);
        auto* m = road->addComponent<lintas::TrafficManager>();
        m->numberOfWays = 4;
        for (int i = 0; i <= 120; ++i) {
            SceneObject* p = engine.createObject("P" + std::to_string(i), road);
            p->transform().setPosition({kStretchGap * (static_cast<float>(s) - 0.5f * (kStretches - 1)), 0, -1500.0f + 25.0f * static_cast<float>(i)});
            m->pathPoint.emplace_back(p);
        }
        road->setActive(true);
    }
}

}  // namespace

int main() {
    Engine engine(lintas::bench::quietEngineConfig());
    buildWorld(engine);

    // The player's vehicle: a box the bench drives, on the traffic layer so no car spawns on it.
    SceneObject* player = engine.createObject("Player");
    player->setTag("Player");
    player->setLayer(15);
    player->transform().setPosition({0, 0, -800});
    player->addComponent<lintas::Rigidbody>()->bodyType = lintas::BodyType::Kinematic;
    player->addComponent<lintas::BoxCollider>()->size = {2.5f, 3, 11};

    auto drive = [&] {
        player->transform().translate({0, 0, kPlayerSpeed * static_cast<float>(kFrame)}, true);
        engine.frame(kFrame);
    };
    for (int f = 0; f < 600; ++f) drive();  // ten seconds: the fill and the first ring passes

    const int frames = 3600;  // a minute of play
    std::vector<double> times;
    double near200 = 0;  // frames with 190 to 210 live cars
    int near200Frames = 0;
    long liveSum = 0;
    int liveMin = 1 << 30, liveMax = 0;
    for (int f = 0; f < frames; ++f) {
        auto start = Clock::now();
        drive();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        int live = lintas::TrafficCensus::counts.live();
        if (live >= 190 && live <= 210) {
            near200 += times.back();
            ++near200Frames;
        }
        liveSum += live;
        liveMin = std::min(liveMin, live);
        liveMax = std::max(liveMax, live);
    }
    double mean = 0;
    for (double t : times) mean += t;
    mean /= frames;
    std::sort(times.begin(), times.end());
    double live = static_cast<double>(liveSum) / frames;
    const lintas::TrafficCounts& c = lintas::TrafficCensus::counts;
    std::printf("%d four-lane stretches, player driving at %.0f m/s, %d frames of 1/60 s after a 10 s warm-up\n",
                kStretches, kPlayerSpeed, frames);
    std::printf("  live cars:          %.0f on average (%d ... %d)\n", live, liveMin, liveMax);
    std::printf("  spawned, recycled:  %d, %d (far %d, lane end %d, standing %d, turned away %d, overturned %d)\n",
                c.spawned(), c.recycled(), c.recycledFar, c.recycledLaneEnd, c.recycledStanding, c.recycledTurnedAway,
                c.recycledOverturned);
    std::printf("  frame:              %.0f us mean, %.0f us median, %.0f us at the 99th percentile\n", mean * 1e6,
                times[times.size() / 2] * 1e6, times[times.size() * 99 / 100] * 1e6);
    std::printf("  per live car:       %.2f us\n", mean * 1e6 / live);
    // The goal speaks of 200 cars: the frames that had 190 to 210 live.
    if (near200Frames == 0) {
        std::printf("no frame had 190 to 210 live cars\n");
        return 1;
    }
    double ms200 = near200 / near200Frames * 1e3;
    std::printf("  with 190 ... 210 live: %.0f us mean over %d frames\n", ms200 * 1e3, near200Frames);
    std::printf("goal: traffic_frame_ms_200 = %.2f (want <= 2)\n", ms200);
    return 0;
}
