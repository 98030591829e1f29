// The game process end to end: the command line, the data folder, the start scene and a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/game.h"
#include "platform/log/log.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("lintas-app-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setenv("LINTAS_CONTENT_PATH", testing::fixturesDir().c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return runGame(args, out, err);
    }
    int runScript(const std::string& script) {
        std::ofstream(dir / "test.script") << script;
        return run({"--headless", "--data-dir", (dir / "data").string(), "--scene", "Room", "--script",
                    (dir / "test.script").string()});
    }

    std::filesystem::path dir;
    std::ostringstream out, err;
};

TEST_F(GameProcess, AScriptRunsAfterTheStartSceneAndItsFailedCheckExitsOne) {
    EXPECT_EQ(runScript("active name:Door true\nframes 3\n"), 0) << out.str() << err.str();
    EXPECT_EQ(runScript("frames 1\nactive name:Window true\n"), 1);
    EXPECT_NE(out.str().find("test.script:2: active name:Window true\n  found inactive"), std::string::npos) << out.str();
}

TEST_F(GameProcess, BadCommandLinesExitWithStatusTwo) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--dt", "0"}, {"--seed", "-1"}, {"--scene", ""}}) {
        EXPECT_EQ(run(args), 2) << args[0];
        EXPECT_NE(err.str().find("usage: lintas"), std::string::npos);
    }
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_NE(out.str().find("Lintas"), std::string::npos);
}

TEST_F(GameProcess, HeadlessRunMakesTheDataFolderAndStopsAfterItsFrames) {
    auto data = dir / "nested" / "data";
    EXPECT_EQ(run({"--headless", "--data-dir", data.string(), "--frames", "30"}), 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(data / "lintas.log"));
    EXPECT_TRUE(std::filesystem::exists(data / "store.db"));
}

TEST_F(GameProcess, AMissingStartSceneIsAnErrorNotACrash) {
    LogCapture log;
    EXPECT_EQ(run({"--headless", "--data-dir", (dir / "data").string(), "--scene", "Nowhere"}), 1);
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "Scene 'Nowhere' does not exist"));
}

}  // namespace
}  // namespace lintas
