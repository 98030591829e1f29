// The remote configuration's component in the menu: what it logs when it starts and after each
// kind of fetch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "menu/remote_config_sample.h"
#include "platform/log/log.h"
#include "platform/services/service_files.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

// The configuration is one shared instance that reads its values from a file in the data folder,
// so the fixture resets it and points that folder at a temporary one around each test.
class RemoteValues : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("lintas-remote-sample-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ServiceFiles::setDataFolder(dir.string());
        RemoteConfig::instance().reset();
        RemoteConfig::fetchesPerMinute = 5;
    }
    void TearDown() override {
        RemoteConfig::instance().reset();
        // One test lowers this static limit, and the next must not be throttled by it.
        RemoteConfig::fetchesPerMinute = 5;
        ServiceFiles::setDataFolder("");
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    // The frame lets the component start, and waiting for the tasks makes sure that their log
    // lines are there before a test looks for them.
    RemoteConfigSample* start() {
        auto* sample = object("RemoteConfig")->addComponent<RemoteConfigSample>();
        frames(1);
        RemoteConfig::instance().waitForTasks();
        return sample;
    }
    void fetch(RemoteConfigSample* sample) {
        sample->FetchRemoteConfig();
        RemoteConfig::instance().waitForTasks();
    }
    fs::path dir;
};

TEST_F(RemoteValues, StartsWithTheDefaultAndLogsWhatAFetchBrings) {
    LogCapture log;
    RemoteConfigSample* sample = start();
    EXPECT_EQ(sample->dependencyStatus(), DependencyStatus::Available);
    EXPECT_TRUE(log.contains("Remote config ready!"));
    // No file has been written yet, so the value shown is the default, 1.
    EXPECT_TRUE(log.contains("data 1: 1"));

    std::ofstream(dir / "remote_config.json") << R"({"tipeAds": 3})";
    fetch(sample);
    EXPECT_TRUE(log.contains("Fetching data..."));
    EXPECT_TRUE(log.contains("Fetch completed successfully!"));
    EXPECT_TRUE(log.contains("Remote data loaded and ready (last fetch time "));
    // A fresh capture sees only what ShowData logs now, so lines from the start cannot satisfy the
    // check.
    LogCapture shown;
    sample->ShowData();
    EXPECT_TRUE(shown.contains("data 3: 3"));

    std::ofstream(dir / "remote_config.json", std::ios::trunc) << R"({"tipeAds": 4})";
    fetch(sample);
    LogCapture four;
    sample->ShowData();
    // ShowData has a line for 1 and for 3 but none for 4, so silence shows that the new value
    // arrived; the old 3 would have logged again.
    EXPECT_TRUE(four.lines().empty());
}

TEST_F(RemoteValues, AFailedOrThrottledFetchOnlyLogs) {
    RemoteConfigSample* sample = start();
    // The file is spoilt only after the start, so the start itself runs on the default.
    std::ofstream(dir / "remote_config.json") << "not json";
    {
        LogCapture log;
        fetch(sample);
        EXPECT_TRUE(log.contains("Fetch encountered an error."));
        EXPECT_TRUE(log.contains("Fetch failed for unknown reason"));
    }
    // The failed fetch above has already used up an allowance of one a minute, so the next is
    // refused for its timing and not for the bad file. The first log line is the same for both,
    // and the second tells them apart.
    RemoteConfig::fetchesPerMinute = 1;
    {
        LogCapture log;
        fetch(sample);
        EXPECT_TRUE(log.contains("Fetch encountered an error."));
        EXPECT_TRUE(log.contains("Fetch throttled until "));
    }
    LogCapture still;
    // Neither failure may touch the value in use, which is still the default.
    sample->ShowData();
    EXPECT_TRUE(still.contains("data 1: 1"));
}

}  // namespace
}  // namespace lintas
