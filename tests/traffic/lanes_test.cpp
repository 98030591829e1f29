// Lane polylines built from a road's path points, and where a new car's cursor first aims.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "traffic/move_path.h"
#include "traffic/traffic_manager.h"

namespace lintas {
namespace {

// Builds roads from lists of points and compares their lanes with positions worked out by hand,
// then checks where a car's cursor first aims on such a lane. Lanes are computed when the road is
// activated and kept until DrawCurved runs again. Column c of a lane belongs to path point c - 1,
// with an extra column at either end, so N points give N + 2 columns. Positions that involve a
// square root or a division are compared through expectNear, copied ones exactly.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class LaneTest : public testing::EngineTest {
protected:
    // A road whose fields are set before it is created, as a scene file would.
    TrafficManager* road(const std::vector<Vec3>& at, int lanes, bool loop = false, float spacing = 3) {
        // Kept inactive while it is filled in: activation builds the lanes, and would otherwise
        // find no points and default settings.
        SceneObject* o = object("Road");
        o->setActive(false);
        auto* m = o->addComponent<TrafficManager>();
        m->numberOfWays = lanes;
        m->loopPath = loop;
        m->lineSpacing = spacing;
        for (std::size_t i = 0; i < at.size(); ++i) {
            SceneObject* p = object("P" + std::to_string(i), o);
            // A world position, set after parenting, so it holds wherever the road stands.
            p->transform().setPosition(at[i]);
            m->pathPoint.emplace_back(p);
        }
        o->setActive(true);
        return m;
    }
};

TEST_F(LaneTest, LanesSitBesideANorthwardPathByCount) {
    struct Case {
        int lanes;
        std::vector<float> x;  // each lane's offset east of the path
    };
    // With a spacing of 3 the inner pair sits one spacing out and the outer pair 2.5 spacings,
    // which is 7.5. Even lanes lie left of travel, odd ones right, and a single lane runs on the
    // path itself.
    for (const Case& c : {Case{1, {0}}, Case{2, {-3, 3}}, Case{4, {-3, 3, -7.5f, 7.5f}}}) {
        TrafficManager* m = road({{10, 0, 0}, {10, 0, 50}, {10, 0, 100}}, c.lanes);
        ASSERT_TRUE(m->lanesBuilt());
        // Three points and the two end columns.
        EXPECT_EQ(m->getPointsTotal(0), 5);
        for (int w = 0; w < c.lanes; ++w)
            for (int col = 1; col <= 3; ++col)
                expectNear(m->getNextPoint(w, col), {10 + c.x[static_cast<std::size_t>(w)], 0, 50.0f * (col - 1)});
    }
}

TEST_F(LaneTest, EndColumnsRepeatTheFirstAndLastPoints) {
    TrafficManager* m = road({{0, 0, 0}, {0, 0, 40}, {30, 0, 70}, {30, 0, 120}}, 4);
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(m->getNextPoint(w, 0), m->getNextPoint(w, 1));
        EXPECT_EQ(m->getNextPoint(w, 5), m->getNextPoint(w, 4));
        EXPECT_EQ(m->getStartPoint(w), m->getNextPoint(w, 1));
    }
    // Even lanes run along the path, odd ones against it.
    EXPECT_EQ(m->_forward, (std::vector<bool>{true, false, true, false}));
}

TEST_F(LaneTest, TwoPointRoadUsesItsOneSegmentAtBothEnds) {
    // Running north-east: left of travel is north-west.
    TrafficManager* m = road({{0, 0, 0}, {30, 0, 30}}, 2);
    // The direction (1, 0, 1) turned a quarter to the left, at length 3: about (-2.12, 0, 2.12).
    Vec3 left = Vec3(-1, 0, 1) / std::sqrt(2.0f) * 3.0f;
    expectNear(m->getNextPoint(0, 1), left);
    expectNear(m->getNextPoint(0, 2), Vec3(30, 0, 30) + left);
    expectNear(m->getNextPoint(1, 2), Vec3(30, 0, 30) - left);
}

TEST_F(LaneTest, LoopingRoadJoinsItsEnds) {
    // A square driven north, east, south, west: left of travel is outside the square.
    std::vector<Vec3> square{{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
    TrafficManager* loop = road(square, 2, true);
    // At a joined corner the lateral is square to the line between both neighbours. For the first
    // point that line runs from (100, 0, 0) to (0, 0, 100), north-west, so left is south-west and
    // each axis gets 3 / sqrt(2), about 2.12.
    float d = 3 / std::sqrt(2.0f);
    expectNear(loop->getNextPoint(0, 1), {-d, 0, -d});       // first point: the last is its predecessor
    expectNear(loop->getNextPoint(0, 4), {100 + d, 0, -d});  // last point: the first is its successor
    TrafficManager* open = road(square, 2, false);
    // Unjoined, each end uses its one segment: north at the start puts lane 0 at x -3, south at
    // the end puts it at 103.
    expectNear(open->getNextPoint(0, 1), {-3, 0, 0});
    expectNear(open->getNextPoint(0, 4), {103, 0, 0});
}

TEST_F(LaneTest, OnASlopeTheLateralKeepsItsHeight) {
    TrafficManager* m = road({{0, 0, 0}, {0, 10, 100}}, 2);
    // The rise of 10 is part of the vector when it is normalised, so over a length of about 100.5
    // the lane sits 2.985 to the side and 0.299 below the path.
    Vec3 lateral = glm::normalize(Vec3(-100, -10, 0));
    expectNear(m->getNextPoint(0, 1), lateral * 3.0f);
    EXPECT_LT(m->getNextPoint(0, 1).y, 0);
}

TEST_F(LaneTest, FewerThanTwoPointsBuildNoLanes) {
    TrafficManager* one = road({{0, 0, 0}}, 2);
    EXPECT_FALSE(one->lanesBuilt());
    // The total is 0 here, without the two end columns.
    EXPECT_EQ(one->getPointsTotal(0), 0);
    TrafficManager* none = road({}, 2);
    EXPECT_FALSE(none->lanesBuilt());
}

TEST_F(LaneTest, LanesFollowWorldPositionsAndIgnoreLaterMoves) {
    TrafficManager* m = road({{0, 0, 0}, {0, 0, 10}}, 1);
    m->object().transform().setPosition({500, 0, 0});  // the points move with it, the lanes do not
    expectNear(m->getNextPoint(0, 1), {0, 0, 0});
    // Rebuilds the lanes from where the points are now; code that moves a road has to do the same.
    m->DrawCurved(false);
    expectNear(m->getNextPoint(0, 1), {500, 0, 0});
}

TEST_F(LaneTest, AuthoringAddsAndCleansPathPoints) {
    TrafficManager* m = road({}, 1);
    SceneObject* a = m->CreateWaypoint({1, 0, 0}, "A");
    SceneObject* b = m->CreateWaypoint({2, 0, 0}, "B");
    SceneObject* c = m->CreateWaypoint({3, 0, 0}, "C");
    EXPECT_EQ(a->parent(), &m->object());
    EXPECT_EQ(a->transform().position(), Vec3(1, 0, 0));
    engine->destroy(b);
    // Lets the destruction take effect, so that Clean finds B's entry empty. The order of the
    // others must survive, as it is the order of the path.
    frames(1);
    m->Clean();
    ASSERT_EQ(m->pathPoint.size(), 2u);
    EXPECT_EQ(m->pathPoint[0].get(), a);
    EXPECT_EQ(m->pathPoint[1].get(), c);
}

TEST_F(LaneTest, StartPositionOnLoopingAndOpenRoads) {
    TrafficManager* m = road({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}, {0, 0, 40}}, 2);  // N = 5
    struct Case {
        int i;
        bool loop, forward;
        int target;
    };
    // Forward aims at i + 1 and back at i. On a loop, results outside 1 to 5 wrap or are pulled
    // in: 5 forward gives 6 and becomes 1, 0 back becomes 5, and -1 forward gives 0 and becomes 1.
    const Case cases[] = {
        {2, true, true, 3},  {2, true, false, 2}, {0, true, true, 1},   {0, true, false, 5},
        {5, true, true, 1},  {5, true, false, 5}, {-1, true, true, 1},  {2, false, true, 3},
        {2, false, false, 2}, {4, false, true, 5}, {1, false, false, 1},
    };
    for (const Case& c : cases) {
        SceneObject* car = object("Car");
        auto* cursor = car->addComponent<MovePath>();
        cursor->trafficManager = m;
        // The loop flag is the cursor's own argument, so one open road serves both kinds of case.
        cursor->InitStartPosition(1, c.i, c.loop, c.forward);
        SCOPED_TRACE("i " + std::to_string(c.i) + (c.loop ? " loop" : " open") + (c.forward ? " forward" : " back"));
        // The path points alone: the road's 7 columns less the two at the ends.
        EXPECT_EQ(cursor->targetPointsTotal, 5);
        EXPECT_EQ(cursor->targetPoint, c.target);
        EXPECT_EQ(cursor->finishPos, m->getNextPoint(1, c.target));
        // The point after the target is not filled in by this call.
        EXPECT_EQ(cursor->nextFinishPos, Vec3(0, 0, 0));
        EXPECT_EQ(cursor->w, 1);
        EXPECT_EQ(cursor->forward, c.forward);
    }
}

}  // namespace
}  // namespace lintas
