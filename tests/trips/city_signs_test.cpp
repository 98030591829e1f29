// City signs: a terrain's signs show the stored name of the city with the terrain's number.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "shared/stored_keys.h"
#include "support/engine_fixture.h"
#include "trips/markers.h"

namespace lintas {
namespace {

// Checks that a CityManager puts the name stored for its terrain's number on up to two labels.
// Both labels are always built, but signs() connects only those asked for, so a test can also see
// that an unconnected one stays untouched. Names must be stored before signs() is called, because
// it runs the frame whose result is read.
class CitySignsTest : public testing::EngineTest {
protected:
    // A CityManager in its own scene, with a label for each name given ("" leaves that one out).
    CityManager* signs(const std::string& sceneName, bool first, bool second) {
        Scene& scene = engine->createScene(sceneName);
        auto root = engine->makeObject("Kota");
        auto* city = root->addComponent<CityManager>();
        for (int i = 0; i < 2; ++i) {
            auto board = engine->makeObject("Papan " + std::to_string(i + 1));
            auto* label = board->addComponent<TextMesh>();
            label->text = "?";
            labels[i] = label;
            root->adoptChild(std::move(board));
        }
        if (first) city->cityLabel1 = labels[0];
        if (second) city->cityLabel2 = labels[1];
        scene.adoptRoot(std::move(root));
        frames(1);
        return city;
    }
    TextMesh* labels[2] = {nullptr, nullptr};
};

TEST_F(CitySignsTest, TerrainThreeShowsTheNameStoredUnderKota3OnBothSigns) {
    keys::Kota(3).write("Kota Tiga");
    // A different name for the next terrain, so that reading the wrong number would show.
    keys::Kota(4).write("Kota Empat");
    CityManager* city = signs("Terrain 3", true, true);
    EXPECT_EQ(city->currentScene, "Terrain 3");
    EXPECT_EQ(city->currentSceneID, 3);
    EXPECT_EQ(labels[0]->text, "Kota Tiga");
    EXPECT_EQ(labels[1]->text, "Kota Tiga");
}

TEST_F(CitySignsTest, ANameNeverStoredIsEmptyAndAMissingSignIsSkipped) {
    signs("Terrain 7", false, true);
    // The first label still has its "?" because it was never connected; the second was written
    // with the empty name.
    EXPECT_EQ(labels[0]->text, "?");
    EXPECT_EQ(labels[1]->text, "");
}

TEST_F(CitySignsTest, OutsideATerrainSceneTheSignsKeepTheirText) {
    LogCapture log;
    // A name under number 0 would appear on the signs if the manager used its 0 as a real terrain
    // number.
    keys::Kota(0).write("nowhere");
    CityManager* city = signs("Garasi", true, true);
    EXPECT_EQ(city->currentSceneID, 0);
    EXPECT_EQ(labels[0]->text, "?");
    EXPECT_TRUE(log.contains("CityManager in 'Garasi'"));
}

}  // namespace
}  // namespace lintas
