/*
 * Mirrors one SQLite table in a hash map and writes back only what changed. open() closes the
 * present file, then checks and loads the new one through openFile(), moving a damaged file away
 * and trying once more. Getters read table_ alone, while set(), deleteKey() and deleteAll() change
 * it at once and leave a note in dirty_ or clearPending_. With a file open, commit() turns those
 * notes into one transaction, looks up the current value of each noted key, and drops the notes
 * only after the transaction has succeeded.
 */
#include "platform/store/store.h"

#include "platform/log/log.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

// The file holds one table:
//   CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)
// kind is "int", "float" or "string"; value is an INTEGER, REAL (NULL for a NaN, which SQLite
// cannot hold) or TEXT. Every value reaches SQL as a bound parameter.

namespace lintas {
namespace {

// How long SQLite keeps trying when another connection holds a lock. The wait happens inside the
// call, so a commit() against a locked file can hold up its caller for about this long.
constexpr int kBusyTimeoutMs = 2000;

// Lets unique_ptr own a prepared statement, so an early return from openFile() still finalizes the
// ones it was using.
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Follows the index order of Value. The names are part of the file format: readRow() compares
// against the same three words, so renaming one here alone would make rows already saved
// unreadable.
const char* kindName(std::size_t index) {
    switch (index) {
        case 0: return "int";
        case 1: return "float";
        default: return "string";
    }
}

std::string inQuotes(const std::string& path) { return "'" + path + "'"; }

// Local time to the second, as eight digits, a dash and six digits. Two calls within a second give
// the same text, so the callers that build file names from it add a counter when the name is
// taken.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The integrity check lists its findings under a "*** in database main ***" heading, one a line;
// the first finding is enough to say why.
std::string firstProblem(const std::string& verdict) {
    // With the verdict "*** in database main ***\nA\nB" the first pass skips the heading and the
    // second returns "A (and more)", because a line break follows A. A verdict of headings alone
    // is returned whole.
    std::size_t start = 0;
    while (start < verdict.size()) {
        std::size_t end = verdict.find('\n', start);
        std::string line = verdict.substr(start, end == std::string::npos ? end : end - start);
        if (!line.starts_with("***")) {
            return end == std::string::npos ? line : line + " (and more)";
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return verdict;
}

bool sameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    // A change of kind counts as a change even when the numbers agree: int 1 and float 1.0 have
    // different indexes, so the row is written again with its new kind.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {  // bitwise, so -0 and NaN writes are kept
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

constexpr std::size_t kForeignRowsNamed = 5;

std::string columnText(sqlite3_stmt* row, int column) {
    // The text must be fetched before its byte count, since the fetch may convert the column and
    // change its length. Using the count keeps any zero bytes inside the text, and the copy is
    // needed because SQLite's pointer does not outlive the next step. NULL becomes an empty
    // string.
    const unsigned char* text = sqlite3_column_text(row, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
                : std::string();
}

const char* sqlTypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "a whole number";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "bytes";
        default: return "NULL";
    }
}

}  // namespace

// One row of the file as the store reads it. Each kind has the SQLite types the store writes for
// it: int an INTEGER, float a REAL (NULL for NaN; an INTEGER is taken too), string TEXT. Anything
// else is a problem; numbers beyond the kind's range are saturated.
Store::RowReading Store::readRow(sqlite3_stmt* row) {
    RowReading r;
    r.key = columnText(row, 0);
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
        r.problem = std::string("a key of ") + sqlTypeName(sqlite3_column_type(row, 0));
        return r;
    }
    std::string kind = sqlite3_column_type(row, 1) == SQLITE_TEXT ? columnText(row, 1) : "";
    int type = sqlite3_column_type(row, 2);
    if (kind == "int" && type == SQLITE_INTEGER) {
        std::int64_t v = sqlite3_column_int64(row, 2);
        // A stored 3000000000 becomes 2147483647, and the original digits go into `saturated` so
        // that openFile() can name them in its warning.
        int clamped = static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
        if (clamped != v) r.saturated = std::to_string(v);
        r.value = clamped;
    } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
        // NULL is how a NaN comes back, because SQLite stores a bound NaN as NULL. An INTEGER is
        // converted by SQLite, so a stored 3 reads as 3.0.
        double v = type == SQLITE_NULL ? std::nan("") : sqlite3_column_double(row, 2);
        // The limit is applied while the number is still a double, since converting one beyond
        // float's range is undefined. 1e39 becomes FLT_MAX and -1e39 becomes -FLT_MAX; infinities
        // skip this branch and stay infinite.
        if (std::isfinite(v) && std::abs(v) > FLT_MAX) {
            r.saturated = std::to_string(v);
            v = std::copysign(static_cast<double>(FLT_MAX), v);
        }
        r.value = static_cast<float>(v);
    } else if (kind == "string" && type == SQLITE_TEXT) {
        r.value = columnText(row, 2);
    } else if (kind == "int" || kind == "float" || kind == "string") {
        // The kind is known but the SQLite type does not fit it, for example kind 'int' holding
        // text. The value is not converted; the row is reported and left out of the table.
        r.problem = "kind '" + kind + "' holding " + sqlTypeName(type);
    } else {
        r.problem = "kind '" + columnText(row, 1) + "'";
    }
    return r;
}

std::string Store::describe(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) return std::to_string(*f);
    return "'" + std::get<std::string>(value) + "'";
}

// Owns the connection and the statements prepared on it, so resetting db_ is all it takes to close
// the file.
struct Store::Database {
    sqlite3* handle = nullptr;
    Statement begin, commit, rollback, upsert, remove, removeAll;

    ~Database() {
        // Members are destroyed only after this body has run, which would be too late:
        // sqlite3_close refuses to close a connection that still has unfinalized statements. Any
        // statement added to this struct must be reset here as well.
        begin.reset();
        commit.reset();
        rollback.reset();
        upsert.reset();
        remove.reset();
        removeAll.reset();
        if (handle) sqlite3_close(handle);
    }

    // SQLite keeps only the message of the latest call on the connection, so read it before making
    // another call.
    std::string error() const { return sqlite3_errmsg(handle); }

    // Null means the SQL did not compile; the reason is then still available through error() and
    // sqlite3_errcode.
    Statement prepare(const char* sql) const {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
        return Statement(statement);
    }

    // Runs a statement that returns no rows; on failure `why` holds SQLite's message.
    bool run(sqlite3_stmt* statement, std::string& why) const {
        int rc = sqlite3_step(statement);
        // The message is taken before the reset below, while the failed step is still the latest
        // call. The reset follows on success and failure alike, because a statement must be reset
        // before it can be bound and stepped again.
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) why = error();
        sqlite3_reset(statement);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
};

Store& Store::instance() {
    log::capturedCount();  // the log must outlive the store: its destructor may still report
    static Store store;
    return store;
}

Store::Store() = default;

Store::~Store() { close(); }

// ---- Opening and closing ----------------------------------------------------------------------

Store::OpenResult Store::openFile(const std::string& path, std::string& why) {
    // db_ is set before the open is tried because SQLite usually hands back a handle even when
    // opening fails, and that handle must be closed too. On failure open() resets db_, which does
    // it.
    db_ = std::make_unique<Database>();
    Database& db = *db_;
    if (sqlite3_open_v2(path.c_str(), &db.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        why = db.handle ? db.error() : "out of memory";
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(db.handle, kBusyTimeoutMs);

    // A locked or unreadable file is left alone; only a file SQLite calls damaged is moved aside.
    auto failure = [&](const std::string& what) {
        int rc = sqlite3_errcode(db.handle);
        why = what + ": " + db.error();
        return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? OpenResult::Damaged
                                                           : OpenResult::Failed;
    };

    // Compiling or stepping this is the first real read of the file, so a file that is no database
    // at all shows up here as SQLITE_NOTADB and is treated as damaged. A newly created, empty file
    // passes with "ok".
    Statement check = db.prepare("PRAGMA integrity_check");
    if (!check) return failure("integrity check");
    int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failure("integrity check");
    std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (verdict != "ok") {
        why = "integrity check: " + firstProblem(verdict);
        return OpenResult::Damaged;
    }
    // A statement that is still part-way through its rows keeps a read open, and the switch of
    // journal mode below cannot happen during one. The same goes for `existing`.
    check.reset();

    // Checked before anything writes to the file, so a file moved aside is moved as it was found.
    Statement existing =
        db.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'store'");
    if (!existing) return failure("reading the schema");
    rc = sqlite3_step(existing.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure("reading the schema");
    // Preparing the query without running it is enough to test the columns, since SQLite resolves
    // their names while compiling. No table at all is fine: it is created further down.
    if (rc == SQLITE_ROW && !db.prepare("SELECT key, kind, value FROM store")) {
        // SQLITE_ERROR is what a missing column gives. Any other code, such as a lock, says
        // nothing about the table's shape and goes through failure() so that a good file is not
        // moved away.
        if (sqlite3_errcode(db.handle) != SQLITE_ERROR) return failure("reading the schema");
        why = "not a store: " + db.error();  // a table of that name with other columns
        return OpenResult::Damaged;
    }
    existing.reset();

    Statement journal = db.prepare("PRAGMA journal_mode=WAL");
    if (!journal || sqlite3_step(journal.get()) != SQLITE_ROW) return failure("journal mode");
    std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
    if (mode != "wal") {
        log::warning("Store file " + inQuotes(path) + " runs in journal mode '" + mode +
                     "': the file system offers no write-ahead log.");
    }
    journal.reset();
    // With synchronous=FULL SQLite syncs the log to disk at each commit, which costs time but lets
    // a finished commit survive a power cut. The table must exist before the statements below are
    // prepared, as they are compiled against it.
    if (sqlite3_exec(db.handle,
                     "PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS store "
                     "(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        return failure("creating the table");
    }

    Statement select = db.prepare("SELECT key, kind, value FROM store");
    if (!select) return failure("reading");
    // Rows are gathered in locals and moved into the members at the very end, so a failure
    // half-way through does not leave part of a file in table_.
    Table loaded;
    KeySet unreadable;
    std::vector<std::string> foreign;  // rows of kinds this store never writes, for one warning
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        RowReading r = readRow(select.get());
        if (!r.problem.empty()) {
            // The description is built before the key is moved into `unreadable`; the other way
            // round it would name an empty key.
            foreign.push_back("'" + r.key + "' (" + r.problem + ")");
            unreadable.insert(std::move(r.key));
            continue;
        }
        if (!r.saturated.empty())
            log::warning("Store file " + inQuotes(path) + ": key '" + r.key + "' holds " + r.saturated +
                         ", beyond what its kind holds; read as " + describe(r.value) + ".");
        loaded.emplace(std::move(r.key), std::move(r.value));
    }
    // The loop ends on any result other than a row. Only SQLITE_DONE means the whole table was
    // read; without this check an interrupted read would pass for a smaller store.
    if (rc != SQLITE_DONE) return failure("reading");
    select.reset();
    if (!foreign.empty()) {
        std::string list;
        // With seven such rows the first five are named and the text ends in " and 2 more", which
        // keeps the warning short however many there are.
        for (std::size_t i = 0; i < foreign.size() && i < kForeignRowsNamed; ++i) list += (i ? ", " : "") + foreign[i];
        if (foreign.size() > kForeignRowsNamed) list += " and " + std::to_string(foreign.size() - kForeignRowsNamed) + " more";
        log::warning("Store file " + inQuotes(path) + ": " + std::to_string(foreign.size()) +
                     (foreign.size() == 1 ? " row is" : " rows are") +
                     " not of a kind this game writes; kept in the file as they are and read as absent: " + list + ".");
    }

    // IMMEDIATE takes the write lock at the start, so waiting for another connection happens here
    // and not after some of the rows have been written.
    db.begin = db.prepare("BEGIN IMMEDIATE");
    db.commit = db.prepare("COMMIT");
    db.rollback = db.prepare("ROLLBACK");
    db.upsert = db.prepare("INSERT OR REPLACE INTO store (key, kind, value) VALUES (?1, ?2, ?3)");
    db.remove = db.prepare("DELETE FROM store WHERE key = ?1");
    db.removeAll = db.prepare("DELETE FROM store");
    if (!db.begin || !db.commit || !db.rollback || !db.upsert || !db.remove || !db.removeAll) {
        return failure("preparing statements");
    }
    table_ = std::move(loaded);
    unreadable_ = std::move(unreadable);
    return OpenResult::Ok;
}

bool Store::moveAside(const std::string& path, const std::string& why) {
    namespace fs = std::filesystem;
    // The new name stays in the same folder, so the rename does not have to cross file systems.
    std::string target = path + ".damaged-" + timestamp();
    std::error_code ec;
    // Tries the plain name, then "-2", "-3" and so on. The check matters because a rename may
    // silently replace an existing file, and with it an earlier damaged copy.
    for (int n = 2; fs::exists(target, ec); ++n) {
        target = path + ".damaged-" + timestamp() + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    if (ec) {
        log::error("Store file " + inQuotes(path) + " is damaged (" + why +
                   ") and cannot be moved aside to " + inQuotes(target) + ": " + ec.message() + ".");
        return false;
    }
    // The write-ahead log belongs to the damaged file; replayed onto a fresh one it would corrupt it.
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", target + "-wal", ec);
    // The -shm file is only an index that SQLite rebuilds from the log, so it is deleted, not
    // kept. Errors in handling these two side files are ignored; the main file has already been
    // moved.
    fs::remove(path + "-shm", ec);
    log::error("Store file " + inQuotes(path) + " is damaged (" + why + "); moved it aside to " +
               inQuotes(target) + " and started a fresh store.");
    return true;
}

bool Store::open(const std::string& path) {
    // Comes first so that changes still queued go to the old file. The resets below would
    // otherwise discard them.
    close();
    table_.clear();
    unreadable_.clear();
    dirty_.clear();
    clearPending_ = false;
    commitFailing_ = false;
    unsaved_ = 0;
    fileLost_ = false;

    std::string why;
    OpenResult result = openFile(path, why);
    if (result == OpenResult::Damaged) {
        // The connection has to be closed before the file is renamed, or SQLite would go on using
        // the moved file and its log.
        db_.reset();
        if (moveAside(path, why)) {
            // Tried only once more: if the fresh file also fails, whatever the reason, the branch
            // below reports it and the store stays in memory.
            result = openFile(path, why);
        } else {
            result = OpenResult::Failed;
            why = "it could not be moved aside";
        }
    }
    if (result != OpenResult::Ok) {
        db_.reset();
        table_.clear();
        unreadable_.clear();
        // Makes commit() count the changes it has to drop. A store that was never given a file
        // leaves this false and drops them uncounted.
        fileLost_ = true;
        log::error("Store file " + inQuotes(path) + " cannot be opened: " + why +
                   "; nothing will be saved this run.");
        return false;
    }
    path_ = path;
    return true;
}

void Store::openInMemory() {
    close();
    table_.clear();
    unreadable_.clear();
    dirty_.clear();
    clearPending_ = false;
    unsaved_ = 0;
    fileLost_ = false;
}

void Store::close() {
    // A successful commit empties the queue, and so does one without a file. Anything still
    // pending while db_ is set therefore means that this last attempt failed.
    commit();
    if (db_ && pendingWrites() > 0) {
        log::error("Store file " + inQuotes(path_) + " closed with " +
                   std::to_string(pendingWrites()) + " unsaved changes.");
        unsaved_ += pendingWrites();
    }
    // table_ is left alone, which is why getters still answer after close(). Only the link to the
    // file and the queue are dropped.
    db_.reset();
    fileLost_ = false;
    dirty_.clear();
    clearPending_ = false;
    path_.clear();
}

std::string Store::copyAside(const std::string& label, std::string& why) {
    namespace fs = std::filesystem;
    if (!db_) {
        why = "there is no store file to copy";
        return {};
    }
    std::string target = path_ + "." + label + "-" + timestamp();
    std::error_code ec;
    // Finds a free name as moveAside() does, so an existing copy is not opened and overwritten.
    for (int n = 2; fs::exists(target, ec); ++n) target = path_ + "." + label + "-" + timestamp() + "-" + std::to_string(n);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // The online backup reads one snapshot, so the copy is whole even if another run writes.
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_->handle, "main");
        if (backup) {
            // -1 copies all pages in one call. Success is reported as SQLITE_DONE, which is turned
            // into SQLITE_OK below so that one test covers opening, starting and copying.
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    // The message belongs to the connection and must be read before the close on the next line.
    // Closing a null handle does nothing, so the out-of-memory case needs no branch of its own.
    if (rc != SQLITE_OK) why = "copying to " + inQuotes(target) + ": " + (copy ? sqlite3_errmsg(copy) : "out of memory");
    sqlite3_close(copy);
    if (rc != SQLITE_OK) {
        // Removes a partly written copy, so a failed attempt does not leave a file that looks like
        // a usable one.
        fs::remove(target, ec);
        return {};
    }
    return target;
}

// ---- Reads ------------------------------------------------------------------------------------

bool Store::hasKey(std::string_view key) const { return table_.find(key) != table_.end(); }

bool Store::unreadable(std::string_view key) const { return unreadable_.find(key) != unreadable_.end(); }

std::size_t Store::unsavedChanges() const { return unsaved_; }

std::size_t Store::unreadableCount() const { return unreadable_.size(); }

std::optional<StoreKind> Store::kind(std::string_view key) const {
    auto it = table_.find(key);
    if (it == table_.end()) return std::nullopt;
    // Valid only while StoreKind lists its kinds in the same order as the alternatives of Value.
    return static_cast<StoreKind>(it->second.index());
}

std::size_t Store::keyCount() const { return table_.size(); }

std::vector<std::string> Store::keys() const {
    std::vector<std::string> keys;
    keys.reserve(table_.size());
    for (const auto& [key, value] : table_) keys.push_back(key);
    // The hash map has no fixed order; sorting gives callers the same list for the same keys.
    std::sort(keys.begin(), keys.end());
    return keys;
}

int Store::getInt(std::string_view key, int def) const {
    auto it = table_.find(key);
    if (it == table_.end()) return def;
    // Kinds are not converted: a key holding float 2.0 gives `def` here, not 2. getFloat() and
    // getString() work the same way.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

float Store::getFloat(std::string_view key, float def) const {
    auto it = table_.find(key);
    if (it == table_.end()) return def;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : def;
}

std::string Store::getString(std::string_view key, const std::string& def) const {
    auto it = table_.find(key);
    if (it == table_.end()) return def;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : def;
}

// ---- Writes -----------------------------------------------------------------------------------

void Store::setInt(std::string_view key, int value) { set(key, value); }

void Store::setFloat(std::string_view key, float value) { set(key, value); }

void Store::setString(std::string_view key, const std::string& value) { set(key, value); }

// All three setters end here. The kind comes from the argument's type, so setInt() on a key that
// held a string replaces both the value and its kind.
void Store::set(std::string_view key, Value value) {
    if (auto u = unreadable_.find(key); u != unreadable_.end()) unreadable_.erase(u);  // the write replaces the row
    auto it = table_.find(key);
    if (it == table_.end()) {
        table_.emplace(std::string(key), std::move(value));
    } else if (sameValue(it->second, value)) {
        return;  // memory already matches what the file will hold
    } else {
        it->second = std::move(value);
    }
    markDirty(key);
}

void Store::deleteKey(std::string_view key) {
    auto it = table_.find(key);
    if (it == table_.end()) return;
    // The key is noted as changed although its entry is gone; commit() takes a noted key without
    // an entry as a row to delete. A key not in memory returns earlier and queues nothing.
    table_.erase(it);
    markDirty(key);
}

void Store::deleteAll() {
    table_.clear();
    unreadable_.clear();
    dirty_.clear();  // the clear covers every key; only writes after it need queueing
    // commit() empties the table before it writes the noted keys. After deleteAll() and
    // setInt("a", 1) it deletes all rows and then inserts a, and pendingWrites() is 2 until then.
    clearPending_ = true;
}

void Store::markDirty(std::string_view key) {
    // Each key is held once however often it changes, so a counter raised a hundred times in a
    // frame costs one row write. Looking first avoids building a string for a key already noted.
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

std::size_t Store::pendingWrites() const { return dirty_.size() + (clearPending_ ? 1 : 0); }

const std::string& Store::path() const { return path_; }

// ---- Commit -----------------------------------------------------------------------------------

void Store::commit() {
    if (dirty_.empty() && !clearPending_) return;
    // Without a file the notes serve no purpose and are dropped so that they do not pile up; the
    // values themselves stay in table_.
    if (!db_) {
        if (fileLost_) unsaved_ += pendingWrites();  // a file was asked for and could not be opened
        dirty_.clear();
        clearPending_ = false;
        return;
    }
    Database& db = *db_;
    std::string why;
    // Stops at the first failure with the reason in `why`, possibly with the transaction still
    // open. The caller below cleans up.
    auto write = [&]() {
        if (!db.run(db.begin.get(), why)) return false;
        // Must come before the loop, or it would delete the rows written after deleteAll().
        if (clearPending_ && !db.run(db.removeAll.get(), why)) return false;
        for (const std::string& key : dirty_) {
            auto it = table_.find(key);
            if (it == table_.end()) {
                // SQLITE_STATIC means SQLite keeps the pointer without copying. That holds because
                // neither dirty_ nor table_ changes until the statement has been stepped, and each
                // use binds its parameters anew.
                sqlite3_bind_text(db.remove.get(), 1, key.data(), static_cast<int>(key.size()),
                                  SQLITE_STATIC);
                if (!db.run(db.remove.get(), why)) return false;
                continue;
            }
            sqlite3_stmt* upsert = db.upsert.get();
            const Value& value = it->second;
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert, 2, kindName(value.index()), -1, SQLITE_STATIC);
            if (const int* i = std::get_if<int>(&value)) {
                sqlite3_bind_int(upsert, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                // Every float fits a double exactly, so the value reads back unchanged. SQLite
                // turns a NaN into NULL here, which readRow() turns back.
                sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
            if (!db.run(upsert, why)) return false;
        }
        return db.run(db.commit.get(), why);
    };

    if (!write()) {
        // Autocommit is on when no transaction is open: either BEGIN itself failed or SQLite has
        // already rolled back. A ROLLBACK would then only fail. When one is open it must be ended,
        // or the next BEGIN would be refused.
        if (!sqlite3_get_autocommit(db.handle)) {
            // A separate string, so that the report below gives the original failure and not one
            // from the rollback.
            std::string ignored;
            db.run(db.rollback.get(), ignored);
        }
        if (!commitFailing_) {  // the queue stays and is retried each frame; say so once
            log::error("Store file " + inQuotes(path_) + " could not save " +
                       std::to_string(pendingWrites()) + " changes: " + why +
                       "; retrying at the next commit.");
            commitFailing_ = true;
        }
        return;
    }
    if (commitFailing_) {
        log::info("Store file " + inQuotes(path_) + " saves again.");
        commitFailing_ = false;
    }
    // Reached only after COMMIT has succeeded. Clearing any earlier would lose the changes of a
    // failed transaction, since nothing else records which keys differ from the file.
    dirty_.clear();
    clearPending_ = false;
}

}  // namespace lintas
