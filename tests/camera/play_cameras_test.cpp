// The camera rig on the game's own driving scene, driven through the console as QA drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "app/game.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

TEST(PlayCameras, TheRigKeepsToTheBusInEachViewAsItDrives) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("lintas-play-cameras-" + std::to_string(::getpid()));
    fs::remove_all(data);
    std::ostringstream out, err;

    int status = runGame({"--headless", "--data-dir", data.string(), "--scene", "Play", "--script",
                          testing::fixturesDir() + "/play_cameras.script"},
                         out, err);

    EXPECT_EQ(status, 0) << out.str() << err.str();
    fs::remove_all(data);
}

}  // namespace
}  // namespace lintas
