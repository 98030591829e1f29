#pragma once
// The remote configuration service: values the game's maker can change without a new build. Each
// key has a default; a fetch reads a JSON object of key → value from RemoteConfig::url (file://,
// http:// or https://) on a worker thread, and activation puts the fetched values in force.
//
//   RemoteConfig& rc = RemoteConfig::instance();
//   rc.checkAndFixDependencies([](DependencyStatus s) { ... });   // at once
//   rc.setDefaults({{"tipeAds", 1}});
//   rc.fetch(0s, [](const FetchTask& t) { ... });                  // on a worker thread
//   rc.activate();  long long n = rc.getLong("tipeAds");
//
// Every operation is safe from any thread. A fetch's continuation runs on the worker thread that
// did the work, with no lock held; it must not touch scene objects.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/reflect/describe.h"

namespace lintas {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* dependencyStatusName(DependencyStatus status);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
    using Clock = std::chrono::system_clock;
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;  // pending: none has ended yet, or one runs
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    Clock::time_point throttledEndTime{};
    Clock::time_point fetchTime{};  // of the last successful fetch
};

struct FetchTask {
    bool isCanceled = false;   // the service stopped before the fetch ended
    bool isFaulted = false;
    bool isCompleted = false;  // ended, whichever way
    std::string error;         // faulted: why
};

class RemoteConfig {
public:
    static RemoteConfig& instance();
    ~RemoteConfig();  // cancels what waits, joins the workers

    // Settings, class-wide. An empty url reads remote_config.json in the data folder.
    static std::string url;
    static float fetchTimeout;     // seconds a fetch may take
    static int fetchesPerMinute;   // more fetches in a minute are throttled

    void checkAndFixDependencies(std::function<void(DependencyStatus)> then);
    void setDefaults(const std::map<std::string, nlohmann::json>& defaults);
    // Asks the source unless the last successful fetch is younger than cacheExpiration.
    void fetch(std::chrono::seconds cacheExpiration, std::function<void(const FetchTask&)> then);
    bool activate();                                // fetched values in force; false: nothing new
    long long getLong(const std::string& key) const;  // active, else default, else 0
    ConfigInfo info() const;

    static void describe(Describe<RemoteConfig>& d);  // the settings ("set static RemoteConfig url ...")

    void waitForTasks();  // until every started check and fetch has run its continuation
    void reset();         // waits, then forgets defaults, values and history (tests)

private:
    void run(std::function<void()> work);
    FetchTask doFetch(std::chrono::seconds cacheExpiration, const std::string& source, float timeout);

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    std::map<std::string, nlohmann::json> defaults_, fetched_, active_;
    bool fetchedNew_ = false;
    ConfigInfo info_;
    int inFlight_ = 0;
    LastFetchStatus lastEnded_ = LastFetchStatus::Pending;
    std::deque<ConfigInfo::Clock::time_point> recentFetches_;
};

}  // namespace lintas
