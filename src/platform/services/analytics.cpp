/*
 * Builds an AnalyticsEvent from each logging call and records it at once, on the calling thread,
 * when collection is on and a sink is set; otherwise the event is dropped. One process-wide state
 * holds both. The flag is atomic but the sink pointer has no lock, so setSink belongs on the
 * logging thread.
 */
#include "platform/services/analytics.h"

#include <atomic>

namespace lintas {
namespace {

struct AnalyticsState {
    std::atomic<bool> enabled{false};  // switched on from the remote services' worker thread
    std::shared_ptr<AnalyticsSink> sink;
};

AnalyticsState& state() {
    static AnalyticsState s;
    return s;
}

void deliver(AnalyticsEvent event) {
    AnalyticsState& s = state();
    if (s.enabled && s.sink) s.sink->record(event);
}

}  // namespace

void Analytics::logEvent(std::string_view name, std::string_view parameter, std::string_view value) {
    deliver({std::string(name), std::string(parameter), std::string(value)});
}

void Analytics::logEvent(std::string_view name, std::string_view parameter, long long value) {
    deliver({std::string(name), std::string(parameter), value});
}

void Analytics::setCollectionEnabled(bool on) { state().enabled = on; }

bool Analytics::collectionEnabled() { return state().enabled; }

void Analytics::setSink(std::shared_ptr<AnalyticsSink> sink) { state().sink = std::move(sink); }

}  // namespace lintas
