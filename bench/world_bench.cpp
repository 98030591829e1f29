// The game's own world at High traffic, headless, on the generated content:
//   - the instructions a frame takes, counted by callgrind (the program runs itself under valgrind):
//     the bus standing at city 1 while the traffic drives around it, counted over 300 frames once
//     the ring has been filled for a while, and the same frames with the pools given nothing to
//     hand out. The world never holds 200 live cars (its lanes and pools fill at about 120), so the
//     frame at 200 is the empty frame plus 200 times the measured cost of one car, near and far ones
//     in the share this frame has (how many were simulated in full is printed beside it);
//   - the worst frame of a terrain hand-over over the median frame, timed: the game's own driver
//     takes the bus from city 1 over the border into terrain 2, the hand-over's frames paced at 60
//     a second, each frame's quickest of three runs (--handover runs only this and lists the
//     slowest frames);
//   - the world generator's run time on one core and its peak memory, as a child process.
// --profile DIR keeps the callgrind files there, for callgrind_annotate; --handover-profile DIR
// counts each frame of the hand-over apart under callgrind and lists the costliest.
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
#include <tuple>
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
constexpr long kHandOverAfter = 120;  // frames timed either side of the hand-over
constexpr int kHandOverRuns = 3;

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

// The game's driver takes the bus from city 1 towards city 2; every frame is timed. Frames from
// `paceFrom` to `paceTo` (frame numbers) are paced at the game's 60 a second, as the window runs
// them, so work the game hands to worker threads has the time it has in play; the rest run back
// to back. Prints one line a frame: its microseconds and whether terrains 1 and 2 were loaded after
// it, from the first frame either was.
// With `profile` (run under callgrind) the paced frames are counted instead, each dumped apart.
int handOverFrames(long paceFrom, long paceTo, bool profile) {
    Engine engine(gameConfig());
    storeTrip();
    lintas::autopilot::Options options;
    options.traffic = std::string(lintas::stored::kTrafficHigh);
    options.quiet = true;
    std::ostringstream driverSays;
    lintas::autopilot::Autopilot driver(engine, options, driverSays);
    engine.loadScene("Menu");

    constexpr int kLimit = 30000;
    constexpr auto kPace = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
    int after = -1;
    std::string lines;
    for (long i = 0; i < kLimit && after != 0 && !driver.finished(); ++i) {
        driver.beforeFrame(static_cast<float>(kFrame));
        bool paced = i >= paceFrom && i <= paceTo;
        if (profile && i == paceFrom) CALLGRIND_START_INSTRUMENTATION;
        if (profile && paced) CALLGRIND_TOGGLE_COLLECT;
        auto start = Clock::now();
        engine.frame(kFrame);
        double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (profile && paced) {
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT(("frame " + std::to_string(i)).c_str());
        }
        if (paced && !profile)
            while (Clock::now() - start < kPace) {
            }
        bool first = engine.isSceneLoaded("Terrain 1"), second = engine.isSceneLoaded("Terrain 2");
        if (first || second) lines += std::to_string(i) + " " + std::to_string(us) + " " + (first ? "1" : "0") + (second ? " 1\n" : " 0\n");
        if (after < 0 && second && !first) after = kHandOverAfter;
        if (after > 0) --after;
    }
    if (after != 0) {
        std::printf("world_bench: the bus never reached terrain 2\n%s", driverSays.str().c_str());
        return 1;
    }
    std::fputs(lines.c_str(), stdout);
    return 0;
}

struct Frame {
    long number;
    double us;
    bool first, second;  // terrains 1 and 2 loaded after it
};

std::optional<std::vector<Frame>> runHandOver(const std::string& self, const fs::path& out, long paceFrom, long paceTo) {
    int status = runChild({self, "--handover-frames", std::to_string(paceFrom), std::to_string(paceTo)}, out.string());
    std::string text = readFile(out);
    if (status != 0) {
        std::printf("world_bench: the hand-over run failed\n%s", text.c_str());
        return std::nullopt;
    }
    std::vector<Frame> frames;
    std::istringstream in(text);
    Frame f{};
    int first = 0, second = 0;
    while (in >> f.number >> f.us >> first >> second) {
        f.first = first;
        f.second = second;
        frames.push_back(f);
    }
    return frames;
}

// The hand-over is the frames from two seconds before terrain 2 is whole until two seconds after
// terrain 1 has gone (the fade, the load, the placing and the unload all fall inside). A first run
// finds them; then kHandOverRuns runs pace them, and each frame counts with its quickest time over
// those runs (the runs are the same game frame for frame), so a frame another process took the
// core from does not pass for the game's. The median is over the same paced frames: a paced frame
// finds colder caches than one run back to back.
struct HandOver {
    double worst = 0, median = 0;
    long worstAt = 0;  // frames from terrain 2 being whole
    std::size_t timed = 0;  // frames, paced
    std::vector<std::pair<double, long>> slowest;  // microseconds, frames from terrain 2 being whole

    void describe() const {
        std::printf("hand-over into terrain 2: worst frame %.0f us (%+ld frames from terrain 2 being whole) over the median of its %zu frames, %.0f us; each frame the quickest of %d runs\n",
                    worst, worstAt, timed, median, kHandOverRuns);
    }
};

std::optional<HandOver> timedHandOver(const std::string& self, const fs::path& dir) {
    std::optional<std::vector<Frame>> located = runHandOver(self, dir / "handover.out", -1, -1);
    if (!located) return std::nullopt;
    auto window = [](const std::vector<Frame>& frames) {
        std::size_t loaded = 0, gone = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (!loaded && frames[i].second) loaded = i;
            if (!frames[i].first) {
                gone = i;
                break;
            }
        }
        return std::pair{loaded, gone};
    };
    auto [loaded, gone] = window(*located);
    long paceFrom = (*located)[loaded > kHandOverAfter ? loaded - kHandOverAfter : 0].number;
    long paceTo = (*located)[std::min(located->size() - 1, gone + kHandOverAfter)].number;

    std::vector<Frame> best;
    for (int run = 0; run < kHandOverRuns; ++run) {
        std::optional<std::vector<Frame>> frames = runHandOver(self, dir / "handover.out", paceFrom, paceTo);
        if (!frames) return std::nullopt;
        if (run == 0) {
            best = *frames;
            continue;
        }
        if (frames->size() != best.size()) {
            std::printf("world_bench: the hand-over runs differ (%zu and %zu frames): the game is not repeatable\n", best.size(),
                        frames->size());
            return std::nullopt;
        }
        for (std::size_t i = 0; i < best.size(); ++i) best[i].us = std::min(best[i].us, (*frames)[i].us);
    }
    std::tie(loaded, gone) = window(best);
    std::size_t from = loaded > kHandOverAfter ? loaded - kHandOverAfter : 0, to = std::min(best.size(), gone + kHandOverAfter);
    double worst = 0;
    std::size_t worstAt = from;
    for (std::size_t i = from; i < to; ++i)
        if (best[i].us > worst) {
            worst = best[i].us;
            worstAt = i;
        }
    std::vector<double> times;
    for (std::size_t i = from; i < to; ++i) times.push_back(best[i].us);
    std::sort(times.begin(), times.end());
    double median = times.empty() ? 0 : times[times.size() / 2];
    if (median <= 0) {
        std::printf("world_bench: no frames timed in the hand-over run\n");
        return std::nullopt;
    }
    HandOver h{worst, median, static_cast<long>(worstAt) - static_cast<long>(loaded), to - from, {}};
    for (std::size_t i = from; i < to; ++i) h.slowest.emplace_back(best[i].us, static_cast<long>(i) - static_cast<long>(loaded));
    std::sort(h.slowest.rbegin(), h.slowest.rend());
    h.slowest.resize(std::min<std::size_t>(h.slowest.size(), 12));
    return h;
}

// The hand-over's frames counted by callgrind, one profile a frame in `dir`; lists the frames
// with the most instructions, for callgrind_annotate on their files.
int profiledHandOver(const std::string& self, const fs::path& dir) {
    std::optional<std::vector<Frame>> located = runHandOver(self, dir / "handover.out", -1, -1);
    if (!located) return 1;
    std::size_t loaded = 0;
    while (loaded < located->size() && !(*located)[loaded].second) ++loaded;
    long whole = loaded < located->size() ? (*located)[loaded].number : 0;
    long from = (*located)[loaded > kHandOverAfter ? loaded - kHandOverAfter : 0].number;
    long to = located->back().number;
    fs::path profile = dir / "callgrind.handover";
    int status = runChild({"valgrind", "--tool=callgrind", "--quiet", "--instr-atstart=no", "--collect-atstart=no",
                           "--callgrind-out-file=" + profile.string(), self, "--handover-frames", std::to_string(from),
                           std::to_string(to), "--counted"},
                          (dir / "handover-counted.out").string());
    if (status != 0) {
        std::printf("world_bench: the hand-over under callgrind failed (status %d)\n", status);
        return 1;
    }
    std::vector<std::tuple<double, long, std::string>> frames;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("callgrind.handover.", 0) != 0) continue;
        std::string data = readFile(e.path());
        std::size_t desc = data.find("Client Request: frame "), totals = data.find("\ntotals: ");
        if (desc == std::string::npos || totals == std::string::npos) continue;
        long frame = std::atol(data.c_str() + desc + 22);
        frames.emplace_back(std::strtod(data.c_str() + data.find(':', totals) + 1, nullptr), frame - whole, name);
    }
    std::sort(frames.rbegin(), frames.rend());
    std::printf("hand-over into terrain 2 counted: %zu frames; the most instructions (frames from terrain 2 being whole):\n", frames.size());
    for (std::size_t i = 0; i < frames.size() && i < 16; ++i)
        std::printf("  %+ld frames: %.2f M instructions  %s\n", std::get<1>(frames[i]), std::get<0>(frames[i]) / 1e6,
                    (dir / std::get<2>(frames[i])).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--count-high") return countedFrames(false);
    if (mode == "--count-empty") return countedFrames(true);
    if (mode == "--handover-frames" && argc > 3)
        return handOverFrames(std::atol(argv[2]), std::atol(argv[3]), argc > 4 && std::strcmp(argv[4], "--counted") == 0);

    std::string self = fs::canonical("/proc/self/exe").string();
    if (mode == "--handover-profile" && argc > 2) {
        fs::create_directories(argv[2]);
        return profiledHandOver(self, argv[2]);
    }
    fs::path dir = fs::temp_directory_path() / ("world_bench-" + std::to_string(getpid()));
    bool keep = mode == "--profile" && argc > 2;
    if (keep) dir = argv[2];
    fs::create_directories(dir);
    if (mode == "--handover") {
        std::optional<HandOver> handOver = timedHandOver(self, dir);
        fs::remove_all(dir);
        if (!handOver) return 1;
        handOver->describe();
        for (auto [us, at] : handOver->slowest) std::printf("  %+ld frames: %.0f us\n", at, us);
        std::printf("goal: handover_worst_frame_ratio = %.1f (want <= 2)\n", handOver->worst / handOver->median);
        return 0;
    }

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
    std::optional<HandOver> handOver = timedHandOver(self, dir);
    if (!handOver) return 1;
    handOver->describe();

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
    std::printf("goal: handover_worst_frame_ratio = %.1f (want <= 2)\n", handOver->worst / handOver->median);
    std::printf("goal: worldgen_seconds = %.2f (want <= 60)\n", worldgenSeconds);
    std::printf("goal: worldgen_peak_mb = %.0f (want <= 1024)\n", worldgenMb);
    return 0;
}
