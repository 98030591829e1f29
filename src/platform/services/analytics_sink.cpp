/*
 * Writes each analytics event as one row through a single INSERT statement, prepared in the
 * constructor and reused for the sink's life. If any step of opening fails, db_ becomes null, and
 * record() then returns without doing anything.
 */
#include "platform/services/analytics_sink.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

#include "platform/log/log.h"

namespace lintas {

struct SqliteAnalyticsSink::Database {
    sqlite3* handle = nullptr;
    sqlite3_stmt* insert = nullptr;
    // The statement goes first: sqlite3_close refuses a connection that still has unfinalized
    // statements. Both calls accept null, which a half-finished opening leaves behind.
    ~Database() {
        sqlite3_finalize(insert);
        sqlite3_close(handle);
    }
};

namespace {

std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

SqliteAnalyticsSink::SqliteAnalyticsSink(const std::string& path) : db_(std::make_unique<Database>()), path_(path) {
    Database& db = *db_;
    bool ok = sqlite3_open_v2(path.c_str(), &db.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    // The order matters: the timeout lets later steps wait up to a second for a lock, and the
    // INSERT can be prepared only once its table exists.
    ok = ok && sqlite3_busy_timeout(db.handle, 1000) == SQLITE_OK &&
         sqlite3_exec(db.handle,
                      "PRAGMA journal_mode=WAL;"
                      "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, time TEXT NOT NULL, name TEXT NOT NULL,"
                      " parameter TEXT NOT NULL, text_value TEXT, int_value INTEGER)",
                      nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db.handle,
                            "INSERT INTO events (time, name, parameter, text_value, int_value) VALUES (?1, ?2, ?3, ?4, ?5)",
                            -1, &db.insert, nullptr) == SQLITE_OK;
    if (!ok) {
        log::warning("Analytics file '" + path + "' cannot be opened: " +
                     (db.handle ? sqlite3_errmsg(db.handle) : "out of memory") + "; events will not be kept.");
        // Done after the warning, because the error text belongs to the handle closed here.
        db_.reset();
    }
}

SqliteAnalyticsSink::~SqliteAnalyticsSink() = default;

bool SqliteAnalyticsSink::isOpen() const { return db_ != nullptr; }

void SqliteAnalyticsSink::record(const AnalyticsEvent& event) {
    if (!db_) return;
    sqlite3_stmt* s = db_->insert;
    std::string time = utcNow();
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the time string and the
    // event must stay unchanged until the step is done.
    sqlite3_bind_text(s, 1, time.data(), static_cast<int>(time.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 2, event.name.data(), static_cast<int>(event.name.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 3, event.parameter.data(), static_cast<int>(event.parameter.size()), SQLITE_STATIC);
    if (const std::string* text = std::get_if<std::string>(&event.value)) {
        sqlite3_bind_text(s, 4, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        sqlite3_bind_null(s, 5);
    } else {
        sqlite3_bind_null(s, 4);
        sqlite3_bind_int64(s, 5, std::get<long long>(event.value));
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    // Resetting keeps the bindings, so they are cleared to leave no pointers into this event.
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE && !failing_) {
        log::warning("Analytics file '" + path_ + "' cannot be written: " + sqlite3_errmsg(db_->handle) +
                     "; events are lost until it can.");
    }
    // A success ends the streak: two failures, a success and another failure give two warnings.
    failing_ = rc != SQLITE_DONE;
}

}  // namespace lintas
