// The remote configuration service: defaults, fetches from a file or a web address on a worker
// thread, activation, the last fetch's status, the cache and throttling.
#include "platform/services/remote_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/services/service_files.h"
#include "support/local_http_server.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Drives the configuration service through its whole cycle: a JSON source is written to a file or
// served over HTTP, fetched on another thread, and activated before its values are read. The
// service is a single shared instance with static settings, so each test resets both before and
// after and works in a temporary folder of its own. The fetch helper waits for the work to finish,
// which lets tests read status and values straight afterwards.
class RemoteConfigFetch : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() / ("lintas-remote-config " + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        ServiceFiles::setDataFolder(dir.string());
        config().reset();
        RemoteConfig::url.clear();
        RemoteConfig::fetchesPerMinute = 5;
        config().setDefaults({{"tipeAds", 1}});
    }
    void TearDown() override {
        config().reset();
        RemoteConfig::url.clear();
        RemoteConfig::fetchesPerMinute = 5;
        ServiceFiles::setDataFolder("");
        fs::remove_all(dir);
    }
    static RemoteConfig& config() { return RemoteConfig::instance(); }
    // The temporary stream closes at the end of the statement, so the text is fully written before
    // a fetch can read it.
    void writeConfig(const std::string& text) { std::ofstream(dir / "remote_config.json", std::ios::trunc) << text; }
    FetchTask fetch(std::chrono::seconds expiry = 0s) {
        FetchTask result;
        config().fetch(expiry, [&](const FetchTask& t) { result = t; });
        // The callback writes to a local variable from another thread, so this wait must come
        // before the return.
        config().waitForTasks();
        return result;
    }
    fs::path dir;
};

TEST_F(RemoteConfigFetch, FetchedValuesCountOnlyOnceActivated) {
    writeConfig(R"({"tipeAds": 3, "other": "x"})");
    std::thread::id ranOn;
    config().fetch(0s, [&](const FetchTask&) { ranOn = std::this_thread::get_id(); });
    config().waitForTasks();
    EXPECT_NE(ranOn, std::this_thread::get_id());

    EXPECT_EQ(config().info().lastFetchStatus, LastFetchStatus::Success);
    // The fetch has succeeded, yet the default of 1 still counts until activation.
    EXPECT_EQ(config().getLong("tipeAds"), 1);
    EXPECT_TRUE(config().activate());
    EXPECT_EQ(config().getLong("tipeAds"), 3);
    EXPECT_FALSE(config().activate());  // nothing newer
    // A key with neither a default nor a fetched value reads as 0.
    EXPECT_EQ(config().getLong("missing"), 0);
}

TEST_F(RemoteConfigFetch, ABadOrMissingSourceFailsAndTheValuesInForceStay) {
    writeConfig(R"({"tipeAds": 2})");
    ASSERT_FALSE(fetch().isFaulted);
    config().activate();
    // An object cut off midway, valid JSON that is not an object, and bytes that are not UTF-8
    // text.
    for (const char* text : {"{\"tipeAds\": ", "[1, 2]", "\xff\xfe"}) {
        writeConfig(text);
        FetchTask t = fetch();
        EXPECT_TRUE(t.isFaulted) << text;
        ConfigInfo info = config().info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Error);
        EXPECT_FALSE(config().activate());
        EXPECT_EQ(config().getLong("tipeAds"), 2) << text;
    }
    fs::remove(dir / "remote_config.json");
    // Four fetches have been made by now. The higher limit makes sure the next failure comes from
    // the missing file and not from throttling.
    RemoteConfig::fetchesPerMinute = 10;
    EXPECT_TRUE(fetch().isFaulted);
    EXPECT_EQ(config().getLong("tipeAds"), 2);
}

TEST_F(RemoteConfigFetch, AWebAddressIsFetchedLikeAFile) {
    // The folder holds no file here, so the value can only come from the server. It is sent as the
    // string "2" and still reads as a number.
    testing::LocalHttpServer server(R"({"tipeAds": "2"})");
    RemoteConfig::url = server.url("/config.json");
    EXPECT_FALSE(fetch().isFaulted);
    config().activate();
    EXPECT_EQ(config().getLong("tipeAds"), 2);

    RemoteConfig::url = testing::LocalHttpServer::refusingUrl();
    EXPECT_TRUE(fetch().isFaulted);
}

TEST_F(RemoteConfigFetch, ACachedFetchAsksNothingAndTooManyAreThrottled) {
    writeConfig(R"({"tipeAds": 2})");
    fetch();
    writeConfig(R"({"tipeAds": 3})");
    EXPECT_FALSE(fetch(1h).isFaulted);  // young enough: the file is not read again
    config().activate();
    EXPECT_EQ(config().getLong("tipeAds"), 2);

    // The fetch at the start and the next one make two within the minute, so the one after them is
    // refused.
    RemoteConfig::fetchesPerMinute = 2;
    fetch();
    auto before = ConfigInfo::Clock::now();
    FetchTask t = fetch();
    EXPECT_TRUE(t.isFaulted);
    ConfigInfo info = config().info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // The upper bound is a full minute from a moment after the counted fetches; the lower one
    // allows ten seconds for a slow run.
    EXPECT_GT(info.throttledEndTime, before + 50s);
    EXPECT_LE(info.throttledEndTime, before + 60s);
}

}  // namespace
}  // namespace lintas
