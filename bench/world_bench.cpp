// The game's own world at High traffic, headless, on the generated content:
//   - the instructions a frame takes, counted by callgrind (the program runs itself under valgrind):
//     the bus standing at city 1 while the traffic drives around it, counted over 300 frames once
//     the ring has been filled for a while, and the same frames with the pools given nothing to
//     hand out. The world never holds 200 live cars (its lanes and pools fill at about 120), so the
//     frame at 200 is the empty frame plus 200 times the measured cost of one car, near and far ones
//     in the share this frame has (how many were simulated in full is printed beside it);
//   - the worst frame of a terrain hand-over over the median frame, timed: the game's own driver
//     takes the bus from city 1 over the border into terrain 2;
//   - the world generator's run time on one core and its peak memory, as a child process.
// --profile DIR keeps the callgrind files there, for callgrind_annotate.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "bench_engine.h"
#include "platform/scene/engine.h"
#include "pooling/recycler_manager.h"
#include "shared/stored_keys.h"
#include "traffic/car_ai_controller.h"
#include "traffic/traffic_census.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using lintas::Engine;

constexpr double kFrame = 1.0 / 60;
constexpr int kFillFrames = 900;     // 15 s: the first fill and three passes over the ring
constexpr int kCountedFrames = 300;  // counted by callgrind
constexpr double kCarsForGoal = 200;

lintas::EngineConfig gameConfig() {
    lintas::EngineConfig config = lintas::bench::quietEngineConfig();
    config.contentRoots = {LINTAS_CONTENT_DIR};
    return config;
}

void storeTrip() {
    using namespace lintas;
    keys::Currency.write(125000);
    keys::Traffic.write(std::string(stored::kTrafficHigh));
    keys::Origin.write("Satu");
    keys::Destination.write("Dua");
    keys::OriginID.write(1);
    keys::DestinationID.write(2);
}

// Runs argv, its standard output into `out` when given; the exit status, or -1. `usage` gets the
// child's resource use (its peak memory), `oneCore` pins it to the CPU this process runs on.
int runChild(const std::vector<std::string>& argv, const std::string& out, rusage* usage = nullptr, bool oneCore = false) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (oneCore) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            sched_setaffinity(0, sizeof one, &one);
        }
        if (!out.empty()) {
            FILE* f = std::freopen(out.c_str(), "w", stdout);
            if (!f) _exit(126);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::perror(args[0]);
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return -1;
    if (usage) *usage = ru;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------- counted frames (child)

// The bus stands at city 1; with `empty` the pools hand out nothing, so no car is ever placed.
int countedFrames(bool empty) {
    Engine engine(gameConfig());
    storeTrip();
    engine.loadScene("Play");
    engine.frame(kFrame);
    if (empty)
        if (auto* pools = engine.findComponent<Nalmo::RecyclerManager>())
            for (Nalmo::RecycleBin& bin : pools->Pools) bin.MaxItems = 0;
    for (int i = 0; i < kFillFrames; ++i) engine.frame(kFrame);
    long live = 0, full = 0;
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < kCountedFrames; ++i) {
        engine.frame(kFrame);
        CALLGRIND_TOGGLE_COLLECT;  // the counting is not the game's
        live += lintas::TrafficCensus::counts.live();
        for (lintas::SceneObject* car : engine.findAllWithTag("Car"))
            if (auto* driver = car->getComponent<lintas::CarAIController>(); driver && !driver->carried()) ++full;
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_STOP_INSTRUMENTATION;
    const lintas::TrafficCounts& c = lintas::TrafficCensus::counts;
    std::printf("live %.1f full %.1f spawned %d recycled %d\n", static_cast<double>(live) / kCountedFrames,
                static_cast<double>(full) / kCountedFrames, c.spawned(), c.recycled());
    return 0;
}

struct Counted {
    double instructions = 0;  // a frame
    double live = 0;          // cars, on average
    double full = 0;          // of them simulated in full, near the player
    int spawned = 0, recycled = 0;
};

std::optional<Counted> countUnderCallgrind(const std::string& self, const fs::path& dir, bool empty) {
    std::string name = empty ? "no-cars" : "high";
    fs::path profile = dir / ("callgrind." + name), out = dir / (name + ".out");
    int status = runChild({"valgrind", "--tool=callgrind", "--quiet", "--instr-atstart=no", "--collect-atstart=no",
                           "--callgrind-out-file=" + profile.string(), self, empty ? "--count-empty" : "--count-high"},
                          out.string());
    if (status != 0) {
        std::printf("world_bench: the run under callgrind failed (status %d); is valgrind installed?\n", status);
        return std::nullopt;
    }
    Counted c;
    std::string text = readFile(out);
    std::sscanf(text.c_str(), "live %lf full %lf spawned %d recycled %d", &c.live, &c.full, &c.spawned, &c.recycled);
    std::string data = readFile(profile);
    std::size_t at = data.find("\ntotals: ");
    if (at == std::string::npos) {
        std::printf("world_bench: no totals in %s\n", profile.c_str());
        return std::nullopt;
    }
    c.instructions = std::strtod(data.c_str() + data.find(':', at) + 1, nullptr) / kCountedFrames;
    return c;
}

// ---------------------------------------------------------------- the hand-over (child)

// The game's driver takes the bus from city 1 towards city 2; every frame is timed. The hand-over
// is the frames from two seconds before terrain 2 is whole until two seconds after terrain 1 has
// gone (the fade, the load, the placing and the unload all fall inside).
int timedHandOver() {
    Engine engine(gameConfig());
    storeTrip();
    lintas::autopilot::Options options;
    options.traffic = std::string(lintas::stored::kTrafficHigh);
    options.quiet = true;
    std::ostringstream driverSays;
    lintas::autopilot::Autopilot driver(engine, options, driverSays);
    engine.loadScene("Menu");

    struct Frame {
        double us;
        bool first, second;  // terrains 1 and 2 loaded after it
    };
    std::vector<Frame> frames;
    constexpr int kLimit = 30000, kAfter = 120;
    int after = -1;
    for (int i = 0; i < kLimit && after != 0 && !driver.finished(); ++i) {
        driver.beforeFrame(static_cast<float>(kFrame));
        auto start = Clock::now();
        engine.frame(kFrame);
        double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        bool first = engine.isSceneLoaded("Terrain 1"), second = engine.isSceneLoaded("Terrain 2");
        if (first || second) frames.push_back({us, first, second});
        if (after < 0 && second && !first) after = kAfter;
        if (after > 0) --after;
    }
    if (after != 0) {
        std::printf("world_bench: the bus never reached terrain 2 (%zu frames driven)\n%s", frames.size(),
                    driverSays.str().c_str());
        return 1;
    }
    std::size_t loaded = 0, gone = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!loaded && frames[i].second) loaded = i;
        if (!frames[i].first) {
            gone = i;
            break;
        }
    }
    std::size_t from = loaded > kAfter ? loaded - kAfter : 0, to = std::min(frames.size(), gone + kAfter);
    double worst = 0;
    std::size_t worstAt = from;
    for (std::size_t i = from; i < to; ++i)
        if (frames[i].us > worst) {
            worst = frames[i].us;
            worstAt = i;
        }
    // The frames after the first terrain's own load and start-up settled.
    std::vector<double> times;
    for (std::size_t i = std::min<std::size_t>(300, frames.size()); i < frames.size(); ++i) times.push_back(frames[i].us);
    std::sort(times.begin(), times.end());
    double median = times.empty() ? 0 : times[times.size() / 2];
    std::printf("handover %.1f %.1f %ld %zu\n", worst, median, static_cast<long>(worstAt) - static_cast<long>(loaded),
                frames.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--count-high") return countedFrames(false);
    if (mode == "--count-empty") return countedFrames(true);
    if (mode == "--handover") return timedHandOver();

    std::string self = fs::canonical("/proc/self/exe").string();
    fs::path dir = fs::temp_directory_path() / ("world_bench-" + std::to_string(getpid()));
    bool keep = mode == "--profile" && argc > 2;
    if (keep) dir = argv[2];
    fs::create_directories(dir);

    // The world generator, on one core.
    rusage usage{};
    auto start = Clock::now();
    int status = runChild({LINTAS_WORLDGEN, "--out", (dir / "world").string(), "--world-seed", "1"}, (dir / "worldgen.out").string(),
                          &usage, true);
    double worldgenSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    double worldgenMb = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in kilobytes
    fs::remove_all(dir / "world");
    if (status != 0) {
        std::printf("world_bench: the world generator failed (status %d)\n", status);
        return 1;
    }
    std::printf("world generator: %.2f s on one core, %.0f MB at its peak\n", worldgenSeconds, worldgenMb);

    // The hand-over, timed natively.
    status = runChild({self, "--handover"}, (dir / "handover.out").string());
    std::string handover = readFile(dir / "handover.out");
    double worst = 0, median = 0;
    long worstAt = 0;
    std::size_t driven = 0;
    if (status != 0 || std::sscanf(handover.c_str(), "handover %lf %lf %ld %zu", &worst, &median, &worstAt, &driven) != 4 ||
        median <= 0) {
        std::printf("world_bench: the hand-over run failed\n%s", handover.c_str());
        return 1;
    }
    std::printf("hand-over into terrain 2: worst frame %.0f us (%+ld frames from terrain 2 being whole), median frame %.0f us over %zu frames driven\n",
                worst, worstAt, median, driven);

    // The frames counted by callgrind.
    std::optional<Counted> high = countUnderCallgrind(self, dir, false);
    std::optional<Counted> none = high ? countUnderCallgrind(self, dir, true) : std::nullopt;
    if (!keep) fs::remove_all(dir);
    if (!high || !none || high->live < 1) return 1;
    double perCar = (high->instructions - none->instructions) / high->live;
    double at200 = none->instructions + kCarsForGoal * perCar;
    std::printf("frame at High traffic: %.2f M instructions with %.0f live cars, %.0f of them near the player and simulated in full (%d spawned, %d recycled by then); %.2f M with none; %.0f a car\n",
                high->instructions / 1e6, high->live, high->full, high->spawned, high->recycled, none->instructions / 1e6, perCar);
    if (keep) std::printf("callgrind files in %s\n", dir.c_str());

    std::printf("goal: sim_frame_minstr = %.2f (want <= 3)\n", at200 / 1e6);
    std::printf("goal: handover_worst_frame_ratio = %.1f (want <= 2)\n", worst / median);
    std::printf("goal: worldgen_seconds = %.2f (want <= 60)\n", worldgenSeconds);
    std::printf("goal: worldgen_peak_mb = %.0f (want <= 1024)\n", worldgenMb);
    return 0;
}
