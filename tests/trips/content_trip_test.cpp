// A trip on the game's own scenes: "Play" with "Terrain 1" and "Terrain 2" from content/. The bus
// boards the first passengers, refuels, crosses the terrain sensor into Terrain 2 and rides the
// ferry; the truck swaps its load at two cargo stops; the trains work their crossings; every
// vehicle's doors and wipers move where a player sees them.
#include <gtest/gtest.h>

#include "driving/game_manager.h"
#include "input/game_input.h"
#include "menu/keuangan.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "shared/stored_keys.h"
#include "trips/fuel.h"
#include "trips/fuel_panels.h"
#include "trips/passengers.h"
#include "trips/railway_crossing.h"

namespace lintas {
namespace {

class ContentTrip : public ::testing::Test {
protected:
    void SetUp() override {
        Store::instance().openInMemory();
        keys::Currency.write(4000);
        keys::OriginID.write(1);
        keys::DestinationID.write(2);
        GameInput::resetAmounts();
        EngineConfig config;
        config.contentRoots = {LINTAS_CONTENT_DIR};
        engine = std::make_unique<Engine>(config);
    }
    void TearDown() override {
        engine.reset();
        GameInput::resetAmounts();
    }
    GameManager& play(int carID) {
        keys::CarID.write(carID);
        engine->loadScene("Play");
        seconds(1);
        gm = engine->findComponent<GameManager>();
        EXPECT_NE(gm, nullptr);
        EXPECT_TRUE(engine->isSceneLoaded("Terrain 1"));
        for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
        return *gm;
    }
    void seconds(double s) {
        double end = engine->time() + s;
        while (engine->time() + 1e-9 < end) engine->frame(1.0 / 60);
    }
    template <typename F>
    bool within(double limit, F done) {
        double end = engine->time() + limit;
        while (engine->time() < end) {
            engine->frame(1.0 / 60);
            if (done()) return true;
        }
        return false;
    }
    // Puts the vehicle down at x on the north road (z 2000, 10 up), in the keep-left lane heading east.
    void placeAt(float x, float z = 2003, float y = 10.05f) {
        gm->player->getComponent<Rigidbody>()->teleport({x, y, z}, math::fromEuler({0, 90, 0}));
        seconds(0.5);
    }
    // On the marker of a stop (a generated one may stand on a bend).
    void placeAtStop(const char* stop) {
        SceneObject* group = engine->find(stop);
        SceneObject* marker = group ? group->findChild("Tanda") : nullptr;
        ASSERT_NE(marker, nullptr) << stop;
        Vec3 p = marker->transform().position();
        placeAt(p.x, p.z, p.y - 1.95f);
    }

    std::unique_ptr<Engine> engine;
    LogCapture log;
    GameManager* gm = nullptr;
};

TEST_F(ContentTrip, TheBusBoardsAtTheStartRefuelsCrossesIntoTerrainTwoAndRidesTheFerry) {
    GameManager& g = play(0);
    ASSERT_TRUE(g.player);
    SceneObject* bus = g.player.get();
    ASSERT_TRUE(g.penumpangManager && g.kapalManager && g.fuelManager && g.spawnManager && g.fuelSystem);

    // The first group waits at the start point: boarding opens the kerb-side door and walks each
    // passenger to a seat inside the bus.
    EXPECT_TRUE(g.Penumpang);
    ASSERT_EQ(g.daftarPenumpang.size(), 3u);
    g.AngkutPenumpang();
    EXPECT_TRUE(g.rotateKiri);
    seconds(8);
    for (const Ref<SceneObject>& p : g.daftarPenumpang) {
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->isChildOf(*bus));
        Vec3 local = bus->transform().inverseTransformPoint(p->transform().position());
        EXPECT_LT(std::abs(local.x), 1.2f) << p->name();
        EXPECT_LT(std::abs(local.z), 5.5f) << p->name();
        EXPECT_TRUE(p->getComponent<Animator>()->isInState("sit")) << p->name();
    }
    EXPECT_FALSE(g.Penumpang);  // the stop's marker went down out of reach

    // Fuel burns while the engine idles; the station refills it for the litres missing.
    auto* fuel = static_cast<FuelSystem*>(g.fuelSystem.get());
    EXPECT_LT(fuel->current, 150);
    placeAt(1750);
    EXPECT_TRUE(g.FuelPump);
    fuel->current = 40;
    g.TombolIsiBBM();
    EXPECT_EQ(fuel->current, 150);
    EXPECT_EQ(keys::Currency.read(), 4000 - 110);

    // Across the east sensor into Terrain 2, 3 units north of its first entry point.
    placeAt(2965);
    ASSERT_TRUE(within(10, [&] { return engine->isSceneLoaded("Terrain 2") && !engine->isSceneLoaded("Terrain 1"); }));
    seconds(1);
    EXPECT_EQ(g.Esquina->name(), "Terrain 2 Data");
    EXPECT_NEAR(bus->transform().position().x, 3060, 2);
    EXPECT_NEAR(bus->transform().position().z, 2003, 0.5f);
    for (const Ref<SceneObject>& p : g.daftarPenumpang) EXPECT_TRUE(p && p->isChildOf(*bus));

    // Onto the ferry at the west quay; it sails and hands the bus back to "Play" at the far side.
    placeAt(3617, 2003, 0.05f);
    ASSERT_TRUE(g.KapalMaju);
    g.TombolKapalMaju();
    EXPECT_EQ(bus->scene()->name(), "Terrain 2");
    ASSERT_TRUE(within(40, [&] { return bus->parent() == nullptr; }));
    EXPECT_EQ(bus->scene()->name(), "Play");
    EXPECT_GT(bus->transform().position().x, 3700);
    EXPECT_GT(bus->transform().position().y, -1);  // on the deck, not in the sea
    EXPECT_FALSE(g.Laut);
    engine->unloadScene("Terrain 2");
    seconds(0.5);
    EXPECT_EQ(engine->findWithTag("Player"), bus);
}

// The other vehicles that carry passengers board the first group as the bus does: every passenger
// walks its own vehicle's seat path and sits inside that vehicle's body.
TEST_F(ContentTrip, EveryPassengerVehicleSeatsTheFirstGroupInsideItsBody) {
    std::vector<int> carrying;  // beyond the bus
    for (std::size_t id = 1; id < play(0).Vehicle.size(); ++id)
        if (gm->Vehicle[id] && gm->Vehicle[id]->getComponent<PenumpangManager>()) carrying.push_back(static_cast<int>(id));
    EXPECT_GE(carrying.size(), 3u);
    for (int id : carrying) {
        GameManager& g = play(id);
        SCOPED_TRACE(g.player->name());
        SceneObject* vehicle = g.player.get();
        Vec3 lo{1e9f}, hi{-1e9f};
        for (BoxCollider* c : vehicle->getComponents<BoxCollider>()) {
            lo = glm::min(lo, c->center - c->size * 0.5f);
            hi = glm::max(hi, c->center + c->size * 0.5f);
        }
        ASSERT_TRUE(g.Penumpang);
        ASSERT_FALSE(g.daftarPenumpang.empty());
        g.AngkutPenumpang();
        EXPECT_TRUE(within(20, [&] {
            for (const Ref<SceneObject>& p : g.daftarPenumpang)
                if (!p || !p->getComponent<Animator>()->isInState("sit")) return false;
            return true;
        }));
        for (const Ref<SceneObject>& p : g.daftarPenumpang) {
            ASSERT_TRUE(p);
            EXPECT_TRUE(p->isChildOf(*vehicle)) << p->name();
            Vec3 local = vehicle->transform().inverseTransformPoint(p->transform().position());
            EXPECT_TRUE(glm::all(glm::greaterThan(local, lo - 0.2f)) && glm::all(glm::lessThan(local, hi + 0.2f)))
                << p->name() << " at " << local.x << ", " << local.y << ", " << local.z;
        }
    }
}

TEST_F(ContentTrip, TheTruckLoadingCargoTwiceCarriesOnlyTheSecondStopsCargo) {
    GameManager& g = play(1);
    ASSERT_TRUE(g.player);
    ASSERT_EQ(g.player->name(), "Truck");
    SceneObject* point = g.pickupManager ? g.pickupManager->pickupPoint() : nullptr;
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->childCount(), 1u);

    placeAt(2050);
    ASSERT_TRUE(g.Pickup);
    SceneObject* first = g.Barang.get();
    g.PickupBarang();
    seconds(0.1);
    ASSERT_EQ(point->childCount(), 1u);
    EXPECT_EQ(point->child(0), first);

    placeAt(2965);
    ASSERT_TRUE(within(10, [&] { return engine->isSceneLoaded("Terrain 2") && !engine->isSceneLoaded("Terrain 1"); }));
    placeAtStop("Gudang 2");
    ASSERT_TRUE(g.Pickup);
    SceneObject* second = g.Barang.get();
    ASSERT_NE(second, first);
    g.PickupBarang();
    seconds(0.1);
    ASSERT_EQ(point->childCount(), 1u);
    EXPECT_EQ(point->child(0), second);
    EXPECT_EQ(point->child(0)->transform().localPosition(), Vec3(0, 0, 0));
}

TEST_F(ContentTrip, TheTrainClosesItsCrossingAndOpensItAgain) {
    play(0);
    SceneObject* crossing = engine->find("Perlintasan 1");
    ASSERT_NE(crossing, nullptr);
    SceneObject* sensor = crossing->child(3);
    ASSERT_TRUE(within(60, [&] { return sensor->activeSelf(); }));
    EXPECT_TRUE(crossing->child(1)->getComponent<Animator>()->isInState("KAclose"));
    ASSERT_TRUE(within(60, [&] { return !sensor->activeSelf(); }));
    EXPECT_TRUE(crossing->child(2)->getComponent<Animator>()->isInState("KAopen"));
}

TEST_F(ContentTrip, TheFinishPanelShowsTheSalaryOfTheStartWhenItFirstShows) {
    GameManager& g = play(0);
    placeAt(2965);
    ASSERT_TRUE(within(10, [&] { return engine->isSceneLoaded("Terrain 2") && !engine->isSceneLoaded("Terrain 1"); }));
    placeAt(4500, 1800);
    ASSERT_TRUE(g.Finish);
    SceneObject* panel = engine->find("PanelFinish");
    ASSERT_TRUE(panel && panel->activeSelf());
    Text* salary = panel->findChild("Gaji")->getComponent<Text>();
    EXPECT_EQ(salary->text, "500");
    g.TotalGaji = 1500;  // as a tripled reward would
    seconds(0.5);
    EXPECT_EQ(salary->text, "500");
}

TEST_F(ContentTrip, TheLowFuelOfferCountsDownAndItsAdvertGrantsUnlimitedFuel) {
    GameManager& g = play(0);
    auto* fuel = static_cast<FuelSystem*>(g.fuelSystem.get());
    SceneObject* panel = engine->find("PanelFuelLimit");
    ASSERT_TRUE(fuel && panel);
    auto* countdown = panel->getComponent<FuelLimit>();
    ASSERT_NE(countdown, nullptr);
    fuel->current = 140;
    seconds(0.1);
    ASSERT_TRUE(panel->activeSelf());
    seconds(4.7);
    EXPECT_FALSE(countdown->onetime);
    EXPECT_EQ(countdown->countdownTxt->text, "0");  // 0.2 s left, rounded
    seconds(0.3);
    EXPECT_TRUE(countdown->onetime);
    EXPECT_EQ(countdown->timeLeft, 0);
    // Headless, an advert left alone is watched to the end.
    ASSERT_TRUE(within(30, [&] { return fuel->unlimited; }));
    EXPECT_FALSE(panel->activeSelf());
    seconds(2);
    EXPECT_EQ(fuel->current, fuel->kapasitas);
}

TEST_F(ContentTrip, ASensorTowardsATerrainThatIsNotThereKeepsTheVehicleOnItsTerrain) {
    GameManager& g = play(0);
    // The map's end switches the west sensors off; on again, one leads to "Terrain 0".
    SceneObject* west = engine->find("Sensor1");
    ASSERT_TRUE(west && !west->activeSelf());
    west->setActive(true);
    placeAt(30);
    seconds(4);
    EXPECT_TRUE(engine->isSceneLoaded("Terrain 1"));
    EXPECT_EQ(g.Esquina->name(), "Terrain 1 Data");
    EXPECT_NEAR(g.player->transform().position().x, 30, 3);
    EXPECT_GT(g.player->transform().position().y, -1);
    EXPECT_TRUE(log.contains("Terrain 0"));
}

TEST_F(ContentTrip, BoardingOpensTheDoorOnTheKerbSideOfTheRoad) {
    for (LajurTraffic side : {LajurKiri, LajurKanan}) {
        engine.reset();
        SetUp();
        GameManager& g = play(0);
        g.lajurTraffic = side;
        ASSERT_TRUE(g.Penumpang);
        Quat leftShut = g.PintuKiri->transform().localRotation();
        Quat rightShut = g.PintuKanan->transform().localRotation();
        g.AngkutPenumpang();
        seconds(2);
        bool left = side == LajurKiri;
        EXPECT_EQ(g.rotateKiri, left) << side;
        EXPECT_EQ(g.rotateKanan, !left) << side;
        EXPECT_EQ(g.PintuKiri->transform().localRotation() != leftShut, left) << side;
        EXPECT_EQ(g.PintuKanan->transform().localRotation() != rightShut, !left) << side;
    }
}

// Where a drawn part is, in the vehicle's own axes: the middle of what its meshes draw.
Vec3 drawnAt(const SceneObject& vehicle, const SceneObject& part) {
    Vec3 sum{0};
    int n = 0;
    for (Renderer* r : part.getComponentsInChildren<Renderer>()) {
        sum += r->bounds().center;
        ++n;
    }
    return vehicle.transform().inverseTransformPoint(sum / static_cast<float>(std::max(n, 1)));
}

// How far a point lies outside the box around the vehicle's colliders (0 inside).
float outside(const SceneObject& vehicle, Vec3 local) {
    Vec3 lo{1e9f}, hi{-1e9f};
    for (BoxCollider* c : vehicle.getComponents<BoxCollider>()) {
        lo = glm::min(lo, c->center - c->size * 0.5f);
        hi = glm::max(hi, c->center + c->size * 0.5f);
    }
    return glm::length(glm::max(glm::max(lo - local, local - hi), Vec3{0}));
}

// Each door the cockpit's buttons open is a drawn leaf that turns on a hinge at the body's skin:
// shut it lies flush, open it stands out of its doorway and off the body, never swung through the
// body or about some far point. Each wiper arm sweeps up over the glass about its own pivot.
TEST_F(ContentTrip, EveryVehiclesDoorsSwingOnTheirHingesAndItsWipersSweepAboutTheirPivots) {
    std::size_t vehicles = 1;
    for (std::size_t carID = 0; carID < vehicles; ++carID) {
        engine.reset();
        SetUp();
        GameManager& g = play(static_cast<int>(carID));
        vehicles = g.Vehicle.size();
        SCOPED_TRACE(g.player->name());
        const SceneObject& v = *g.player;
        struct Door {
            SceneObject* leaf;
            Vec3 hinge, shut;
        };
        std::vector<Door> doors;
        for (const Ref<SceneObject>* d : {&g.PintuKiri, &g.PintuDouble1, &g.PintuDouble2, &g.PintuKanan, &g.PintuAtas, &g.PintuBawah}) {
            if (!*d || (*d)->name() == "Dummy") continue;
            SceneObject* leaf = d->get();
            ASSERT_NE(leaf->getComponentInChildren<Renderer>(), nullptr) << leaf->name() << " draws nothing";
            Vec3 hinge = v.transform().inverseTransformPoint(leaf->transform().position());
            EXPECT_LT(outside(v, hinge), 0.15f) << leaf->name() << "'s hinge is off the body";
            doors.push_back({leaf, hinge, drawnAt(v, *leaf)});
            EXPECT_LT(outside(v, doors.back().shut), 0.15f) << leaf->name() << " shut stands off the body";
        }
        EXPECT_GE(doors.size(), v.name() == "Truck" ? 0u : 3u);
        g.BukaPintuKiri();
        g.BukaPintuKanan();
        g.BukaPintuAtas();
        g.BukaPintuBawah();
        seconds(3);
        for (const Door& d : doors) {
            SCOPED_TRACE(d.leaf->name());
            Vec3 open = drawnAt(v, *d.leaf);
            EXPECT_GT(glm::distance(open, d.shut), 0.5f * glm::distance(d.hinge, d.shut)) << "hardly moved";
            EXPECT_GT(outside(v, open), 0.03f) << "swung into the body";
            EXPECT_LT(outside(v, open), 1.5f) << "swung far off";
        }

        if (g.WiperKiri && g.WiperKanan) {
            struct Arm {
                SceneObject* pivot;
                Vec3 rest;
            };
            std::vector<Arm> arms;
            for (SceneObject* w : {g.WiperKiri.get(), g.WiperKanan.get()}) {
                ASSERT_NE(w->getComponentInChildren<Renderer>(), nullptr) << w->name() << " draws nothing";
                arms.push_back({w, drawnAt(v, *w)});
            }
            g.TombolWiper();
            seconds(0.5);  // the top of the sweep
            for (const Arm& a : arms) {
                SCOPED_TRACE(a.pivot->name());
                Vec3 up = drawnAt(v, *a.pivot);
                EXPECT_GT(up.y - a.rest.y, 0.3f) << "the arm did not rise";
                EXPECT_LT(outside(v, up), 0.1f) << "swept off the glass";
            }
        }
    }
    EXPECT_GE(vehicles, 7u);
}

}  // namespace
}  // namespace lintas
