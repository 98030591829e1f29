// The ledger over the store: first load of an empty store, adds and deducts against other holders'
// writes, and balances that must stop at the 32-bit limits instead of wrapping.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <limits>

#include "menu/keuangan.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class Ledger : public ::testing::Test {
protected:
    void SetUp() override {
        Store::instance().openInMemory();
        Keuangan::currency = 0;
    }
};

TEST_F(Ledger, FirstLoadOfAnEmptyStoreClearsItAndWrites4000) {
    keys::FirstRun.write(keys::kOwned);
    keys::Car(0).write(keys::kOwned);
    keys::PartOwned(3, PartKind::Rims, 0).write(keys::kOwned);

    Keuangan::LoadCurrency();

    EXPECT_EQ(Keuangan::currency, 4000);
    EXPECT_EQ(Store::instance().keyCount(), 1u);
    EXPECT_EQ(keys::Currency.read(), 4000);
    EXPECT_FALSE(keys::FirstRun.exists());

    // Once "Currency" exists the next load keeps every key.
    keys::FirstRun.write(keys::kOwned);
    Keuangan::LoadCurrency();
    EXPECT_EQ(keys::FirstRun.read(), keys::kOwned);
}

TEST_F(Ledger, AStoredZeroIsABalanceNotAnAbsentKey) {
    keys::Currency.write(0);
    keys::CarID.write(2);
    Keuangan::LoadCurrency();
    EXPECT_EQ(Keuangan::currency, 0);
    EXPECT_EQ(keys::CarID.read(), 2);
}

// Only a store that truly lacks "Currency" is cleared: one that holds it in a form that cannot be
// read keeps the vehicles and parts the player owns.
TEST(LedgerFile, AnUnreadableBalanceStartsAt4000AndKeepsEveryOtherKey) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "lintas-ledger-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string path = pattern + "/store.db";
    const char* rows[] = {"UPDATE store SET value = 'lots' WHERE key = 'Currency'",
                          "UPDATE store SET kind = 'INT' WHERE key = 'Currency'",
                          "UPDATE store SET kind = 'float', value = 12.5 WHERE key = 'Currency'"};
    for (const char* damage : rows) {
        SCOPED_TRACE(damage);
        Store& store = Store::instance();
        ASSERT_TRUE(store.open(path));
        store.deleteAll();
        keys::Currency.write(900);
        keys::Car(2).write(keys::kOwned);
        store.close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, damage, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        LogCapture log;
        ASSERT_TRUE(store.open(path));
        Keuangan::LoadCurrency();
        EXPECT_EQ(Keuangan::currency, Keuangan::startingCurrency);
        EXPECT_EQ(keys::Car(2).read(), keys::kOwned);
        EXPECT_EQ(keys::Currency.read(), Keuangan::startingCurrency);
        EXPECT_TRUE(log.containsAt(LogLevel::Warning, "The stored \"Currency\" cannot be read"));
    }
    Store::instance().openInMemory();
    fs::remove_all(pattern);
}

TEST_F(Ledger, AddReadsTheStoreWhileDeductUsesTheBalanceInMemory) {
    keys::Currency.write(1000);
    Keuangan::LoadCurrency();

    keys::Currency.write(5000);  // the shop's holder writes the key directly
    Keuangan::AddCurrency(250);
    EXPECT_EQ(Keuangan::currency, 5250);
    EXPECT_EQ(keys::Currency.read(), 5250);

    keys::Currency.write(9999);  // not reloaded yet: the deduction works on memory
    Keuangan::DeductCurrency(200);
    EXPECT_EQ(Keuangan::currency, 5050);
    EXPECT_EQ(keys::Currency.read(), 5050);
}

TEST_F(Ledger, AddWithNoStoredBalanceStartsFromMemory) {
    Keuangan::currency = 70;
    Keuangan::AddCurrency(30);
    EXPECT_EQ(keys::Currency.read(), 100);
}

TEST_F(Ledger, ClearDataDeletesEverythingAndSavesTheStartingBalance) {
    keys::Origin.write("Tiga");
    keys::Kota(3).write("Bandar");
    keys::Currency.write(12);
    Keuangan::ClearData();
    EXPECT_EQ(Store::instance().keyCount(), 1u);
    EXPECT_EQ(keys::Currency.read(), Keuangan::startingCurrency);
    EXPECT_EQ(keys::Kota(3).read(), "");
}

TEST_F(Ledger, ChangesSaturateAtTheLimits) {
    struct Case {
        std::int32_t stored;
        std::int64_t add;
        std::int32_t want;
    };
    const Case cases[] = {
        {kMax - 100, 3500, kMax},                 // a salary on a balance near the limit
        {kMax, 1, kMax},
        {kMin + 5, -10, kMin},
        {0, std::int64_t{3} * kMax, kMax},        // a tripled saturated salary
        {kMax, std::int64_t{kMin} * 2, kMin},
        {10, -10, 0},
    };
    for (const Case& c : cases) {
        keys::Currency.write(c.stored);
        Keuangan::AddCurrency(c.add);
        EXPECT_EQ(Keuangan::currency, c.want) << c.stored << " + " << c.add;
        EXPECT_EQ(keys::Currency.read(), c.want) << c.stored << " + " << c.add;
    }

    Keuangan::currency = kMin + 1;
    Keuangan::DeductCurrency(2);
    EXPECT_EQ(Keuangan::currency, kMin);
    Keuangan::currency = kMax - 1;
    Keuangan::DeductCurrency(-5);
    EXPECT_EQ(Keuangan::currency, kMax);
}

}  // namespace
}  // namespace lintas
