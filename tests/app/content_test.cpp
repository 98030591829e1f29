// The game's own content: every scene file under content/ loads with the game's types, and the
// driving scene answers a finger.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "app/game.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

using ContentTest = testing::EngineTest;

TEST_F(ContentTest, EverySceneUnderContentLoads) {
    namespace fs = std::filesystem;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(LINTAS_CONTENT_DIR)) {
        if (entry.path().extension() != ".json" || entry.path().parent_path().filename() != "scenes") continue;
        std::string error;
        auto scene = SceneFileLoader::loadSceneFile(*engine, entry.path().string(), error);
        EXPECT_NE(scene, nullptr) << error;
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
