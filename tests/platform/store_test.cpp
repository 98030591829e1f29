/*
 * Checks Store, a map from string keys to int, float or string values that works in memory and,
 * after a successful open(), is saved to an SQLite file. The plain Store tests need no file; the
 * StoreFile tests get a fresh directory each and mostly end one Store and open another on the same
 * path, to see what reached the disk. Setters and deletes change memory at once and queue the
 * change, and commit(), close() or destruction writes the queue out. The later tests damage the
 * file, insert foreign rows or lock it through raw SQLite calls, then judge the outcome from the
 * captured log and the counters.
 */
#include "platform/store/store.h"

#include "platform/log/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace lintas {
namespace {

namespace fs = std::filesystem;

// Gives a test its own temporary directory, so the database, its "-wal" log and any copies moved
// aside lie together, can be counted without leftovers from other tests, and go away in one
// remove_all.
class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a mutable
        // string, and dir_ can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "lintas-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "store.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Lists the databases that open() moved aside, in no particular order. A "-wal" log moved
    // along with its database is skipped, so one damaged store counts as one entry.
    std::vector<fs::path> damagedFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("store.db.damaged-") && !name.ends_with("-wal")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives
    // an empty string, not an error.
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Opening for both in and out keeps the existing bytes; out alone would truncate the file, and
    // the damage would no longer be limited to the chosen range.
    static void overwrite(const fs::path& file, std::size_t offset, const std::string& bytes) {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(offset));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir_;
    std::string path_;
};

// A linear congruential generator with a fixed seed, so a failing run can be repeated with the
// same bytes. The unsigned product wraps by definition, and the top byte is taken because the low
// bits of such a generator repeat after very short periods.
std::string garbage(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

TEST(Store, EachGetterSeesOnlyItsOwnKindAndOtherwiseTheDefault) {
    Store store;
    store.setInt("i", 7);
    store.setFloat("f", 2.5f);
    store.setString("s", "Tombol");

    // One row per key with what all three getters must return for it. The defaults -1, -1.0f and
    // "def" differ from the stored values and from zero, so a getter that converts between kinds
    // or returns zero is caught.
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const Case cases[] = {
        {"i", 7, -1.0f, "def"},
        {"f", -1, 2.5f, "def"},
        {"s", -1, -1.0f, "Tombol"},
        {"absent", -1, -1.0f, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.getInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.getFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(store.getString(c.key, "def"), c.asString);
    }
    // Without a default argument an absent key reads as 0, 0.0f or the empty string.
    EXPECT_EQ(store.getInt("absent"), 0);
    EXPECT_EQ(store.getFloat("absent"), 0.0f);
    EXPECT_EQ(store.getString("absent"), "");
    EXPECT_EQ(store.kind("f"), StoreKind::Float);
    EXPECT_EQ(store.kind("absent"), std::nullopt);
    EXPECT_FALSE(store.hasKey("I"));  // keys are case-sensitive
}

// The kind belongs to the value, not to the key: the string takes the place of the int, so one key
// remains and getInt does not parse "3" back into a number.
TEST(Store, AWriteOfAnotherKindReplacesTheValue) {
    Store store;
    store.setInt("Car3", 3);
    store.setString("Car3", "3");
    EXPECT_EQ(store.kind("Car3"), StoreKind::String);
    EXPECT_EQ(store.getInt("Car3", -1), -1);
    EXPECT_EQ(store.getString("Car3"), "3");
    EXPECT_EQ(store.keyCount(), 1u);
}

TEST(Store, DeletesAreSeenAtOnce) {
    Store store;
    store.setInt("a", 1);
    store.setFloat("b", 1.0f);
    store.deleteKey("a");
    // Deleting a key that does not exist is allowed and changes nothing.
    store.deleteKey("never-there");
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_TRUE(store.hasKey("b"));
    store.deleteAll();
    EXPECT_EQ(store.keyCount(), 0u);
    // The default 9.0f differs from the 1.0f stored earlier, so a value left behind by deleteAll
    // would show.
    EXPECT_EQ(store.getFloat("b", 9.0f), 9.0f);
}

TEST(Store, PendingWritesCountChangedKeysOnce) {
    Store store;
    store.setInt("Currency", 4000);
    store.setInt("Currency", 3800);
    store.setString("Setir", "Tilt");
    // Two writes to Currency count as one because the later replaces the earlier in the queue;
    // with Setir that makes 2.
    EXPECT_EQ(store.pendingWrites(), 2u);
    store.commit();
    EXPECT_EQ(store.pendingWrites(), 0u);

    store.setInt("Currency", 3800);       // unchanged: nothing to save
    store.setString("Setir", "Tilt");
    store.deleteKey("absent");
    EXPECT_EQ(store.pendingWrites(), 0u);

    store.setInt("Currency", 1);
    store.deleteAll();                    // the clear replaces every queued key
    store.setInt("Currency", 4000);
    // The clear drops the queued Currency = 1 and counts as one pending change itself, and the
    // 4000 set after it is the second.
    EXPECT_EQ(store.pendingWrites(), 2u);
}

// instance() returns one object shared by the whole process, so the test ends with openInMemory(),
// which empties it and keeps CarID from leaking into other tests.
TEST(Store, TheProcessWideStoreStartsInMemory) {
    Store& store = Store::instance();
    EXPECT_EQ(&store, &Store::instance());
    EXPECT_EQ(store.path(), "");
    store.setInt("CarID", 2);
    // With no file open, commit still empties the queue while the value stays readable.
    store.commit();
    EXPECT_EQ(store.getInt("CarID"), 2);
    EXPECT_EQ(store.pendingWrites(), 0u);
    store.openInMemory();
    EXPECT_FALSE(store.hasKey("CarID"));
}

TEST_F(StoreFile, CommittedValuesOfEveryKindSurviveReopening) {
    // Both ends of the int range are included, so a conversion on the way to the file or back that
    // loses a bit or the sign shows up.
    const std::vector<int> ints = {0, 1, -1, 3, INT_MAX, INT_MIN};
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       -12.75f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    // Each text serves as key and as value, so quotes, SQL fragments and parameter-like names must
    // pass through both columns unchanged. The empty string is a valid key too.
    const std::vector<std::string> texts = {
        "", "Satu", "it's", "\"double\"", "'); DROP TABLE store; --", "?1 ?2 :name @x $y",
        "Jalan Raya — Kota Tujuh ✓", std::string(5000, 'x'), "/home/p/My Music/it's.mp3",
    };
    {
        Store store;
        ASSERT_TRUE(store.open(path_));
        for (std::size_t n = 0; n < ints.size(); ++n) store.setInt("int" + std::to_string(n), ints[n]);
        for (std::size_t n = 0; n < floats.size(); ++n) {
            store.setFloat("float" + std::to_string(n), floats[n]);
        }
        for (std::size_t n = 0; n < texts.size(); ++n) {
            store.setString(texts[n], texts[n]);  // the same text as key and as value
        }
        store.commit();
    }
    Store store;
    ASSERT_TRUE(store.open(path_));
    // The total, 6 + 7 + 9 = 22, shows that no two keys were merged and no extra row appeared.
    EXPECT_EQ(store.keyCount(), ints.size() + floats.size() + texts.size());
    for (std::size_t n = 0; n < ints.size(); ++n) {
        // The default 42 is not among the stored values, so a lost key cannot pass for a stored
        // one.
        EXPECT_EQ(store.getInt("int" + std::to_string(n), 42), ints[n]);
    }
    for (std::size_t n = 0; n < floats.size(); ++n) {
        float got = store.getFloat("float" + std::to_string(n), 42.0f);
        EXPECT_EQ(store.kind("float" + std::to_string(n)), StoreKind::Float);
        // NaN is unequal even to itself, so the test asks only that a NaN comes back, not which
        // bit pattern it has.
        if (std::isnan(floats[n])) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            // Comparing bits tells -0.0f from 0.0f, which == treats as equal.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(floats[n]))
                << floats[n];
        }
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(store.getString(text, "missing"), text);
    }
}

TEST_F(StoreFile, WritesReachTheFileOnlyAtCommit) {
    Store writer;
    ASSERT_TRUE(writer.open(path_));
    writer.setInt("Currency", 4000);
    writer.commit();
    writer.setInt("Currency", 3000);
    writer.setString("Origin", "Satu");
    EXPECT_EQ(writer.getInt("Currency"), 3000);
    {
        // A second Store on the same file, while the writer is still open, finds the committed
        // 4000 and neither queued change, although the writer itself already reads 3000.
        Store reader;
        ASSERT_TRUE(reader.open(path_));
        EXPECT_EQ(reader.getInt("Currency"), 4000);
        EXPECT_FALSE(reader.hasKey("Origin"));
    }
    writer.commit();
    Store reader;
    ASSERT_TRUE(reader.open(path_));
    EXPECT_EQ(reader.getInt("Currency"), 3000);
    EXPECT_EQ(reader.getString("Origin"), "Satu");
}

TEST_F(StoreFile, ACommitWithNothingPendingLeavesTheFileAlone) {
    Store store;
    ASSERT_TRUE(store.open(path_));
    store.setInt("Currency", 4000);
    store.commit();
    // A transaction that changes pages appends to the write-ahead log, so an unchanged size shows
    // that the ten commits wrote nothing. The store has to stay open here, because SQLite normally
    // deletes the log when the last connection closes.
    auto walSize = fs::file_size(path_ + "-wal");
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(store.getInt("Currency"), 4000);
        store.setInt("Currency", 4000);
        store.commit();
    }
    EXPECT_EQ(fs::file_size(path_ + "-wal"), walSize);
}

TEST_F(StoreFile, CloseCommitsWhatIsPending) {
    {
        Store store;
        ASSERT_TRUE(store.open(path_));
        store.setFloat("CamberFL2", -3.5f);
        // No commit comes first: close() itself must write the value, then forget the path.
        store.close();
        EXPECT_EQ(store.path(), "");
        EXPECT_EQ(store.getFloat("CamberFL2"), -3.5f);  // memory stays readable
    }
    Store store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.path(), path_);
    EXPECT_EQ(store.getFloat("CamberFL2"), -3.5f);
}

TEST_F(StoreFile, DeletesReachTheFile) {
    {
        Store store;
        ASSERT_TRUE(store.open(path_));
        store.setInt("Car0", 3);
        store.setInt("Car1", 3);
        store.setString("Gambar1", "/p/a.png");
        store.commit();
        store.deleteKey("Gambar1");
        store.commit();
    }
    {
        // The second session loads the two remaining keys from the file, so its deleteAll has to
        // remove rows that it did not write itself.
        Store store;
        ASSERT_TRUE(store.open(path_));
        EXPECT_EQ(store.keyCount(), 2u);
        EXPECT_FALSE(store.hasKey("Gambar1"));
        store.deleteAll();
        store.commit();
    }
    Store store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.keyCount(), 0u);
}

// A new game: the menu grants the first-run items, the ledger finds no balance, clears every key
// and stores the starting money, all in one frame. Only what follows the clear may survive.
TEST_F(StoreFile, DeleteAllThenWritesInOneFrameKeepOnlyTheLaterWrites) {
    {
        Store store;
        ASSERT_TRUE(store.open(path_));
        // Livery4 is committed first so that the clear must also remove a row already in the file,
        // not just queued changes.
        store.setInt("Livery4", 2);
        store.commit();

        store.setInt("FirstRun", 3);
        store.setInt("Car0", 3);
        store.deleteKey("Livery4");
        store.deleteAll();
        store.setInt("Currency", 4000);
        // Car0 is set before the clear, set again after it and then deleted, so it must end up
        // absent. That leaves Currency and Origin, the 2 keys counted below.
        store.setInt("Car0", 3);
        store.deleteKey("Car0");
        store.setString("Origin", "Satu");
        store.commit();
    }
    Store store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.keyCount(), 2u);
    EXPECT_EQ(store.getInt("Currency"), 4000);
    EXPECT_EQ(store.getString("Origin"), "Satu");
}

TEST_F(StoreFile, ReopeningReplacesWhatWasInMemory) {
    {
        Store store;
        ASSERT_TRUE(store.open(path_));
        // There is no commit or close here; the 500 read back later shows that the destructor
        // saves what is pending.
        store.setInt("Currency", 500);
    }
    Store store;
    store.setInt("Currency", 9);  // written before any file was open
    store.setInt("Loose", 1);
    // Opening discards both the values in memory and their queue. If the queue survived, the next
    // commit would overwrite 500 with 9 and add Loose to the file.
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.getInt("Currency"), 500);
    EXPECT_FALSE(store.hasKey("Loose"));
    EXPECT_EQ(store.pendingWrites(), 0u);
}

// Each way a file can be unusable: it is moved aside whole, the message names both files, and a
// fresh store at the same path works and keeps what it is given.
TEST_F(StoreFile, AnUnusableFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        // A plain function pointer accepts only lambdas without captures, so the path is passed
        // in, and the helpers called inside must be free or static functions.
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << garbage(10000);
         }},
        {"pages overwritten",
         [](const std::string& path) {
             {
                 // This store is destroyed before the overwrite, so its pages are in the main
                 // file. The 400 values of 100 bytes make that file longer than the 12288 bytes
                 // the damage reaches.
                 Store store;
                 ASSERT_TRUE(store.open(path));
                 for (int n = 0; n < 400; ++n) {
                     store.setString("key" + std::to_string(n), std::string(100, 'v'));
                 }
             }
             // Bytes 4096 to 12287 are replaced while the SQLite header at the start stays valid,
             // so the damage has to be found beyond the header.
             overwrite(path, 4096, garbage(2 * 4096));
         }},
        {"another program's table",
         [](const std::string& path) {
             // This is a healthy SQLite database whose table named store has other columns, so it
             // must be rejected for its layout and not for corruption.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE store (id INTEGER, blob BLOB)", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is emptied for each case, so the single damaged file found later belongs
        // to this case.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        c.damage(path_);
        std::string before = contents(path_);

        // The capture has to exist before open(), which is the call that logs the error.
        LogCapture capture;
        Store store;
        ASSERT_TRUE(store.open(path_));
        auto damaged = damagedFiles();
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_TRUE(contents(damaged[0]) == before) << "the file moved aside was changed";
        EXPECT_TRUE(capture.containsAt(LogLevel::Error, "'" + path_ + "'"));
        EXPECT_TRUE(capture.containsAt(LogLevel::Error, "'" + damaged[0].string() + "'"));
        EXPECT_EQ(store.keyCount(), 0u);

        store.setInt("Currency", 4000);
        store.close();
        // The second open must accept the fresh file as it is; the count of damaged files staying
        // at 1 shows that it was not moved aside as well.
        ASSERT_TRUE(store.open(path_));
        EXPECT_EQ(store.getInt("Currency"), 4000);
        EXPECT_EQ(damagedFiles().size(), 1u);
    }
}

TEST_F(StoreFile, RepeatedDamageKeepsEveryCopy) {
    for (int round = 0; round < 2; ++round) {
        // The sizes 3000 and 3001 tell the two copies apart whatever their order, so a second copy
        // that overwrote the first would be noticed.
        std::ofstream(path_, std::ios::binary) << garbage(3000 + static_cast<std::size_t>(round));
        Store store;
        ASSERT_TRUE(store.open(path_));
    }
    auto damaged = damagedFiles();
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_NE(fs::file_size(damaged[0]), fs::file_size(damaged[1]));
}

TEST_F(StoreFile, AFileThatCannotBeCreatedFailsAndNamesIt) {
    // SQLite creates a missing file but not a missing folder, so this open cannot succeed.
    std::string missing = (dir_ / "no-such-folder" / "store.db").string();
    LogCapture capture;
    Store store;
    EXPECT_FALSE(store.open(missing));
    EXPECT_TRUE(capture.containsAt(LogLevel::Error, "'" + missing + "'"));
    EXPECT_EQ(store.path(), "");
    // The failed open alone loses nothing; the count rises only after a change is made that has no
    // file to go to.
    EXPECT_EQ(store.unsavedChanges(), 0u);
    store.setInt("Currency", 10);  // still usable, in memory
    store.commit();
    EXPECT_EQ(store.getInt("Currency"), 10);
    EXPECT_EQ(store.unsavedChanges(), 1u);  // the run ends with a change it could not keep
    EXPECT_TRUE(damagedFiles().empty());
}

// Rows written by something else: numbers beyond a kind's range are saturated with a warning that
// names the key; kinds and values this store never writes read as absent and stay in the file.
TEST_F(StoreFile, RowsOfOtherProgramsAreSaturatedOrReadAsAbsentAndKept) {
    {
        Store store;
        ASSERT_TRUE(store.open(path_));
        // Opening a Store first creates the table, so the raw inserts below can rely on its column
        // order of key, kind and value.
        store.setInt("Keep", 1);
    }
    // The out-of-range numbers are chosen to expose truncation: 4294967301 is 2^32 + 5 and would
    // become 5, while -2147483649 is one below INT_MIN and 2147483648 one above INT_MAX, so both
    // would wrap to the opposite end.
    const char* rows =
        "INSERT INTO store VALUES ('Big', 'int', 4294967301);"
        "INSERT INTO store VALUES ('Low', 'int', -2147483649);"
        "INSERT INTO store VALUES ('Edge', 'int', 2147483648);"
        "INSERT INTO store VALUES ('Huge', 'float', 1e300);"
        "INSERT INTO store VALUES ('Whole', 'float', 3);"
        "INSERT INTO store VALUES ('Upper', 'INT', 5);"
        "INSERT INTO store VALUES ('Currency', 'int', 'lots');"
        "INSERT INTO store VALUES ('Null', 'int', NULL);"
        "INSERT INTO store VALUES ('Real', 'int', 2.5);"
        "INSERT INTO store VALUES ('Number', 'string', 12);"
        "INSERT INTO store VALUES ('Bytes', 'string', x'00ff');";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Taken after the raw connection is closed, so the inserted rows are in the main file and not
    // only in its log.
    std::string before = contents(path_);

    LogCapture capture;
    Store store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.getInt("Big"), INT_MAX);
    EXPECT_EQ(store.getInt("Low"), INT_MIN);
    EXPECT_EQ(store.getInt("Edge"), INT_MAX);
    EXPECT_EQ(store.getFloat("Huge"), std::numeric_limits<float>::max());
    EXPECT_EQ(store.getFloat("Whole"), 3.0f);
    EXPECT_EQ(store.getInt("Keep"), 1);
    // Saturated rows stay readable and give one warning each, unlike the rows below, which share a
    // single line.
    for (const char* key : {"Big", "Low", "Edge", "Huge"}) {
        EXPECT_EQ(capture.count(std::string("key '") + key + "' holds"), 1u) << key;
        EXPECT_FALSE(store.unreadable(key));
    }
    for (const char* key : {"Upper", "Currency", "Null", "Real", "Number", "Bytes"}) {
        EXPECT_FALSE(store.hasKey(key)) << key;
        EXPECT_TRUE(store.unreadable(key)) << key;
        EXPECT_EQ(store.getInt(key, -7), -7) << key;
    }
    EXPECT_EQ(capture.count("not of a kind this game writes"), 1u);  // one line for them all
    // The message names five rows and sums up the sixth as "and 1 more", so a file full of foreign
    // rows cannot flood the log.
    EXPECT_TRUE(capture.contains("6 rows are not of a kind this game writes"));
    EXPECT_TRUE(capture.contains("'Upper' (kind 'INT')"));
    EXPECT_TRUE(capture.contains("and 1 more"));
    store.close();
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files in full.
    EXPECT_TRUE(contents(path_) == before) << "reading changed the file";

    // A write replaces the unreadable row; the others stay as they were.
    ASSERT_TRUE(store.open(path_));
    store.setInt("Currency", 5);
    // The mark goes away with the write itself, before anything is committed.
    EXPECT_FALSE(store.unreadable("Currency"));
    store.close();
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.getInt("Currency"), 5);
    EXPECT_TRUE(store.unreadable("Upper"));
}

TEST_F(StoreFile, ChangesLeftByAFailingCommitCountAsUnsaved) {
    Store store;
    ASSERT_TRUE(store.open(path_));
    store.setInt("Currency", 1);
    store.commit();
    sqlite3* other = nullptr;  // another connection holds the write lock past the busy timeout
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock without changing anything, so the commit inside close()
    // waits for its timeout and then fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture capture;
    store.setInt("Currency", 2);
    store.setInt("Owned", 3);
    store.close();
    // Currency and Owned are the two changes lost; the Currency = 1 committed earlier does not
    // count.
    EXPECT_EQ(store.unsavedChanges(), 2u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

}  // namespace
}  // namespace lintas
