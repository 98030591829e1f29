// How the composite keys are spelled and what reading a key of another kind or none gives.
#include <gtest/gtest.h>

#include "shared/stored_keys.h"

namespace lintas {
namespace {

TEST(StoredKeys, CompositeKeysArePlainConcatenations) {
    struct Case {
        std::string got, want;
    };
    // The parts are joined without separators, and numbers stand where each key puts them: before
    // the kind for parts, after the word for the others. The stored entries are found by these
    // exact spellings, so changing one would leave existing values unread.
    const Case cases[] = {
        {keys::Car(0).name(), "Car0"},
        {keys::Car(12).name(), "Car12"},
        {keys::Livery(4).name(), "Livery4"},
        {keys::Gambar(1).name(), "Gambar1"},
        {keys::PartOwned(10, PartKind::FrontBumper, 0).name(), "10FrontBumper0"},
        {keys::PartOwned(2, PartKind::RearBumper, 3).name(), "2RearBumper3"},
        {keys::PartOwned(0, PartKind::SideSkirt, 11).name(), "0SideSkirt11"},
        {keys::PartFitted(7, PartKind::Rims).name(), "7RimsID"},
        {keys::PartFitted(0, PartKind::Spoiler).name(), "0SpoilerID"},
        {keys::Camber(WheelCorner::FL, 3).name(), "CamberFL3"},
        {keys::Camber(WheelCorner::RR, 0).name(), "CamberRR0"},
        {keys::AirSus(5).name(), "AirSus5"},
        {keys::Kota(8).name(), "Kota8"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StoredKeys, AbsentOrOtherKindReadsTheDefault) {
    // There is no fixture here, so the test opens its own empty store.
    Store::instance().openInMemory();
    keys::Setir.write("Tombol");
    // The entry exists but holds text, so reading it as a number gives the default, 0 or the
    // caller's own 7, rather than an error.
    EXPECT_EQ(IntKey(keys::Setir.name()).read(), 0);
    EXPECT_EQ(IntKey(keys::Setir.name()).read(7), 7);
    // Nothing was written under these names, so each read gives the empty value of its type.
    EXPECT_EQ(keys::Kota(0).read(), "");
    EXPECT_EQ(keys::Kota(9).read(), "");
    EXPECT_EQ(keys::counter.read(2), 2);
    EXPECT_FLOAT_EQ(keys::Camber(WheelCorner::FR, 1).read(), 0.0f);
    EXPECT_TRUE(keys::Setir.exists());
    keys::Setir.erase();
    EXPECT_FALSE(keys::Setir.exists());
}

// A word that is not known gives 0, which no listed city uses.
TEST(StoredKeys, CityWordsAndNumbers) {
    EXPECT_EQ(stored::cityNumber("Satu"), 1);
    EXPECT_EQ(stored::cityNumber("Delapan"), 8);
    EXPECT_EQ(stored::cityNumber("satu"), 0);  // keys and words are case-sensitive
    EXPECT_EQ(stored::cityNumber(""), 0);
}

}  // namespace
}  // namespace lintas
