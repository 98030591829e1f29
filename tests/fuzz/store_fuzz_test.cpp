// Store files written by something else: random kinds, values and sizes under the game's own keys
// and others, then the driving scene starts on them. A signal or a sanitizer report ends the test
// program; the rows the store cannot read are left in the file as they were.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <limits>

#include "mutants.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

// The names come from the key objects, so a renamed key is still covered here. The keys stand in
// separate lists because one braced list can hold pointers of a single type only.
std::vector<std::string> gameKeys() {
    std::vector<std::string> k;
    for (const auto* key : {&keys::Currency, &keys::FirstRun, &keys::CarID, &keys::OriginID, &keys::DestinationID,
                            &keys::counter, &keys::Policy, &keys::WindowWidth, &keys::WindowHeight})
        k.push_back(key->name());
    for (const auto* key : {&keys::Origin, &keys::Destination, &keys::Setir, &keys::Graphic, &keys::Traffic,
                            &keys::FolderMP3, &keys::LastMP3, &keys::WindowMode})
        k.push_back(key->name());
    k.push_back(keys::TargetTime.name());
    for (int id = 0; id < 4; ++id) {
        k.push_back(keys::Car(id).name());
        k.push_back(keys::Livery(id).name());
        k.push_back(keys::Gambar(id).name());
        k.push_back(keys::PartFitted(id, PartKind::Rims).name());
        k.push_back(keys::Camber(WheelCorner::FL, id).name());
        k.push_back(keys::AirSus(id).name());
    }
    for (int city = 1; city <= 8; ++city) k.push_back(keys::Kota(city).name());
    return k;
}

// Binds a random value of a random SQLite type and size.
void bindRandomValue(sqlite3_stmt* insert, int column, std::mt19937& random) {
    // Both ends of 32 and 64 bits. One past INT32_MAX is added in 64 bits, as the sum would
    // overflow an int.
    static const std::int64_t whole[] = {0, -1, 1, 3, 4000, INT32_MAX, INT32_MIN, std::int64_t{INT32_MAX} + 1,
                                         std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    // 1e38 still fits a float while 1e39 does not, and 1e-310 is so small that it becomes 0 as
    // one.
    static const double real[] = {0.0, -0.0, 0.5, 1e38, 1e39, -1e300, 1e-310, std::numeric_limits<double>::infinity()};
    switch (random() % 5) {
        case 0: sqlite3_bind_int64(insert, column, whole[random() % std::size(whole)]); break;
        case 1: sqlite3_bind_double(insert, column, real[random() % std::size(real)]); break;
        case 2: {
            // Half the texts are under 16 bytes long, the others anything up to 199999.
            std::string text(random() % 2 ? random() % 16 : random() % 200000, '\0');
            // About a third of the characters are arbitrary bytes, so a text may hold zero bytes
            // or break UTF-8. That is why its length is passed and not left to a terminator.
            for (char& c : text) c = static_cast<char>(random() % 3 ? 'a' + random() % 26 : random());
            // SQLite must take its own copy, since the string is gone before the statement is
            // stepped.
            sqlite3_bind_text(insert, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case 3: {
            std::string bytes(random() % 64, '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            sqlite3_bind_blob(insert, column, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: sqlite3_bind_null(insert, column); break;
    }
}

TEST(StoreFuzz, TheDrivingSceneStartsOnRandomStoreFiles) {
    const std::vector<std::string> known = gameKeys();
    // Besides the plain words there are near misses, in other letter cases or with a space at the
    // end.
    static const char* const kinds[] = {"int", "float", "string", "INT", "Float", "", "blob", "int "};
    std::string pattern = (fs::temp_directory_path() / "lintas-fuzz-store-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so from here on pattern is the name of the
    // new directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/store.db";
    const int first = fuzz::firstMutant(), count = fuzz::mutantCount(8);
    for (int n = first; n < first + count; ++n) {
        // Printed before the work starts, so that after a crash the last such line names the store
        // that caused it.
        std::fprintf(stderr, "store %d (seed %u)\n", n, fuzz::seed());
        // Each store has a generator of its own, so number 5 comes out the same whether or not 0
        // to 4 ran before it.
        std::mt19937 random(fuzz::seed() * 104729u + static_cast<std::uint32_t>(n));
        fs::remove(path);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO store VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
        int rows = 1 + static_cast<int>(random() % 60);
        for (int r = 0; r < rows; ++r) {
            // Three rows in four use one of the game's keys, the others key0 to key99. A key drawn
            // twice replaces its earlier row.
            std::string key = random() % 4 ? known[random() % known.size()] : "key" + std::to_string(random() % 100);
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (random() % 5) sqlite3_bind_text(insert, 2, kinds[random() % std::size(kinds)], -1, SQLITE_STATIC);
            else bindRandomValue(insert, 2, random);
            bindRandomValue(insert, 3, random);
            // The result is not checked, as some rows are meant to be refused: a null kind breaks
            // NOT NULL, and the column has no default to put in its place.
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound again. Old bindings survive
            // a reset, but all three are bound anew for each row.
            sqlite3_reset(insert);
        }
        // The statement goes first, because sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(insert);
        sqlite3_close(db);

        Store::instance().open(path);
        {
            EngineConfig config;
            config.contentRoots = {LINTAS_CONTENT_DIR};
            // The engine lives in a block of its own, so it is torn down while the store is still
            // open.
            Engine engine(config);
            engine.loadScene("Play");
            for (int frame = 0; frame < 30; ++frame) engine.frame(1.0 / 60);
        }
        Store::instance().close();
    }
    // The store is shared by the whole process, so it is left open in memory for whatever test
    // comes next.
    Store::instance().openInMemory();
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace lintas
