#pragma once
// The persistent key-value store: 32-bit ints, floats and strings under text keys, kept in one
// SQLite file. The whole table lives in memory, so reads never touch the disk; writes change memory
// at once and are queued until commit(), which the engine calls at the end of every frame, when a
// scene changes and at exit. One commit is one transaction, so a frame's writes land whole or not
// at all, and a committed frame survives a killed process. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lintas {

enum class StoreKind { Int, Float, String };

class Store {
public:
    static Store& instance();                 // the process-wide store; an in-memory one until open()

    Store();                                  // an empty in-memory store
    ~Store();                                 // close()
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Closes the present store, then opens or creates the file and reads it whole. A file that fails
    // its integrity check or is not a store is moved aside to "<path>.damaged-<time>" and a fresh
    // store starts (true). False, with an error naming the file, when it cannot be opened at all;
    // the store is then an empty in-memory one.
    bool open(const std::string& path);
    void openInMemory();                      // closes the present store; a fresh one with no file
    void close();                             // commits pending writes, closes; memory stays readable

    bool hasKey(std::string_view key) const;
    // The file has a row for the key that cannot be read (a kind or value this store never
    // writes); it is kept as it is, and the key reads as absent until it is written.
    bool unreadable(std::string_view key) const;
    std::optional<StoreKind> kind(std::string_view key) const;  // absent: nullopt
    std::size_t keyCount() const;
    std::vector<std::string> keys() const;  // sorted
    int getInt(std::string_view key, int def = 0) const;               // wrong kind or absent: def
    float getFloat(std::string_view key, float def = 0.0f) const;      // wrong kind or absent: def
    std::string getString(std::string_view key, const std::string& def = "") const;  // likewise

    void setInt(std::string_view key, int value);                // any earlier kind is replaced
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, const std::string& value);
    void deleteKey(std::string_view key);
    void deleteAll();

    void commit();                            // queued changes in one transaction; none: no work
    std::size_t pendingWrites() const;        // keys changed since the last commit (+1 for deleteAll)
    const std::string& path() const;          // the open file (or the one that failed); empty in memory
    // Changes this run could not write to its file: made while the file could not be opened, or
    // left when it was closed with a commit still failing.
    std::size_t unsavedChanges() const;
    std::size_t unreadableCount() const;      // rows of the file read as absent (see unreadable())

    // A consistent copy of the open file beside it, as "<path>.<label>-<time>", pending writes
    // left out. The copy's path, or empty with `why` when there is no file or it cannot be written.
    std::string copyAside(const std::string& label, std::string& why);

private:
    using Value = std::variant<int, float, std::string>;  // index order matches StoreKind

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Table = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    struct Database;  // the open file and its prepared statements
    struct RowReading {
        std::string key;
        Value value;
        std::string problem;    // not empty: the row is not one this store writes
        std::string saturated;  // not empty: the stored number, beyond the kind's range
    };
    static RowReading readRow(sqlite3_stmt* row);
    static std::string describe(const Value& value);

    enum class OpenResult { Ok, Damaged, Failed };
    OpenResult openFile(const std::string& path, std::string& why);
    bool moveAside(const std::string& path, const std::string& why);
    void set(std::string_view key, Value value);
    void markDirty(std::string_view key);

    Table table_;
    KeySet dirty_;               // keys whose memory value differs from the file
    KeySet unreadable_;          // keys of rows in the file that could not be read
    bool clearPending_ = false;  // deleteAll() since the last commit
    bool commitFailing_ = false; // reported once until a commit succeeds again
    bool fileLost_ = false;      // open() failed: writes go to memory only
    std::size_t unsaved_ = 0;
    std::string path_;
    std::unique_ptr<Database> db_;
};

}  // namespace lintas
