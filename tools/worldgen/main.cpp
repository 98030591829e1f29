// lintas-worldgen: builds the game's world from a seed into a content folder.
//   lintas-worldgen --out DIR [--world-seed N]
// The same seed gives the same bytes. It says how long it took; a build runs it every time the
// tool changes, so it has to stay quick.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "content_writer.h"
#include "liveries.h"
#include "play_world.h"
#include "sounds.h"
#include "terrain_scenes.h"
#include "vehicles.h"
#include "world_layout.h"

namespace {

// Returns 2 for a wrong command line, while main returns 1 when writing fails, so a calling script
// can tell them apart.
int usage(const std::string& problem) {
    std::cerr << "lintas-worldgen: " << problem << "\nusage: lintas-worldgen --out DIR [--world-seed N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lintas::worldgen;
    std::string out;
    std::uint32_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Checked before either branch moves i forward, so argv[++i] cannot run past the last
        // argument.
        if ((arg == "--out" || arg == "--world-seed") && i + 1 >= argc) return usage(arg + " needs a value");
        if (arg == "--out") {
            out = argv[++i];
        } else if (arg == "--world-seed") {
            std::string value = argv[++i];
            char* end = nullptr;
            // strtoull skips too much to be relied on alone: it accepts a minus sign and reads
            // empty text as 0, so both are tested separately. *end catches trailing letters, as in
            // "12x", and a number too large for it comes back as the maximum, which the range test
            // rejects.
            unsigned long long v = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || value[0] == '-' || v > 0xffffffffull)
                return usage("--world-seed takes a whole number from 0 to 4294967295, not '" + value + "'");
            seed = static_cast<std::uint32_t>(v);
        } else {
            return usage("unknown argument '" + arg + "'");
        }
    }
    if (out.empty()) return usage("--out is needed");

    auto start = std::chrono::steady_clock::now();
    World world(seed);
    std::string error;
    for (int n = 1; n <= kTerrains; ++n)
        if (!writeTerrain(world, n, out, error)) {
            std::cerr << "lintas-worldgen: " << error << "\n";
            return 1;
        }
    // The chain stops at the first failure, so `error` holds the message of the step that failed.
    if (!writePlayWorld(world, out, error) || !writeVehicles(out, error) || !writeLiveries(seed, out, error) ||
        !writeSounds(out, error)) {
        std::cerr << "lintas-worldgen: " << error << "\n";
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Json manifest;
    manifest["seed"] = seed;
    manifest["terrains"] = kTerrains;
    // Written last: a run that fails earlier returns before it touches this file.
    if (!writeJson(out + "/world.json", manifest, error)) {
        std::cerr << "lintas-worldgen: " << error << "\n";
        return 1;
    }
    std::cout << "lintas-worldgen: world " << seed << " written to " << out << " in " << seconds << " s\n";
    return 0;
}
