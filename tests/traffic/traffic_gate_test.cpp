// The gate that keeps a terrain's traffic stretches on only while the terrain is loaded: a first
// load lets the stretch spawn by itself, a hand-over away switches it off, and coming back fills
// it again and keeps its ring going, which the stretch's own routine no longer does.
#include <gtest/gtest.h>

#include "traffic/stand_ins.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_gate.h"
#include "traffic/traffic_world.h"

namespace lintas {
namespace {

class TrafficGateTest : public testing::TrafficWorldTest {
protected:
    void SetUp() override {
        TrafficWorldTest::SetUp();
        TrafficCensus::counts = {};
        std::vector<std::string> labels;
        for (int k = 1; k <= 20; ++k) labels.push_back("Car" + std::to_string(k));
        pools(labels, 10, "car_small");
        SceneObject* controller = object("GameManager");
        controller->setTag("GameController");
        controller->addComponent<testing::StandInGameManager>();

        SceneObject* gateObject = object("Terrain 41 traffic");
        gateObject->setActive(false);
        gate = gateObject->addComponent<TrafficGate>();
        gate->terrain = "Terrain 41";
        // A road from beside the player out past the ring, switched off as the generated ones are.
        SceneObject* stretch = object("Road", gateObject);
        stretch->setActive(false);
        manager = stretch->addComponent<TrafficManager>();
        manager->numberOfWays = 2;
        for (int k = 1; k <= 20; ++k) manager->PoolLabels.push_back("Car" + std::to_string(k));
        for (int i = 0; i < 24; ++i) {
            SceneObject* p = object("P" + std::to_string(i), stretch);
            p->transform().setPosition({0, 0, -100.0f + 25.0f * static_cast<float>(i)});
            manager->pathPoint.emplace_back(p);
        }
        gateObject->setActive(true);
    }
    void load(bool in) {
        if (in) engine->loadSceneAdditive("Terrain 41");
        else engine->unloadScene("Terrain 41");
        for (int i = 0; i < 120 && engine->isSceneLoaded("Terrain 41") != in; ++i) frames();
        ASSERT_EQ(engine->isSceneLoaded("Terrain 41"), in);
        frames(2);
    }
    // Every car back in its pool, as when the player has driven far away.
    void recycleAll() {
        for (SceneObject* car : engine->findAllWithTag("Car")) Nalmo::ObjectPoolingExtentions::Recycle(car);
        frames();
    }

    TrafficGate* gate = nullptr;
    TrafficManager* manager = nullptr;
};

TEST_F(TrafficGateTest, AStretchIsOnOnlyWhileItsTerrainIsLoadedAndComingBackRefillsItsRing) {
    frames(3);
    EXPECT_FALSE(manager->object().activeSelf()) << "no cars before the ground is there";
    EXPECT_EQ(TrafficCensus::counts.spawned(), 0);

    load(true);
    EXPECT_TRUE(manager->object().activeSelf());
    frames(60);  // the first fill places a car a frame
    int first = TrafficCensus::counts.spawnedAtStart;
    EXPECT_GT(first, 0) << "the first start fills the lanes near the player";

    load(false);
    EXPECT_FALSE(manager->object().activeSelf());
    recycleAll();
    int ringBefore = TrafficCensus::counts.spawnedInRing;
    seconds(12);
    EXPECT_EQ(TrafficCensus::counts.spawned(), first + ringBefore) << "nothing spawns while the terrain is away";

    load(true);
    EXPECT_GT(TrafficCensus::counts.spawnedAtStart, first) << "coming back fills the lanes again";
    recycleAll();
    int ringAtReturn = TrafficCensus::counts.spawnedInRing;
    seconds(12);
    EXPECT_GT(TrafficCensus::counts.spawnedInRing, ringAtReturn) << "and the ring keeps being filled";
}

TEST_F(TrafficGateTest, StretchesComeOnOneAFrameAndGoTogether) {
    SceneObject& gateObject = gate->object();
    for (const char* name : {"Road 2", "Road 3"}) object(name, &gateObject)->setActive(false);
    auto on = [&] {
        int n = 0;
        for (std::size_t i = 0; i < gateObject.childCount(); ++i) n += gateObject.child(i)->activeSelf();
        return n;
    };
    engine->loadSceneAdditive("Terrain 41");
    for (int i = 0; i < 120 && !engine->isSceneLoaded("Terrain 41"); ++i) frames();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        frames();
        seen.push_back(on());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3}));
    engine->unloadScene("Terrain 41");
    frames(2);
    EXPECT_EQ(on(), 0);
}

}  // namespace
}  // namespace lintas
