// The game's own content: every scene and template file under content/ loads with the types the
// game registers (a type a file names that its library's registerTypes() leaves out fails here),
// and the driving scene answers a finger.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "app/game.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

using ContentTest = testing::EngineTest;

constexpr const char* kUnregisteredHint =
    "\n(an unknown component type is missing from its library's registerTypes(), or the library from "
    "the program's lintas_link_libraries)";

TEST_F(ContentTest, EverySceneUnderContentLoads) {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(LINTAS_CONTENT_DIR)) {
        if (entry.path().extension() != ".json" || entry.path().parent_path().filename() != "scenes") continue;
        std::string error;
        auto scene = SceneFileLoader::loadSceneFile(*engine, entry.path().string(), error);
        EXPECT_NE(scene, nullptr) << error << kUnregisteredHint;
        ++count;
    }
    EXPECT_GT(count, 0);
}

// Templates that only code copies (vehicles, pooled cars) are reached by no scene file.
TEST_F(ContentTest, EveryTemplateUnderContentLoads) {
    const fs::path root = fs::path(LINTAS_CONTENT_DIR) / "templates";
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = fs::relative(entry.path(), root).replace_extension().generic_string();
        std::string error;
        auto copy = SceneFileLoader::loadTemplate(*engine, name, error);
        EXPECT_NE(copy, nullptr) << name << ": " << error << kUnregisteredHint;
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(GameContent, ThePlaySceneAnswersTapsOnItsControls) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("lintas-play-touch-" + std::to_string(::getpid()));
    fs::remove_all(data);
    unsetenv("LINTAS_CONTENT_PATH");  // the game's own scene, not the fixture of the same name
    std::ostringstream out, err;
    int status = runGame({"--headless", "--data-dir", data.string(), "--scene", "Play", "--script",
                          testing::fixturesDir() + "/play_touch.script"},
                         out, err);
    EXPECT_EQ(status, 0) << out.str() << err.str();
    fs::remove_all(data);
}

}  // namespace
}  // namespace lintas
