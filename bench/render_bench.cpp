// The window's renderer on Mesa's software renderer (on a virtual display when there is none: the
// program runs itself again under xvfb-run). The interface is not drawn: the 3D picture is measured. Two worlds: the game's driving scene, and the traffic
// fixture's stretches filled with about 200 live cars seen from above. At quality 0, 2 and 5 it
// prints draw calls, triangles, the CPU time of preparing and submitting a frame (up to the swap)
// and the whole frame; its peer is the same renderer drawing one call per renderer.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/engine.h"
#include "platform/window/window.h"
#include "platform/input/input.h"
#include "pooling/recycler_manager.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
using lintas::Engine;
using lintas::SceneObject;
using lintas::Vec3;

constexpr double kFrame = 1.0 / 60;
constexpr int kWidth = 960, kHeight = 540;

struct Row {
    int draws = 0;
    double triangles = 0, submitUs = 0, frameUs = 0, cars = 0;
};

struct Rig {
    std::unique_ptr<Engine> engine;
    lintas::GlRenderer* renderer = nullptr;
    lintas::Window* window = nullptr;
};

Rig makeRig(lintas::Window& window, bool game) {
    Rig rig;
    lintas::EngineConfig config = lintas::bench::quietEngineConfig();
    config.headless = false;
    if (game) config.contentRoots = {LINTAS_CONTENT_DIR};
    rig.engine = std::make_unique<Engine>(config);
    std::string error;
    auto gl = lintas::GlRenderer::create(error);
    if (!gl) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    rig.renderer = gl.get();
    rig.engine->system<lintas::RenderSystem>().setBackend(std::move(gl));
    rig.window = &window;
    rig.engine->system<lintas::InputSystem>().setScreenSize(window.drawableSize());
    return rig;
}

// The traffic bench's world: three four-lane stretches, pools of the fixture's three car models,
// a player driving north; the camera rides high behind the player looking along the roads.
SceneObject* buildTraffic(Engine& engine) {
    SceneObject* ground = engine.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<lintas::BoxCollider>()->size = {6000, 1, 6000};
    SceneObject* surface = engine.createObject("Ground surface");
    surface->addComponent<lintas::MeshFilter>()->mesh = lintas::Mesh::plane({6000, 6000}, 1);
    surface->addComponent<lintas::MeshRenderer>();

    SceneObject* pools = engine.createObject("Pools");
    pools->setActive(false);
    auto* manager = pools->addComponent<Nalmo::RecyclerManager>();
    const char* sizes[] = {"car_small", "car_mid", "car_large"};
    for (int k = 0; k < 20; ++k) {
        Nalmo::RecycleBin bin;
        bin.label = "Car" + std::to_string(k + 1);
        bin.MaxItems = 10;  // twenty pools of ten: at most 200 cars
        bin.Template = engine.templateObject(std::string("traffic_test/") + sizes[k * 3 / 20]);
        manager->Pools.push_back(bin);
    }
    pools->setActive(true);
    for (int s = 0; s < 3; ++s) {
        SceneObject* road = engine.createObject("Stretch " + std::to_string(s));
        road->setActive(false);
        auto* m = road->addComponent<lintas::TrafficManager>();
        m->numberOfWays = 4;
        for (int i = 0; i <= 120; ++i) {
            SceneObject* p = engine.createObject("P" + std::to_string(i), road);
            p->transform().setPosition({40.0f * (static_cast<float>(s) - 1), 0, -1500.0f + 25.0f * static_cast<float>(i)});
            m->pathPoint.emplace_back(p);
        }
        road->setActive(true);
    }
    SceneObject* player = engine.createObject("Player");
    player->setTag("Player");
    player->setLayer(15);
    player->transform().setPosition({0, 0, -800});
    player->addComponent<lintas::Rigidbody>()->bodyType = lintas::BodyType::Kinematic;
    player->addComponent<lintas::BoxCollider>()->size = {2.5f, 3, 11};
    SceneObject* eye = engine.createObject("Main Camera", player);
    eye->setTag("MainCamera");
    eye->transform().setLocalPosition({0, 45, -60});
    eye->transform().setLocalRotation(lintas::math::fromEuler({22, 0, 0}));
    auto* camera = eye->addComponent<lintas::Camera>();
    camera->fieldOfView = 70;
    camera->farClipPlane = 1500;
    return player;
}

Row measure(Rig& rig, SceneObject* player, int frames) {
    Row row;
    for (int f = 0; f < frames; ++f) {
        if (player) player->transform().translate({0, 0, 12 * static_cast<float>(kFrame)}, true);
        auto start = Clock::now();
        rig.engine->frame(kFrame);  // its last step draws the cameras
        rig.window->swap();
        row.frameUs += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        const lintas::RenderStats& s = rig.renderer->lastPassStats();
        row.draws = std::max(row.draws, s.drawCalls);
        row.triangles += static_cast<double>(s.triangles);
        row.submitUs += s.cpuMicros;
        row.cars += lintas::TrafficCensus::counts.live();
    }
    row.triangles /= frames;
    row.submitUs /= frames;
    row.frameUs /= frames;
    row.cars /= frames;
    return row;
}

// One process measures with one driver: "--rows" prints a line per case.
int measureRows() {
    lintas::WindowOpenResult why;
    std::string error;
    auto window = lintas::Window::open("Lintas bench", {kWidth, kHeight, false}, why, error);
    if (!window) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 1;
    }
    std::printf("driver %s\n", window->glVersion().c_str());
    for (bool game : {true, false})
        for (int quality : {0, 2, 5})
            for (bool instanced : {true, false}) {
                lintas::TrafficCensus::counts = {};
                Rig rig = makeRig(*window, game);
                SceneObject* player = nullptr;
                if (game) {
                    rig.engine->loadScene("Play");
                    measure(rig, player, 20);
                } else {
                    // Ten seconds of traffic filling the stretches, with nothing to draw yet.
                    player = buildTraffic(*rig.engine);
                    lintas::Camera* camera = rig.engine->findWithTag("MainCamera")->getComponent<lintas::Camera>();
                    camera->setEnabled(false);
                    measure(rig, player, 600);
                    camera->setEnabled(true);
                    measure(rig, player, 5);
                }
                rig.engine->setQualityLevel(quality);
                rig.renderer->instancing = instanced;
                Row r = measure(rig, player, 60);
                std::printf("row %s %d %d %d %.0f %.1f %.1f %.0f\n", game ? "Play" : "traffic", quality, instanced ? 1 : 0,
                            r.draws, r.triangles, r.submitUs, r.frameUs, game ? 0.0 : r.cars);
            }
    return 0;
}

struct Case {
    char world[16];
    int quality, instanced;
    Row row;
};

std::vector<Case> rowsFrom(const std::string& command, std::string& driver) {
    std::vector<Case> out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        Case c{};
        if (std::sscanf(line, "row %15s %d %d %d %lf %lf %lf %lf", c.world, &c.quality, &c.instanced, &c.row.draws,
                        &c.row.triangles, &c.row.submitUs, &c.row.frameUs, &c.row.cars) == 8)
            out.push_back(c);
        else if (std::strncmp(line, "driver ", 7) == 0)
            driver = std::string(line + 7, std::strcspn(line + 7, "\n"));
    }
    pclose(p);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!std::getenv("DISPLAY") && !std::getenv("LINTAS_BENCH_UNDER_XVFB")) {
        setenv("LINTAS_BENCH_UNDER_XVFB", "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                   const_cast<char*>("-screen 0 1280x720x24"), argv[0], nullptr};
        execvp("xvfb-run", args.data());
        std::perror("render_bench: xvfb-run");
        return 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "--rows") == 0) return measureRows();
    // Our CPU time is measured with Mesa's driver told to draw nothing (its "noop" wrapper), so the
    // software rasteriser's work does not count as ours; the whole frame with it drawing.
    std::string self = argv[0], noopDriver, drawingDriver;
    std::vector<Case> submit = rowsFrom("GALLIUM_NOOP=1 LIBGL_ALWAYS_SOFTWARE=1 " + self + " --rows", noopDriver);
    std::vector<Case> drawn = rowsFrom("LIBGL_ALWAYS_SOFTWARE=1 " + self + " --rows", drawingDriver);
    if (submit.size() != drawn.size() || submit.empty()) {
        std::printf("render_bench: the measuring runs failed\n");
        return 1;
    }
    std::printf("%dx%d; CPU time with %s, frames with %s\n", kWidth, kHeight, noopDriver.c_str(), drawingDriver.c_str());
    std::printf("%-8s %-7s %-10s %6s %10s %10s %10s %6s\n", "world", "quality", "draws", "calls", "triangles", "submit us",
                "frame us", "cars");
    double submit200 = 0;
    int draws200 = 0;
    for (std::size_t i = 0; i < submit.size(); ++i) {
        const Case& c = submit[i];
        std::printf("%-8s %-7d %-10s %6d %10.0f %10.0f %10.0f %6.0f\n", c.world, c.quality,
                    c.instanced ? "instanced" : "one each", c.row.draws, c.row.triangles, c.row.submitUs,
                    drawn[i].row.frameUs, c.row.cars);
        if (std::strcmp(c.world, "traffic") == 0 && c.instanced && c.quality == 5) {
            submit200 = c.row.submitUs;
            draws200 = c.row.draws;
        }
    }
    std::printf("goal: render_submit_us_200 = %.0f (want <= 1000)\n", submit200);
    std::printf("goal: draw_calls_200 = %d (want <= 150)\n", draws200);
    return 0;
}
