// The game's own content: every scene file under content/ loads with the game's types.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace lintas
