// Following a route line: which way it steers, how fast the bends let it go, and that it keeps its
// place on a line that passes close to itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autopilot/route_follower.h"

namespace lintas::autopilot {
namespace {

std::vector<Vec3> straightNorth(float length) { return {{0, 0, 0}, {0, 0, length}}; }

// North, a quarter circle of `radius` to the east, then east.
std::vector<Vec3> bendRight(float before, float radius) {
    std::vector<Vec3> line{{0, 0, 0}};
    for (int i = 0; i <= 18; ++i) {
        float a = static_cast<float>(i) / 18 * 1.5707963f;
        line.push_back({radius - radius * std::cos(a), 0, before + radius * std::sin(a)});
    }
    line.push_back({radius + 200, 0, before + radius});
    return line;
}

TEST(RouteFollower, SteersBackToItsLaneFromEitherSideAndAtFullLockFromBehind) {
    struct Case {
        const char* what;
        float laneOffset;
        Vec3 position, forward;
        float steerSign;  // -1 left, 1 right
        bool fullLock;
    };
    const Case cases[] = {
        {"right of the line", 0, {2, 0, 10}, {0, 0, 1}, -1, false},
        {"left of the line", 0, {-2, 0, 10}, {0, 0, 1}, 1, false},
        {"on the line, its lane 1.8 m to the left", 1.8f, {0, 0, 10}, {0, 0, 1}, -1, false},
        {"in its lane", 1.8f, {-1.8f, 0, 10}, {0, 0, 1}, 0, false},
        {"facing back along it, the line to its left", 0, {1, 0, 50}, {0, 0, -1}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteFollower f;
        f.laneOffset = c.laneOffset;
        f.setLine(straightNorth(400));
        Steering s = f.follow({c.position, c.forward, 8});
        if (c.steerSign == 0) {
            EXPECT_NEAR(s.steer, 0, 0.01f);
        } else {
            EXPECT_GT(s.steer * c.steerSign, 0.05f);
        }
        if (c.fullLock) {
            EXPECT_EQ(std::abs(s.steer), 1.0f);
        }
    }
}

TEST(RouteFollower, ABendAheadLowersTheSpeedMoreTheTighterAndTheNearerItIs) {
    RouteFollower f;
    f.setLine(straightNorth(500));
    EXPECT_EQ(f.follow({{0, 0, 0}, {0, 0, 1}, 10}).bendSpeed, f.topSpeed);

    auto speedBefore = [](float radius, float distance) {
        RouteFollower g;
        g.setLine(bendRight(100, radius));
        return g.follow({{0, 0, 100 - distance}, {0, 0, 1}, 10}).bendSpeed;
    };
    float tightNear = speedBefore(15, 5), wideNear = speedBefore(60, 5), tightFar = speedBefore(15, 35);
    EXPECT_LT(tightNear, wideNear);
    EXPECT_LT(tightNear, tightFar);
    EXPECT_NEAR(tightNear, std::sqrt(1.6f * 15), 2.5f);  // about what the side grip allows
    EXPECT_GT(speedBefore(15, 5), 3.0f - 1e-4f);

    RouteFollower g;
    g.setLine(bendRight(100, 20));
    EXPECT_GT(g.follow({{0, 0, 90}, {0, 0, 1}, 10}).turnAhead, 1.0f);  // a right turn coming
}

TEST(RouteFollower, KeepsItsPlaceWhereTheLineComesBackBesideItself) {
    // Out 100 m north, across 6 m, back south: both legs are near the vehicle on the way out.
    RouteFollower f;
    f.setLine({{0, 0, 0}, {0, 0, 100}, {6, 0, 100}, {6, 0, 0}});
    float last = -1;
    for (float z = 2; z < 90; z += 4) {
        f.follow({{2.9f, 0, z}, {0, 0, 1}, 10});  // nearer the way back than the way out
        EXPECT_GT(f.distanceAlong(), last) << z;
        EXPECT_LT(f.distanceAlong(), 100) << z;
        last = f.distanceAlong();
    }
    EXPECT_NEAR(f.distanceLeft(), 206 - last, 0.01f);
}

TEST(RouteFollower, RepeatedPointsAndAShortLine) {
    RouteFollower f;
    f.setLine({{0, 0, 0}});
    EXPECT_FALSE(f.hasLine());
    EXPECT_EQ(f.follow({{0, 0, 0}, {0, 0, 1}, 5}).steer, 0);
    f.setLine({{0, 0, 0}, {0, 0, 0}, {0, 0, 50}, {0, 0, 50}});
    ASSERT_TRUE(f.hasLine());
    Steering s = f.follow({{0, 0, 10}, {0, 0, 1}, 5});
    EXPECT_TRUE(std::isfinite(s.steer));
    EXPECT_NEAR(f.distanceLeft(), 40, 0.01f);
}

}  // namespace
}  // namespace lintas::autopilot
