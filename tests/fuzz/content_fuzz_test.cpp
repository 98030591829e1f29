// Mutants of the game's driving scene, its first terrain and the templates they use: each loads
// with a clear error or runs five frames. A signal or a sanitizer report ends the test program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "mutants.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scene files and every template reachable from them, as paths under the content root.
std::vector<std::string> filesOfTheDrive() {
    std::vector<std::string> files{"scenes/Play.json", "scenes/Terrain 1.json"};
    std::set<std::string> seen(files.begin(), files.end());
    const std::regex use("\"template\"\\s*:\\s*\"([^\"]+)\"");
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string text = readFile(fs::path(LINTAS_CONTENT_DIR) / files[i]);
        for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
            std::string file = "templates/" + (*it)[1].str() + ".json";
            if (fs::exists(fs::path(LINTAS_CONTENT_DIR) / file) && seen.insert(file).second) files.push_back(file);
        }
    }
    return files;
}

TEST(ContentFuzz, MutantsOfTheDriveLoadWithAnErrorOrRun) {
    const std::vector<std::string> files = filesOfTheDrive();
    ASSERT_GT(files.size(), 2u);
    fs::path root = fs::temp_directory_path() / ("lintas-fuzz-content-" + std::to_string(::getpid()));
    const int first = fuzz::firstMutant(), count = fuzz::mutantCount(24);
    for (int n = first; n < first + count; ++n) {
        std::mt19937 random(fuzz::seed() * 7919u + static_cast<std::uint32_t>(n));
        const std::string& file = files[random() % files.size()];
        fuzz::Mutant m = fuzz::mutate(readFile(fs::path(LINTAS_CONTENT_DIR) / file), random);
        std::fprintf(stderr, "mutant %d (seed %u): %s, %s\n", n, fuzz::seed(), file.c_str(), m.how.c_str());
        fs::remove_all(root);
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file, std::ios::binary) << m.text;

        Store::instance().openInMemory();
        EngineConfig config;
        config.contentRoots = {root.string(), LINTAS_CONTENT_DIR};
        Engine engine(config);
        engine.loadScene("Play");
        for (int frame = 0; frame < 5; ++frame) engine.frame(1.0 / 60);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace lintas
