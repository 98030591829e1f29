#pragma once
// The analytics service: a user action is logged as one event with one named parameter (text or
// whole number). Nothing is recorded until collection is switched on; events then go to the sink,
// and with no sink they are dropped. Events are logged on the main thread; collection may be
// switched on from any.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lintas {

struct AnalyticsEvent {
    std::string name;
    std::string parameter;
    std::variant<std::string, long long> value;
    bool operator==(const AnalyticsEvent&) const = default;
};

// Where collected events go.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void record(const AnalyticsEvent& event) = 0;
};

class Analytics {
public:
    static void logEvent(std::string_view name, std::string_view parameter, std::string_view value);
    static void logEvent(std::string_view name, std::string_view parameter, long long value);
    static void setCollectionEnabled(bool on);
    static bool collectionEnabled();
    static void setSink(std::shared_ptr<AnalyticsSink> sink);  // nullptr: events are dropped
};

// Keeps every event in order, for tests.
class RecordingAnalyticsSink : public AnalyticsSink {
public:
    void record(const AnalyticsEvent& event) override { events.push_back(event); }
    std::vector<AnalyticsEvent> events;
};

}  // namespace lintas
