// Spawning around the player: the distance rings, free lane points, pool labels and speed classes
// by lane count, and which way each lane's cars face.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/log/log.h"

#include "traffic/stand_ins.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_world.h"

namespace lintas {
namespace {

class SpawnTest : public testing::TrafficWorldTest {
protected:
    void SetUp() override {
        TrafficWorldTest::SetUp();
        TrafficCensus::counts = {};
        std::vector<std::string> labels;
        for (int k = 1; k <= 20; ++k) labels.push_back("Car" + std::to_string(k));
        pools(labels, 12, "car_small");
        gameController = object("GameManager");
        gameController->setTag("GameController");
        side = gameController->addComponent<testing::StandInGameManager>();
    }
    TrafficManager* spawner(const std::vector<Vec3>& at, int lanes, bool loop = false) {
        TrafficManager* m = road(at, lanes, loop);
        m->player = player;
        m->gameManager = gameController;
        return m;
    }
    // Every car handed out so far, with the label of its pool.
    struct Spawned {
        SceneObject* car;
        std::string label;
        CarAIController* ai;
        MovePath* cursor;
    };
    std::vector<Spawned> cars() const {
        std::vector<Spawned> out;
        for (SceneObject* c : engine->findAllWithTag("Car"))
            if (Nalmo::RecycleBin* bin = Nalmo::RecyclerManager::GetRecycleBin(c))
                out.push_back({c, bin->Label(), c->getComponent<CarAIController>(), c->getComponent<MovePath>()});
        return out;
    }
    static int labelNumber(const std::string& label) { return std::stoi(label.substr(3)); }

    SceneObject* gameController = nullptr;
    testing::StandInGameManager* side = nullptr;
};

// Path points on a line north of the player, at these distances.
std::vector<Vec3> at(std::initializer_list<float> distances) {
    std::vector<Vec3> v;
    for (float d : distances) v.push_back({0, 0, d});
    return v;
}

TEST_F(SpawnTest, TheRingIsStrictlyBetween350And450) {
    // One lane on the path itself; the last point of an open road is never a spawn point.
    TrafficManager* m = spawner(at({300, 349.5f, 350, 350.5f, 400, 449.5f, 450, 450.5f, 500}), 1);
    m->SpawnTraffic();
    std::set<float> where;
    for (const Spawned& s : cars()) where.insert(s.car->transform().position().z);
    EXPECT_EQ(where, (std::set<float>{350.5f, 400, 449.5f}));
    EXPECT_EQ(TrafficCensus::counts.spawnedInRing, 3);
}

TEST_F(SpawnTest, TheInitialFillStopsShortOf350) {
    TrafficManager* m = spawner(at({0, 120, 349.5f, 350, 360, 370}), 1);
    m->SpawnAwal();
    std::set<float> where;
    for (const Spawned& s : cars()) where.insert(s.car->transform().position().z);
    EXPECT_EQ(where, (std::set<float>{0, 120, 349.5f}));
}

TEST_F(SpawnTest, AnOccupiedLanePointGetsNoCar) {
    TrafficManager* m = spawner(at({100, 140, 180, 220}), 1);
    SceneObject* parked = object("Parked");  // on the traffic layer, 9 from the first point
    parked->setLayer(15);
    parked->transform().setPosition({0, 1, 109});
    parked->addComponent<BoxCollider>();
    SceneObject* scenery = object("Scenery");  // other layers do not count
    scenery->transform().setPosition({0, 1, 140});
    scenery->addComponent<BoxCollider>();
    m->SpawnAwal();
    std::set<float> where;
    for (const Spawned& s : cars()) where.insert(s.car->transform().position().z);
    EXPECT_EQ(where, (std::set<float>{140, 180}));
    m->SpawnAwal();  // a second fill finds every point taken
    EXPECT_EQ(cars().size(), 2u);
}

TEST_F(SpawnTest, StretchesStartingTogetherPlaceAFewCarsAFrameBetweenThem) {
    // A two-lane stretch (its lanes 6 apart, closer than the fill's free radius) and a one-lane
    // stretch, six fill points a lane, started in the same frame.
    TrafficManager* a = spawner(at({0, 40, 80, 120, 160, 200, 240}), 2);
    TrafficManager* b = spawner({{30, 0, 0}, {30, 0, 40}, {30, 0, 80}, {30, 0, 120}, {30, 0, 160}, {30, 0, 200}, {30, 0, 240}}, 1);
    a->setEnabled(true);
    b->setEnabled(true);
    frames(1);
    EXPECT_EQ(TrafficCensus::counts.spawnedAtStart, TrafficManager::kPlacedCarsPerFrame);
    // A point another car takes before its turn comes gets no car.
    SceneObject* parked = object("Parked");
    parked->setLayer(15);
    parked->transform().setPosition({30, 1, 200});
    parked->addComponent<BoxCollider>();
    for (int last = TrafficCensus::counts.spawnedAtStart, i = 0; i < 18; ++i, last = TrafficCensus::counts.spawnedAtStart) {
        frames(1);
        EXPECT_LE(TrafficCensus::counts.spawnedAtStart - last, TrafficManager::kPlacedCarsPerFrame);
    }
    // Both lanes of the first stretch fill, twelve cars: the cars its own pass placed beside a point
    // do not take it. (Its second lane's car at column 1 has since reached that lane's end.)
    EXPECT_EQ(TrafficCensus::counts.spawnedAtStart, 12 + 5);
    std::set<std::pair<long, long>> east;
    for (const Spawned& s : cars()) {
        Vec3 p = s.car->transform().position();
        if (p.x > 15) east.insert({std::lround(p.x), std::lround(p.z)});
    }
    EXPECT_EQ(east, (std::set<std::pair<long, long>>{{30, 0}, {30, 40}, {30, 80}, {30, 120}, {30, 160}}));
}

TEST_F(SpawnTest, LabelsAndSpeedsFollowTheLaneCount) {
    struct Case {
        int lanes;
        bool ring;
        std::vector<int> firstLabel, lastLabel;  // per lane
        std::vector<float> speed;
    };
    const Case cases[] = {
        {1, false, {1}, {15}, {30}},
        {1, true, {12}, {20}, {20}},
        {2, false, {1, 1}, {15, 15}, {30, 30}},
        {2, true, {1, 1}, {15, 15}, {30, 30}},
        {4, false, {1, 1, 12, 12}, {15, 15, 20, 20}, {30, 30, 20, 20}},
        {4, true, {1, 1, 11, 11}, {15, 15, 20, 20}, {30, 30, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lanes) + (c.ring ? " lanes, ring" : " lanes, initial fill"));
        engine.reset();
        SetUp();
        Random::seed(7);
        // An east-west road through the player with lanes 100 apart, so no lane's cars crowd another's.
        std::vector<Vec3> points;
        for (float x = -520; x <= 520; x += 26) points.push_back({x, 0, 0});
        TrafficManager* m = spawner(points, c.lanes);
        m->lineSpacing = 100;
        m->DrawCurved(false);
        std::vector<std::set<int>> seen(static_cast<std::size_t>(c.lanes));
        for (int pass = 0; pass < 20; ++pass) {
            if (c.ring) m->SpawnTraffic();
            else m->SpawnAwal();
            for (const Spawned& s : cars()) {
                std::size_t w = static_cast<std::size_t>(s.cursor->w);
                seen[w].insert(labelNumber(s.label));
                EXPECT_EQ(s.ai->MOVE_SPEED(), c.speed[w]);
                Nalmo::ObjectPoolingExtentions::Recycle(s.car);
            }
        }
        for (std::size_t w = 0; w < seen.size(); ++w) {
            ASSERT_FALSE(seen[w].empty()) << "lane " << w;
            EXPECT_EQ(*seen[w].begin(), c.firstLabel[w]) << "lane " << w;
            EXPECT_EQ(*seen[w].rbegin(), c.lastLabel[w]) << "lane " << w;
        }
    }
}

TEST_F(SpawnTest, LanesKeepToTheTrafficSide) {
    for (LajurTraffic keep : {LajurKiri, LajurKanan}) {
        for (SceneObject* car : engine->findAllWithTag("Car")) Nalmo::ObjectPoolingExtentions::Recycle(car);
        if (SceneObject* old = engine->find("Road")) engine->destroy(old);
        frames(1);
        side->lajurTraffic = keep;
        TrafficManager* m = spawner(at({0, 40, 80, 120}), 2);
        m->SpawnAwal();
        for (const Spawned& s : cars()) {
            bool towardsHigher = s.car->transform().forward().z > 0.99f;
            bool expectForward = keep == LajurKanan ? s.cursor->w == 1 : s.cursor->w == 0;
            int j = static_cast<int>(s.car->transform().position().z / 40) + 1;
            SCOPED_TRACE("lane " + std::to_string(s.cursor->w) + " column " + std::to_string(j));
            EXPECT_EQ(s.cursor->forward, expectForward);
            if (j > 1) {
                EXPECT_EQ(towardsHigher, expectForward);  // column 0 repeats column 1
            }
            EXPECT_EQ(s.cursor->targetPoint, expectForward ? j + 1 : j);
        }
        EXPECT_EQ(cars().size(), 6u);
    }
}

TEST_F(SpawnTest, OnALoopTheRingReachesTheLastColumn) {
    // N = 4 points on a loop whose last point is 400 away; its forward car aims at column 1.
    TrafficManager* m = spawner({{0, 0, 200}, {100, 0, 300}, {0, 0, 300}, {0, 0, 400}}, 1, true);
    m->SpawnTraffic();
    std::vector<Spawned> spawned = cars();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].car->transform().position(), Vec3(0, 0, 400));
    EXPECT_EQ(spawned[0].cursor->targetPoint, 1);
    EXPECT_EQ(spawned[0].cursor->finishPos, m->getNextPoint(0, 1));
}

TEST_F(SpawnTest, AnUnknownLabelOrAnEmptyPoolSkipsThePoint) {
    TrafficManager* m = spawner(at({0, 40, 80, 120}), 1);
    for (std::string& label : m->PoolLabels) label = "Bus";
    LogCapture log;
    m->SpawnAwal();
    EXPECT_TRUE(cars().empty());
    EXPECT_TRUE(log.contains("Trying to get a Pool with label: 'bus' That doesn't exists!"));
}

TEST_F(SpawnTest, StartedItFillsThenKeepsTheRingFilled) {
    TrafficManager* m = spawner(at({0, 100, 200, 300, 380, 420, 500, 600, 700, 800}), 1);
    m->setEnabled(true);
    frames(1);
    EXPECT_EQ(m->gameManager.get(), gameController);
    EXPECT_EQ(m->player.get(), player);
    EXPECT_EQ(TrafficCensus::counts.spawnedAtStart, TrafficManager::kPlacedCarsPerFrame);
    frames(3);
    EXPECT_EQ(TrafficCensus::counts.spawnedAtStart, 4);
    EXPECT_EQ(TrafficCensus::counts.spawnedInRing, 0);  // the frames' shares went to the fill
    frames(2);
    EXPECT_EQ(TrafficCensus::counts.spawnedInRing, 2);  // the first pass follows at once
    // The player moves on; the next pass comes a frame plus spawnPeriod later.
    player->transform().setPosition({0, 0, 300});
    seconds(4.9);
    EXPECT_EQ(TrafficCensus::counts.spawnedInRing, 2);
    seconds(0.2);
    EXPECT_EQ(TrafficCensus::counts.spawnedInRing, 3);  // 700; 800 is 500 away
}

}  // namespace
}  // namespace lintas
