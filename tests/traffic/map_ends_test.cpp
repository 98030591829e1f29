// The map's ends: sensors switched off and barriers placed in the first and the last terrain.
#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "support/engine_fixture.h"
#include "traffic/map_ends.h"

namespace lintas {
namespace {

// Checks how a terrain's number is read from its scene name, and how that number decides which
// sensors go off and where barriers stand. The fixture builds a scene around a SensorManager, sets
// its fields, hands the root over and runs one frame; the tests then read the sensors and
// barriers.
TEST(TerrainNumber, OnlyAWholeNumberAfterThePrefix) {
    EXPECT_EQ(terrainNumber("Terrain 1"), 1);
    EXPECT_EQ(terrainNumber("Terrain 8"), 8);
    EXPECT_EQ(terrainNumber("Terrain 12"), 12);
    EXPECT_EQ(terrainNumber("Terrain "), std::nullopt);
    EXPECT_EQ(terrainNumber("Terrain 3b"), std::nullopt);
    EXPECT_EQ(terrainNumber("Play"), std::nullopt);
    // Terrains are numbered from 1 and lie 3000 apart along x, so number 8 starts at (8 - 1) *
    // 3000 = 21000.
    EXPECT_EQ(terrainOrigin(8), Vec3(21000, 0, 0));
}

class MapEndTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        barrier = engine->makeObject("Barrier");  // the engine exists from here on
    }
    SensorManager* terrain(const std::string& name) {
        Scene& scene = engine->createScene(name);
        auto root = engine->makeObject("Sensors");
        auto* m = root->addComponent<SensorManager>();
        for (int i = 1; i <= 4; ++i) {
            auto sensor = engine->makeObject("Sensor" + std::to_string(i));
            (i == 1 ? m->Sensor1 : i == 2 ? m->Sensor2 : i == 3 ? m->Sensor3 : m->Sensor4) = sensor.get();
            // The move empties the local pointer, so the sensor's address has to be stored in the
            // manager first.
            root->adoptChild(std::move(sensor));
        }
        m->Blocker = barrier.get();
        // The root joins the scene only once its fields are set, so the manager finds its sensors
        // and Blocker in the frame that follows.
        scene.adoptRoot(std::move(root));
        frames(1);
        return m;
    }
    std::vector<bool> sensorsActive(SensorManager* m) {
        return {m->Sensor1->activeSelf(), m->Sensor2->activeSelf(), m->Sensor3->activeSelf(), m->Sensor4->activeSelf()};
    }
    std::unique_ptr<SceneObject> barrier;
};

TEST_F(MapEndTest, FirstTerrainClosesItsWestEnd) {
    SensorManager* m = terrain("Terrain 1");
    EXPECT_EQ(m->currentScene, "Terrain 1");
    EXPECT_EQ(sensorsActive(m), (std::vector<bool>{false, true, false, true}));
    // Stops the test here if a barrier is missing, since the next lines dereference both.
    ASSERT_TRUE(m->blocker1 && m->blocker2);
    EXPECT_EQ(m->blocker1->transform().position(), Vec3(150, 10, 2000));
    EXPECT_EQ(m->blocker2->transform().position(), Vec3(150, 10, 1000));
    EXPECT_NEAR(m->blocker1->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(m->blocker2->parent(), &m->object());
}

TEST_F(MapEndTest, LastTerrainClosesItsEastEndWithinItsOwnGround) {
    SensorManager* m = terrain("Terrain 8");
    EXPECT_EQ(sensorsActive(m), (std::vector<bool>{true, false, true, false}));
    ASSERT_TRUE(m->blocker1 && m->blocker2);
    // 150 inside the terrain's far edge: 21000 + 3000 - 150 = 23850, mirroring the 150 at the
    // first terrain.
    EXPECT_EQ(m->blocker1->transform().position(), Vec3(23850, 10, 2000));
    EXPECT_EQ(m->blocker2->transform().position(), Vec3(23850, 10, 1000));
    EXPECT_NEAR(m->blocker2->transform().eulerAngles().y, 270, 1e-3);
}

TEST_F(MapEndTest, OtherScenesAreLeftOpen) {
    // A valid number in the middle of the map, a number with a trailing letter, and a name without
    // the prefix.
    for (const char* name : {"Terrain 3", "Terrain 1b", "Harbour"}) {
        SensorManager* m = terrain(name);
        EXPECT_EQ(sensorsActive(m), (std::vector<bool>{true, true, true, true})) << name;
        EXPECT_FALSE(m->blocker1) << name;
    }
}

}  // namespace
}  // namespace lintas
