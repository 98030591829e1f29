/*
 * Fetches a JSON object on worker threads and answers whole-number lookups from it. Values pass
 * through three maps: defaults_, fetched_ from the last fetch to succeed, and active_, which
 * activate() fills from fetched_. Lookups try active_ and then defaults_, so a fetch alone changes
 * nothing that getLong returns. One mutex guards the maps, the fetch record and the worker list,
 * and is released during the transfer.
 */
#include "platform/services/remote_config.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/log/log.h"
#include "platform/services/http_get.h"
#include "platform/services/service_files.h"

namespace lintas {

std::string RemoteConfig::url;
float RemoteConfig::fetchTimeout = 10.0f;
int RemoteConfig::fetchesPerMinute = 5;

namespace {

using Clock = ConfigInfo::Clock;
constexpr std::size_t kMaxConfigBytes = 1u << 20;

// Reads any JSON value as a whole number, with 0 for what has no such reading. 3.9 gives 3, true
// gives 1, "42" gives 42, but "42x" and " 42" give 0 because the whole string must be digits with
// an optional minus.
long long asLong(const nlohmann::json& v) {
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<long long>();
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        return u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) ? std::numeric_limits<long long>::max()
                                                                                         : static_cast<long long>(u);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return 0;
        // Converting a double outside the range of long long is undefined, so values are clamped
        // slightly inside the true limit of about 9.22e18.
        if (d >= 9.2e18) return std::numeric_limits<long long>::max();
        if (d <= -9.2e18) return std::numeric_limits<long long>::min();
        return static_cast<long long>(d);
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        long long n = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // A string of digits too large for long long gives 0; it is not clamped as a JSON number
        // is.
        return ec == std::errc() && end == s.data() + s.size() ? n : 0;
    }
    return 0;
}

}  // namespace

const char* dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

RemoteConfig& RemoteConfig::instance() {
    log::capturedCount();  // the log must outlive the service: its workers may still write
    static RemoteConfig config;
    return config;
}

RemoteConfig::~RemoteConfig() {
    {
        std::lock_guard lock(mutex_);
        // Fetches that have not yet reached their first check end as canceled; one already
        // transferring is waited for, up to its timeout.
        stopping_ = true;
    }
    waitForTasks();
}

void RemoteConfig::run(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    // Counted before the thread exists, so a waiter can't see zero while work is about to start.
    // The count falls only after the work, callback included, has returned.
    ++running_;
    workers_.emplace_back([this, work = std::move(work)] {
        work();
        std::lock_guard done(mutex_);
        --running_;
        idle_.notify_all();
    });
}

// Must not be called from a fetch callback: that worker is still counted in running_, so the wait
// would never end. Finished threads stay in workers_ until they are joined here.
void RemoteConfig::waitForTasks() {
    std::vector<std::thread> workers;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return running_ == 0; });
        workers.swap(workers_);
    }
    for (std::thread& t : workers) t.join();
}

void RemoteConfig::reset() {
    // Comes first, or a fetch still running could write its result into the cleared state.
    waitForTasks();
    std::lock_guard lock(mutex_);
    defaults_.clear();
    fetched_.clear();
    active_.clear();
    fetchedNew_ = false;
    info_ = ConfigInfo{};
    inFlight_ = 0;
    recentFetches_.clear();
}

void RemoteConfig::checkAndFixDependencies(std::function<void(DependencyStatus)> then) {
    // The service needs only the web client, which is part of the game: there is nothing to wait
    // for, so the check ends at once, on the caller's thread, and what waits on it is never late.
    then(DependencyStatus::Available);
}

void RemoteConfig::setDefaults(const std::map<std::string, nlohmann::json>& defaults) {
    std::lock_guard lock(mutex_);
    // Merges into the earlier defaults: a repeated key is overwritten, the others stay.
    for (const auto& [key, value] : defaults) defaults_[key] = value;
}

void RemoteConfig::fetch(std::chrono::seconds cacheExpiration, std::function<void(const FetchTask&)> then) {
    // The settings are read here, on the caller's thread, which is the one that changes them.
    std::string source = url.empty() ? ServiceFiles::fileUrl("remote_config.json") : url;
    float timeout = fetchTimeout > 0 ? fetchTimeout : 10.0f;
    // The callback runs on the worker thread, without the mutex held, so it may call activate() or
    // getLong().
    run([this, cacheExpiration, source, timeout, then = std::move(then)] { then(doFetch(cacheExpiration, source, timeout)); });
}

FetchTask RemoteConfig::doFetch(std::chrono::seconds cacheExpiration, const std::string& source, float timeout) {
    FetchTask task;
    task.isCompleted = true;
    Clock::time_point now = Clock::now();
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            task.isCanceled = true;
            return task;
        }
        // A recent success completes the task without a transfer and without counting towards the
        // limit. With an expiration of 3600 s, a success 600 s old ends here and one 4000 s old
        // goes on.
        if (info_.lastFetchStatus == LastFetchStatus::Success && now - info_.fetchTime < cacheExpiration) return task;
        while (!recentFetches_.empty() && now - recentFetches_.front() >= std::chrono::minutes(1)) recentFetches_.pop_front();
        // A sliding minute: with a limit of 5 and starts at 0, 10, 20, 30 and 40 s, a sixth at 50
        // s is refused until 60 s, when the first start drops out. A limit of zero or less still
        // allows one.
        if (static_cast<int>(recentFetches_.size()) >= std::max(1, fetchesPerMinute)) {
            info_.lastFetchStatus = inFlight_ > 0 ? LastFetchStatus::Pending : LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Throttled;
            info_.throttledEndTime = recentFetches_.front() + std::chrono::minutes(1);
            task.isFaulted = true;
            task.error = "throttled";
            return task;
        }
        if (source.empty()) {
            info_.lastFetchStatus = inFlight_ > 0 ? LastFetchStatus::Pending : LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Invalid;
            task.isFaulted = true;
            task.error = "no address to fetch from";
            return task;
        }
        // Counted at the start, so failed transfers use up the limit too.
        recentFetches_.push_back(now);
        ++inFlight_;
        info_.lastFetchStatus = LastFetchStatus::Pending;
    }

    HttpOptions options;
    options.timeoutSeconds = timeout;
    options.maxBytes = kMaxConfigBytes;
    HttpAnswer answer = httpGet(source, options);
    std::map<std::string, nlohmann::json> values;
    if (answer.ok) {
        // The last argument turns exceptions off; one escaping the worker thread would end the
        // program.
        nlohmann::json doc = nlohmann::json::parse(answer.body, nullptr, false);
        if (doc.is_discarded()) task.error = "the answer is not JSON";
        else if (!doc.is_object()) task.error = "the answer is not a JSON object";
        else
            for (auto& [key, value] : doc.items()) values[key] = value;
    } else {
        task.error = answer.error;
    }
    if (!task.error.empty()) {
        task.isFaulted = true;
        log::warning("Remote config fetch from " + source + " failed: " + task.error);
    }

    std::lock_guard lock(mutex_);
    --inFlight_;
    if (task.isFaulted) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
    } else {
        // Replaces the whole map, so keys absent from the new answer are gone after the next
        // activation. A failed fetch leaves the earlier values as they were.
        fetched_ = std::move(values);
        fetchedNew_ = true;
        info_.lastFetchStatus = LastFetchStatus::Success;
        // The age of the values counts from the start of the fetch, not from the arrival of the
        // answer.
        info_.fetchTime = now;
    }
    // While other transfers run, Pending overrides this one's result, and the last to finish sets
    // the final status.
    if (inFlight_ > 0) info_.lastFetchStatus = LastFetchStatus::Pending;
    return task;
}

bool RemoteConfig::activate() {
    std::lock_guard lock(mutex_);
    // False means nothing new has arrived since the last activation, and the active values stay.
    if (!fetchedNew_) return false;
    active_ = fetched_;
    fetchedNew_ = false;
    return true;
}

long long RemoteConfig::getLong(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // An active value wins even when it is no number: "abc" over a default of 5 gives 0.
    if (auto it = active_.find(key); it != active_.end()) return asLong(it->second);
    if (auto it = defaults_.find(key); it != defaults_.end()) return asLong(it->second);
    return 0;
}

void RemoteConfig::describe(Describe<RemoteConfig>& d) {
    d.staticField("url", &RemoteConfig::url)
        .staticField("fetchTimeout", &RemoteConfig::fetchTimeout)
        .staticField("fetchesPerMinute", &RemoteConfig::fetchesPerMinute);
}

// Returns a copy taken under the lock, so its fields agree with each other but don't follow later
// fetches.
ConfigInfo RemoteConfig::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

}  // namespace lintas
