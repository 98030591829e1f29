// The game process run as QA runs it: `lintas --headless --scene Play --script FILE`.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "app/game.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

TEST(PlayScript, CockpitCommandsAndTheWayHomeRunHeadless) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("lintas-play-script-" + std::to_string(::getpid()));
    fs::remove_all(data);
    setenv("LINTAS_CONTENT_PATH", testing::fixturesDir().c_str(), 1);
    std::ostringstream out, err;

    int status = runGame({"--headless", "--data-dir", data.string(), "--scene", "Play", "--script",
                          testing::fixturesDir() + "/play_cockpit.script"},
                         out, err);

    EXPECT_EQ(status, 0) << out.str() << err.str();
    fs::remove_all(data);
}

}  // namespace
}  // namespace lintas
