// The analytics events kept in the data folder: none before collection is on, then every event
// with its parameter and value, whatever text they hold.
#include "platform/services/analytics_sink.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/log/log.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

struct Row {
    std::string name, parameter;
    std::string text;  // "(int) N" for an integer value
    bool operator==(const Row&) const = default;
};

// Reads through a separate read-only connection, so it sees what has reached the file even while a
// sink still has it open. It also expects the events table to exist before the first event is
// kept.
std::vector<Row> rows(const fs::path& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name, parameter, text_value, int_value, time FROM events ORDER BY id", -1, &s, nullptr),
              SQLITE_OK);
    std::vector<Row> out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // SQLite owns the returned text only until the row is left, so it is copied at once. The
        // pointer is null for a NULL column, so this must not be called on one.
        auto text = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))); };
        EXPECT_EQ(text(4).size(), 20u);  // 2026-12-24T05:00:00Z
        // A NULL text_value marks an integer event, so the type is tested before the text is read.
        out.push_back({text(0), text(1),
                       sqlite3_column_type(s, 2) == SQLITE_NULL ? "(int) " + std::to_string(sqlite3_column_int64(s, 3)) : text(2)});
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

class AnalyticsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("lintas-analytics-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The sink and the collection switch are global and would carry over into the next test.
        // The sink is let go before its folder is removed.
        Analytics::setSink(nullptr);
        Analytics::setCollectionEnabled(false);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(AnalyticsFile, KeepsNothingUntilCollectionIsOnThenEveryEvent) {
    auto sink = std::make_shared<SqliteAnalyticsSink>((dir / "analytics.db").string());
    ASSERT_TRUE(sink->isOpen());
    Analytics::setSink(sink);
    Analytics::setCollectionEnabled(false);
    Analytics::logEvent("tombol_play", "play", "auto");
    EXPECT_TRUE(rows(dir / "analytics.db").empty());

    Analytics::setCollectionEnabled(true);
    Analytics::logEvent("tombol_play", "play", "auto");
    Analytics::logEvent("free_money", "money", 1LL);
    // Quotes, a statement end, a line break and a non-ASCII letter must come back unchanged, which
    // shows that they are stored as values and not run as SQL.
    Analytics::logEvent("it's", "a'); DROP TABLE events; --", "\"quoted\"\n\u00e9");
    // This is -(2^53 + 1), which a double cannot hold: a detour through floating point would
    // return ...992.
    Analytics::logEvent("big", "n", -9007199254740993LL);
    std::vector<Row> expected = {{"tombol_play", "play", "auto"},
                                 {"free_money", "money", "(int) 1"},
                                 {"it's", "a'); DROP TABLE events; --", "\"quoted\"\n\u00e9"},
                                 {"big", "n", "(int) -9007199254740993"}};
    EXPECT_EQ(rows(dir / "analytics.db"), expected);

    // Reopened, the table keeps what it has and takes more.
    Analytics::setSink(std::make_shared<SqliteAnalyticsSink>((dir / "analytics.db").string()));
    sink.reset();
    Analytics::logEvent("cancel_gift", "cancel_gift", "auto");
    EXPECT_EQ(rows(dir / "analytics.db").size(), 5u);
}

TEST_F(AnalyticsFile, AFileThatCannotBeOpenedIsSaidOnceAndTheGameGoesOn) {
    // A folder in the file's place makes opening it as a database fail.
    fs::create_directories(dir / "analytics.db");
    // Capturing starts before the sink is made, because the message comes while it opens.
    LogCapture log;
    auto sink = std::make_shared<SqliteAnalyticsSink>((dir / "analytics.db").string());
    EXPECT_FALSE(sink->isOpen());
    EXPECT_EQ(log.count("events will not be kept"), 1u);
    Analytics::setSink(sink);
    Analytics::setCollectionEnabled(true);
    Analytics::logEvent("tombol_play", "play", "auto");
    // Still one after an event was logged, so the failed sink drops events without another
    // message.
    EXPECT_EQ(log.count("Analytics file"), 1u);
}

}  // namespace
}  // namespace lintas
