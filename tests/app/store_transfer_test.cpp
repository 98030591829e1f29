// Moving progress between data folders: --export, then --import elsewhere, and the files an import
// must refuse without touching the store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include "app/game.h"
#include "platform/store/store.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

// Everything a store file holds, floats by their bits so NaN and -0 compare.
using Snapshot = std::map<std::string, std::variant<int, std::uint32_t, std::string>>;

// Reads a store file into plain values through its own Store, asking each key for its kind first
// because the getters are typed. Use it once the game run or other Store on that file is finished.
// A failed open is recorded as a test failure but does not stop the function.
Snapshot snapshot(const fs::path& storeFile) {
    Store store;
    EXPECT_TRUE(store.open(storeFile.string()));
    Snapshot s;
    for (const std::string& key : store.keys()) {
        switch (*store.kind(key)) {
            case StoreKind::Int: s[key] = store.getInt(key); break;
            // Compared as floats, NaN would differ from itself and -0 would equal 0. As bits, -0
            // is 0x80000000 and 0 is 0.
            case StoreKind::Float: s[key] = std::bit_cast<std::uint32_t>(store.getFloat(key)); break;
            case StoreKind::String: s[key] = store.getString(key); break;
        }
    }
    return s;
}

class StoreTransfer : public ::testing::Test {
protected:
    // Fills folder a, the source of every export here, with values that are hard to carry through
    // text. The tests count these keys and compare against them, so a key added here also changes
    // the expected export total.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lintas-transfer-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "a");
        Store store;
        ASSERT_TRUE(store.open((dir / "a" / "store.db").string()));
        store.setInt("Currency", 123456);
        store.setInt("Car0", 3);
        // The two ends of a 32-bit int must survive; the bad-file test refuses the numbers one
        // step beyond each.
        store.setInt("Lowest", INT_MIN);
        store.setInt("Highest", INT_MAX);
        store.setFloat("CamberFL0", -2.0f);
        // The smallest normal float; like the third below, it comes back with the same bits only
        // if enough decimal digits are written.
        store.setFloat("Tiny", 1.17549435e-38f);
        store.setFloat("Third", 1.0f / 3.0f);
        store.setFloat("NegativeZero", -0.0f);
        // JSON has no number for NaN or infinity, so these two need some other form in the file.
        store.setFloat("NotANumber", std::nanf(""));
        store.setFloat("Infinite", -HUGE_VALF);
        store.setString("Kota1", "Satu");
        // The quotes and the line break have to be escaped in JSON, and the last letters lie
        // outside ASCII.
        store.setString("Gambar0", "/home/pemain/Gambar/bus \"merah\"\n\u00e9\u4e2d.png");
        store.setString("", "");
        store.setString("Gambar1", "/home/pemain/Gambar/caf\xe9.png");  // a Latin-1 file name
        // The byte 0xff never occurs in UTF-8, so this key cannot stand in JSON text as it is.
        // Entries may give "keyHex" instead of "key", as the bad-file messages show.
        store.setInt("Car\xff", 3);
        // Closed here so that the game does not open a file this Store still holds.
        store.close();
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return runGame(args, out, err);
    }
    // Finds the copies by prefix, since the rest of the name varies. The folder must exist, or the
    // iterator throws, and the order of the result is unspecified.
    std::vector<fs::path> backups(const fs::path& folder) const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().starts_with("store.db.before-import-")) found.push_back(e.path());
        return found;
    }

    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(StoreTransfer, AnExportImportedIntoAFreshFolderGivesTheSameStore) {
    std::string file = (dir / "progress.json").string();
    ASSERT_EQ(run({"--data-dir", (dir / "a").string(), "--export", file}), 0) << err.str();
    // Counts the keys SetUp wrote: four ints, six floats, four strings and the int under the
    // non-UTF-8 key.
    EXPECT_NE(out.str().find("Exported 15 keys"), std::string::npos) << out.str();

    // Folder b does not exist before this run, so the import also has to create it.
    ASSERT_EQ(run({"--data-dir", (dir / "b").string(), "--import", file}), 0) << err.str();
    EXPECT_EQ(snapshot(dir / "b" / "store.db"), snapshot(dir / "a" / "store.db"));

    // The file names the format and the game's version, and lists the keys in order.
    std::ifstream in(file);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"format\": 1"), std::string::npos);
    EXPECT_NE(text.find("\"version\": \"" LINTAS_VERSION "\""), std::string::npos);
    // Order is by bytes: "CamberFL0" precedes "Car0" because m comes before r, and "Car0" precedes
    // "Currency" because a comes before u.
    EXPECT_LT(text.find("\"CamberFL0\""), text.find("\"Car0\""));
    EXPECT_LT(text.find("\"Car0\""), text.find("\"Currency\""));
}

TEST_F(StoreTransfer, AnImportReplacesEveryKeyAndKeepsTheOldStoreBesideIt) {
    fs::create_directories(dir / "b");
    {
        // The inner block destroys this Store before the snapshot and the import open the same
        // file.
        Store other;
        ASSERT_TRUE(other.open((dir / "b" / "store.db").string()));
        other.setInt("Currency", 7);
        other.setString("OnlyHere", "gone after the import");
    }
    // Taken before the import, as afterwards the old content can only be read from the backup.
    Snapshot before = snapshot(dir / "b" / "store.db");
    std::string file = (dir / "progress.json").string();
    ASSERT_EQ(run({"--data-dir", (dir / "a").string(), "--export", file}), 0) << err.str();
    ASSERT_EQ(run({"--data-dir", (dir / "b").string(), "--import", file}), 0) << err.str();

    // Equality of the whole maps also proves that OnlyHere is gone: a merge would leave it behind
    // and fail.
    EXPECT_EQ(snapshot(dir / "b" / "store.db"), snapshot(dir / "a" / "store.db"));
    std::vector<fs::path> kept = backups(dir / "b");
    // Asserted, not just expected, because the next lines index kept[0].
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(out.str().find(kept[0].string()), std::string::npos) << out.str();
    EXPECT_EQ(snapshot(kept[0]), before);
}

TEST_F(StoreTransfer, ABadFileChangesNothingAndSaysWhy) {
    // A valid start with one good entry, so the entry each case appends is keys[1]. Car1 is not in
    // the store, so an import that wrote entries as it read them would leave it there and fail the
    // final comparison.
    const std::string good = R"({"format": 1, "version": "0.1.0", "keys": [{"key": "Car1", "kind": "int", "value": 3}, )";
    // The messages are matched as fragments. The limits are close: 2147483648 is one above the
    // highest int, and 1e39 exceeds the largest float, about 3.4e38. In "2fz1" the z is no hex
    // digit.
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {R"({"format": 2, "version": "9.0", "keys": []})", "format 2, and this game reads format 1"},
        {R"({"version": "0.1.0", "keys": []})", "no \"format\" number"},
        {good + R"({"key": "Car2", "kind": "double", "value": 3}]})", "keys[1] ('Car2') has the unknown kind \"double\""},
        {good + R"({"key": "Currency", "kind": "int", "value": 2147483648}]})", "('Currency') holds 2147483648, beyond a 32-bit int"},
        {good + R"({"key": "Currency", "kind": "int", "value": -2147483649}]})", "beyond a 32-bit int"},
        {good + R"({"key": "Currency", "kind": "int", "value": 4.5}]})", "is an int but its value is not a whole number"},
        {good + R"({"key": "CamberFL0", "kind": "float", "value": 1e39}]})", "beyond a float"},
        {good + R"({"key": "CamberFL0", "kind": "float", "value": "lots"}]})", "is a float but its value is the text \"lots\""},
        {good + R"({"key": "Kota1", "kind": "string", "value": 1}]})", "is a string but its value is not text"},
        {good + R"({"key": "Car1", "kind": "int", "value": 0}]})", "keys[1] repeats the key 'Car1'"},
        {good + R"({"key": "Car2", "kind": "int", "value": 3, "owner": "x"}]})", "unknown field 'owner'"},
        {good + R"({"kind": "int", "value": 3}]})", "keys[1] needs one of \"key\" and \"keyHex\""},
        {good + R"({"key": "Gambar1", "kind": "string", "valueHex": "2fz1"}]})", "has a \"valueHex\" that is not hex digits"},
        {good + R"({"key": "Car2", "kind": "int", "valueHex": "01"}]})", "only as a string's one value"},
        {good + R"({"key": "Car2", "kind": "int", "val)", "not JSON (at byte"},
        {"", "not JSON"},
        {"[1, 2]", "not an export"},
    };
    Snapshot before = snapshot(dir / "a" / "store.db");
    std::string file = (dir / "bad.json").string();
    for (const Case& c : cases) {
        // Truncated, so a shorter case leaves no tail of a longer one, and closed at the semicolon
        // before the import reads it.
        std::ofstream(file, std::ios::trunc) << c.text;
        EXPECT_EQ(run({"--data-dir", (dir / "a").string(), "--import", file}), 1) << c.text;
        EXPECT_NE(err.str().find(c.why), std::string::npos) << c.text << "\n" << err.str();
        EXPECT_NE(err.str().find("the store was not changed"), std::string::npos) << err.str();
    }
    EXPECT_EQ(run({"--data-dir", (dir / "a").string(), "--import", (dir / "missing.json").string()}), 1);
    EXPECT_NE(err.str().find("not a file"), std::string::npos) << err.str();
    // One comparison after all the cases is enough, because they share folder a and any change
    // would remain.
    EXPECT_EQ(snapshot(dir / "a" / "store.db"), before);
    // A refused file must be rejected before the old store is set aside, so no copy appears
    // either.
    EXPECT_TRUE(backups(dir / "a").empty());
}

TEST_F(StoreTransfer, AnExportThatCannotBeWrittenLeavesNoFileBehind) {
    // A folder at the target path makes the export fail, since a file cannot be written over it.
    fs::create_directories(dir / "taken.json");
    EXPECT_EQ(run({"--data-dir", (dir / "a").string(), "--export", (dir / "taken.json").string()}), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
    // Asking for both at once is a command-line error, hence 2 and not 1.
    EXPECT_EQ(run({"--export", "x", "--import", "y"}), 2);
    std::size_t entries = 0;
    // Adds 1 for each name other than the two the test made itself, so a partial or temporary file
    // left in this folder would show up.
    for (const auto& e : fs::directory_iterator(dir)) entries += e.path().filename() != "a" && e.path().filename() != "taken.json";
    EXPECT_EQ(entries, 0u);
}

}  // namespace
}  // namespace lintas
