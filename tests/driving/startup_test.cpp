// Trip start-up and binding on the "Play" fixture: the route from the store, the settings, the
// vehicle, the salary and what an empty store gives.
#include <gtest/gtest.h>

#include <limits>

#include "platform/log/log.h"
#include "play_scene.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

using testing::PlayScene;
using StartUp = PlayScene;

// The cast to int lets the count be compared with plain int literals without mixing signed and
// unsigned.
int countTagged(Engine& e, const char* tag) { return static_cast<int>(e.findAllWithTag(tag).size()); }

// With nothing stored, every expectation here is a default. ASSERT is used before a pointer is
// followed, so a missing object ends the test instead of being dereferenced.
TEST_F(StartUp, EmptyStoreDrivesFromCityOneToCityTwoWithTheDefaults) {
    GameManager& g = play();

    EXPECT_EQ(g.Spawnpoint.get(), g.Spawn1.get());
    EXPECT_EQ(g.finishPoint.get(), g.Spawn2.get());
    // Start-up stored the route words; the first frame's balance load then found no balance and
    // cleared the store, as a fresh install does.
    EXPECT_FALSE(keys::Origin.exists());
    EXPECT_EQ(keys::Currency.read(), 4000);
    // The balance is the one key left after the clearing, so a setting that start-up wrote and
    // that survived would raise this count.
    EXPECT_EQ(Store::instance().keyCount(), 1u);
    EXPECT_TRUE(g.KontrolSetir->activeSelf());
    EXPECT_FALSE(g.KontrolTombol->activeSelf());
    // Level 2 is the one the name "Simple" selects in the quality test below.
    EXPECT_EQ(engine->qualityLevel(), 2);
    EXPECT_EQ(engine->targetFrameRate(), 60);
    EXPECT_TRUE(g.TrafficMedium->activeSelf());
    EXPECT_FALSE(g.TrafficLow->activeSelf());
    EXPECT_FALSE(g.TrafficHight->activeSelf());
    EXPECT_EQ(g.TotalGaji, 0);
    EXPECT_EQ(g.gaji->text, "0");
    EXPECT_EQ(g.posisiX, 1);

    ASSERT_TRUE(g.player);
    EXPECT_EQ(g.player->name(), "Play bus");
    EXPECT_EQ(countTagged(*engine, "Player"), 1);
    EXPECT_EQ(g.player->transform().position(), g.Spawn1->transform().position());
    EXPECT_TRUE(g.vehiclePhysics && g.vehicleSound && g.vehicleLamp && g.vehicleDoors && g.vehicleWiper);
    SceneObject* finish = find("Finish marker");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->transform().position(), g.Spawn2->transform().position());
    SceneObject* passengers = find("Passengers keep left");
    ASSERT_NE(passengers, nullptr);
    EXPECT_EQ(passengers->transform().position(), g.Spawn1->transform().position());
    EXPECT_EQ(find("Passengers keep right"), nullptr);
}

// The route words choose the spawn and finish points, while the Kota entries only supply the text
// shown for them: "Tujuh" gives Spawn7 and is displayed as "Pelabuhan".
TEST_F(StartUp, CityNamesComeFromTheStoredDisplayNames) {
    // A stored balance keeps the first frame from treating the store as a fresh install and
    // clearing it, together with the keys written below. The later tests write it for the same
    // reason.
    keys::Currency.write(4000);
    keys::Origin.write("Tujuh");
    keys::Destination.write("Satu");
    keys::Kota(7).write("Pelabuhan");
    keys::Kota(1).write("Kota Lama");
    GameManager& g = play();
    EXPECT_EQ(g.Origin->text, "Pelabuhan");
    EXPECT_EQ(g.Destination->text, "Kota Lama");
    EXPECT_EQ(g.Spawnpoint.get(), g.Spawn7.get());
    EXPECT_EQ(g.finishPoint.get(), g.Spawn1.get());
}

// Neither word matches, so nothing is assigned. Had "satu" been accepted as "Satu", the finish
// would be Spawn1 instead of the Spawn2 the scene already holds.
TEST_F(StartUp, AWordOutsideTheTableKeepsTheScenesPointsAndTexts) {
    keys::Currency.write(4000);
    keys::Origin.write("Sembilan");
    keys::Destination.write("satu");  // words are case-sensitive
    GameManager& g = play();
    EXPECT_EQ(g.Spawnpoint.get(), g.Spawn1.get());     // as the fixture sets it
    EXPECT_EQ(g.finishPoint.get(), g.Spawn2.get());
    EXPECT_EQ(g.Origin->text, "");
    EXPECT_EQ(keys::Origin.read(), "Sembilan");        // present, so not replaced
}

// The salary is the absolute difference of the two stored city numbers times 500, held at the
// largest int. For 1 to 8 that is 7 * 500 = 3500, the same in both directions. From kMax to
// -5000000 the difference alone is 2152483647, already beyond a 32-bit int, so the calculation has
// to be wider than its result.
TEST_F(StartUp, SalaryIsTheCityDifferenceTimes500AndNeverWraps) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int origin, destination;
        std::int32_t want;
        const char* shown;
    };
    const Case cases[] = {
        {1, 8, 3500, "3500"},
        {8, 1, 3500, "3500"},
        {4, 4, 0, "0"},
        {0, 5, 2500, "2500"},          // a city number outside 1..8 counts as it is
        {100, 1, 49500, "49500"},
        {kMin, kMax, kMax, "2147483647"},
        {kMax, -5000000, kMax, "2147483647"},
    };
    for (const Case& c : cases) {
        // Each case begins with only a balance and the two city numbers, so nothing stored by the
        // previous trip can affect it.
        Store::instance().deleteAll();
        keys::Currency.write(4000);
        keys::OriginID.write(c.origin);
        keys::DestinationID.write(c.destination);
        GameManager& g = play();
        EXPECT_EQ(g.TotalGaji, c.want) << c.origin << " -> " << c.destination;
        EXPECT_EQ(g.gaji->text, c.shown);
    }
}

// The boundary belongs to the lower terrain: 6000 / 3000 is exactly 2 and stays 2, while 6000.5 /
// 3000 is slightly over 2 and becomes 3.
TEST_F(StartUp, TerrainIndexIsTheStartXOver3000RoundedUp) {
    struct Case {
        const char* origin;
        double index;
        const char* terrain;
    };
    // The fixture's Spawn3 stands at x = 6000, Spawn4 at 6000.5.
    const Case cases[] = {{"Satu", 1, "Terrain 1"}, {"Tiga", 2, "Terrain 2"}, {"Empat", 3, "Terrain 3"}};
    keys::Currency.write(4000);
    for (const Case& c : cases) {
        keys::Origin.write(c.origin);
        // The capture starts before play() so that it also holds messages logged during start-up.
        LogCapture log;
        GameManager& g = play();
        EXPECT_EQ(g.posisiX, c.index) << c.origin;
        EXPECT_EQ(g.async.sceneName(), c.terrain) << c.origin;
        // The terrain loads beside the driving scene over several frames, so its outcome is
        // checked only after these have run.
        frames(3);
        if (engine->sceneExists(c.terrain)) {
            EXPECT_TRUE(engine->isSceneLoaded(c.terrain)) << c.origin;
        } else {
            // No such terrain: the failure is reported and the loading screen goes.
            EXPECT_TRUE(log.contains(std::string("Terrain data object '") + c.terrain + " Data' not found"));
            EXPECT_FALSE(g.CanvasLoading->activeSelf());
        }
    }
}

TEST_F(StartUp, ControlModeQualityAndTrafficFromTheStore) {
    keys::Currency.write(4000);
    struct Case {
        const char* setir;
        bool wheel, buttons;
    };
    // "Tilt" stands for a word that is neither "Setir" nor "Tombol": both control sets are then
    // hidden, unlike a missing key, which shows the wheel.
    const Case modes[] = {{"Setir", true, false}, {"Tombol", false, true}, {"Tilt", false, false}};
    for (const Case& c : modes) {
        keys::Setir.write(c.setir);
        GameManager& g = play();
        EXPECT_EQ(g.KontrolSetir->activeSelf(), c.wheel) << c.setir;
        EXPECT_EQ(g.KontrolTombol->activeSelf(), c.buttons) << c.setir;
    }

    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    // The position of a name in the array is the quality level it must select.
    for (int level = 0; level < 6; ++level) {
        keys::Graphic.write(names[level]);
        play();
        EXPECT_EQ(engine->qualityLevel(), level) << names[level];
    }
    keys::Graphic.write("Ultra");
    // The loop ended on level 5 and the default is 2, so finding 4 afterwards shows that the
    // unknown name neither kept an old choice nor fell back to the default.
    engine->setQualityLevel(4);
    play();
    EXPECT_EQ(engine->qualityLevel(), 4);  // an unknown name leaves the level

    struct Density {
        const char* traffic;
        bool low, medium, high;
    };
    // "Jam" is unknown and leaves all three densities off, whereas a missing key gives Medium, as
    // the empty-store test checks.
    const Density densities[] = {{"Low", true, false, false}, {"High", false, false, true}, {"Jam", false, false, false}};
    for (const Density& c : densities) {
        keys::Traffic.write(c.traffic);
        GameManager& g = play();
        EXPECT_EQ(g.TrafficLow->activeSelf(), c.low) << c.traffic;
        EXPECT_EQ(g.TrafficMedium->activeSelf(), c.medium) << c.traffic;
        EXPECT_EQ(g.TrafficHight->activeSelf(), c.high) << c.traffic;
    }
}

TEST_F(StartUp, AStoredCarIdOutsideTheListDrivesVehicleZeroWithAWarning) {
    keys::Currency.write(4000);
    // One id lies past the end of the vehicle list and one below zero. The capture is made anew
    // for each, so each id has to produce its own warning.
    for (int id : {7, -1}) {
        keys::CarID.write(id);
        LogCapture log;
        GameManager& g = play();
        ASSERT_TRUE(g.player);
        EXPECT_EQ(g.player->name(), "Play bus");
        EXPECT_TRUE(log.containsAt(LogLevel::Warning, "Stored CarID " + std::to_string(id) + " is not a vehicle"));
    }
}

TEST_F(StartUp, ATripStartsWithTheMainLampsOffWhateverTheLastTripLeft) {
    // LampuOn is static and outlives the scene, so start-up has to reset it. With it false, the
    // two button calls below must finish with the front lamp on the LampuMati material.
    GameManager::LampuOn = true;  // the last trip ended with its lamps on
    GameManager& g = play();
    EXPECT_FALSE(GameManager::LampuOn);
    g.TombolLampuJauh();
    g.TombolLampuJauhMati();
    EXPECT_EQ(g.LampuDepan->sharedMaterial(), g.LampuMati);
}

// A controller built in code, so the scene's own vehicle and traffic side can vary.
class StartUpInCode : public testing::EngineTest {
protected:
    // The object is inactive while the component is added and its fields are filled. The test
    // activates it afterwards, and only then does start-up run and read them, so a field changed
    // after activation would come too late.
    GameManager* controller(LajurTraffic side) {
        SceneObject* spawn = object("Spawn1");
        spawn->transform().setPosition({2000, 0, 50});
        SceneObject* o = object("GameController");
        o->setActive(false);
        auto* g = o->addComponent<GameManager>();
        g->Spawn1 = spawn;
        g->lajurTraffic = side;
        g->PenumpangKiri = engine->templateObject("play_passengers_left");
        g->PenumpangKanan = engine->templateObject("play_passengers_right");
        // The list holds a bus that could be spawned, so the test with its own tagged vehicle
        // really shows that start-up chose not to add a second one.
        g->Vehicle = {engine->templateObject("play_bus")};
        return g;
    }
};

TEST_F(StartUpInCode, AVehicleAlreadyTaggedPlayerIsKept) {
    SceneObject* own = object("Scene bus");
    own->setTag("Player");
    GameManager* g = controller(LajurKiri);
    g->object().setActive(true);
    EXPECT_EQ(engine->findAllWithTag("Player").size(), 1u);
    EXPECT_EQ(g->player.get(), own);
}

TEST_F(StartUpInCode, KeepRightRoadsGetTheKeepRightPassengers) {
    GameManager* g = controller(LajurKanan);
    g->object().setActive(true);
    SceneObject* group = engine->find("Passengers keep right");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->transform().position(), Vec3(2000, 0, 50));
    EXPECT_EQ(engine->find("Passengers keep left"), nullptr);
}

}  // namespace
}  // namespace lintas
