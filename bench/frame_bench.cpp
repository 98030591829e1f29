// One headless frame of the game's own driving scene "Play" at city 1 with the bus under way on its
// wheels over the generated terrain: throttle held, the on-screen wheel held and turned, an
// indicator blinking, a door swinging, the money read and shown every frame and the control mode
// read every physics step. The pools hand out no cars: traffic has benches of its own.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_engine.h"
#include "driving/game_manager.h"
#include "input/car_input.h"
#include "input/game_input.h"
#include "input/setir.h"
#include "platform/scene/engine.h"
#include "pooling/recycler_manager.h"
#include "shared/stored_keys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

}  // namespace

int main() {
    using namespace lintas;
    EngineConfig config = bench::quietEngineConfig();
    config.contentRoots = {LINTAS_CONTENT_DIR};
    keys::Currency.write(125000);
    keys::Setir.write("Setir");
    keys::Origin.write("Satu");
    keys::Destination.write("Dua");
    keys::OriginID.write(1);
    keys::DestinationID.write(2);

    Engine engine(config);
    engine.loadScene("Play");
    engine.frame(kFrame);
    if (auto* pools = engine.findComponent<Nalmo::RecyclerManager>())
        for (Nalmo::RecycleBin& bin : pools->Pools) bin.MaxItems = 0;
    for (int i = 0; i < 300; ++i) engine.frame(kFrame);  // loaded, started, fades over
    auto* gm = engine.findComponent<GameManager>();
    auto* wheel = engine.findComponent<Setir>();
    if (!gm || !gm->player || !wheel) {
        std::printf("the driving scene did not start\n");
        return 1;
    }

    GameInput::accelAmount = 0.4f;
    gm->TombolLampuUtama();
    gm->TombolLampuKiri();
    wheel->isHold = true;
    wheel->touchPos = wheel->wheelCenter + Vec2(60, 80);

    constexpr int kWarm = 600, kFrames = 20000;
    std::vector<double> micros;
    micros.reserve(kFrames);
    for (int i = 0; i < kWarm + kFrames; ++i) {
        if (i % 240 == 0) gm->BukaPintuKiri();  // a door always on its way open or shut
        // The finger rocks on the right of the top: the bus circles on the city's square.
        float a = 0.9f + 0.4f * std::sin(static_cast<float>(i) * 0.02f);
        wheel->touchPos = wheel->wheelCenter + Vec2(100 * std::sin(a), 100 * std::cos(a));
        auto start = Clock::now();
        engine.frame(kFrame);
        double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (i >= kWarm) micros.push_back(us);
    }
    if (engine.findComponent<GameManager>() != gm) {
        std::printf("the driving scene ended under way (the bus left the road?)\n");
        return 1;
    }

    double mean = 0;
    for (double m : micros) mean += m;
    mean /= kFrames;
    std::sort(micros.begin(), micros.end());
    double median = micros[kFrames / 2];
    double p99 = micros[kFrames * 99 / 100];
    std::printf("driving frame (Play at city 1, bus circling): mean %.2f us, median %.2f us, p99 %.2f us over %d frames\n",
                mean, median, p99, kFrames);
    auto* input = gm->player->getComponent<CarInput>();
    Vec3 at = gm->player->transform().position();
    std::printf("physics steps run: %llu; money shown %s; throttle %.2f, steering %.3f, wheel at %.0f degrees; bus at %.0f %.0f %.0f\n",
                static_cast<unsigned long long>(engine.physicsStepCount()), gm->Uang->text.c_str(),
                input ? input->Accell : 0.0f, input ? input->Steer : 0.0f, Setir::wheelAngle, at.x, at.y, at.z);
    std::printf("goal: driving_frame_us = %.2f (want <= 20)\n", mean);
    return 0;
}
