/*
 * Drives the remote configuration service through continuations. Starting checks the dependencies;
 * if they are available, the default is set and the current value logged. A fetch is a separate
 * path, begun by FetchRemoteConfig and ended in FetchComplete, which activates the new values on
 * success.
 */
#include "menu/remote_config_sample.h"

#include <chrono>
#include <ctime>

#include "platform/log/log.h"

namespace lintas {
namespace {

std::string localTime(ConfigInfo::Clock::time_point t) {
    std::time_t when = ConfigInfo::Clock::to_time_t(t);
    std::tm local{};
    // localtime_r fills a local buffer, so calls from different threads do not share a result.
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

}  // namespace

void RemoteConfigSample::onStarted() {
    // The lambda captures this shared pointer instead of the component, so the status it writes
    // stays alive even if the component is destroyed first.
    std::shared_ptr<std::atomic<DependencyStatus>> status = status_;
    RemoteConfig::instance().checkAndFixDependencies([status](DependencyStatus result) {
        *status = result;
        if (result == DependencyStatus::Available) InitializeRemoteConfig();
        else log::error(std::string("Could not resolve all remote config dependencies: ") + dependencyStatusName(result));
    });
}

void RemoteConfigSample::InitializeRemoteConfig() {
    // The default comes before showData so that a value exists to read: with nothing else set for
    // "tipeAds", the log says "data 1: 1".
    RemoteConfig::instance().setDefaults({{"tipeAds", 1}});
    log::info("Remote config ready!");
    showData();
}

void RemoteConfigSample::showData() {
    // A value outside 1 to 3 logs nothing.
    long long tipeAds = RemoteConfig::instance().getLong("tipeAds");
    if (tipeAds == 3) log::info("data 3: " + std::to_string(tipeAds));
    else if (tipeAds == 2) log::info("data 2: " + std::to_string(tipeAds));
    else if (tipeAds == 1) log::info("data 1: " + std::to_string(tipeAds));
}

// An instance method over the static showData, in the form describe binds to a control.
void RemoteConfigSample::ShowData() { showData(); }

void RemoteConfigSample::FetchRemoteConfig() { FetchDataAsync(); }

void RemoteConfigSample::FetchDataAsync() {
    log::info("Fetching data...");
    RemoteConfig::instance().fetch(std::chrono::seconds(0), FetchComplete);
}

void RemoteConfigSample::FetchComplete(const FetchTask& task) {
    if (task.isCanceled) log::info("Fetch canceled.");
    else if (task.isFaulted) log::info("Fetch encountered an error.");
    else if (task.isCompleted) log::info("Fetch completed successfully!");

    RemoteConfig& config = RemoteConfig::instance();
    ConfigInfo info = config.info();
    // The task's flags above only choose a log line; the service's own status decides what happens
    // next.
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
            // Activation happens in this case alone; a failed or pending fetch leaves the values
            // in use untouched.
            config.activate();
            log::info("Remote data loaded and ready (last fetch time " + localTime(info.fetchTime) + ").");
            break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                log::info("Fetch throttled until " + localTime(info.throttledEndTime));
            else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                log::info("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Pending: log::info("Latest Fetch call still pending."); break;
    }
}

void RemoteConfigSample::describe(Describe<RemoteConfigSample>& d) {
    d.op("FetchRemoteConfig", &RemoteConfigSample::FetchRemoteConfig).op("ShowData", &RemoteConfigSample::ShowData);
}

}  // namespace lintas
