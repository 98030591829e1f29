#pragma once
// Where collected analytics events stay on this machine: one SQLite table in the data folder's
// analytics.db, one row an event, in the order they came.
//
//   CREATE TABLE events (id INTEGER PRIMARY KEY, time TEXT NOT NULL, name TEXT NOT NULL,
//                        parameter TEXT NOT NULL, text_value TEXT, int_value INTEGER)
//
// Exactly one of text_value and int_value is set. A file that cannot be opened or written is said
// once in the log; the game goes on and the events are lost.

#include <memory>
#include <string>

#include "platform/services/analytics.h"

namespace lintas {

class SqliteAnalyticsSink : public AnalyticsSink {
public:
    explicit SqliteAnalyticsSink(const std::string& path);
    ~SqliteAnalyticsSink() override;
    bool isOpen() const;
    void record(const AnalyticsEvent& event) override;

private:
    struct Database;
    std::unique_ptr<Database> db_;
    std::string path_;
    bool failing_ = false;
};

}  // namespace lintas
