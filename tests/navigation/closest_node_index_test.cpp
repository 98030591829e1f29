/*
 * Checks the nearest-node lookup of ClosestNodeIndex in two ways. Random layouts and queries
 * compare closest() with closestByWalk() on the same index, so the walk serves as the reference
 * and no expected numbers are written down. The other tests pin fixed answers, which are positions
 * in the vector given to the constructor, for ties, an empty index and NaN or infinite
 * coordinates.
 */
#include "navigation/closest_node_index.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace lintas {
namespace {

using glm::vec3;

// The grid must give the walk's node for every query, ties included, whatever the node layout.
TEST(ClosestNodeIndex, GridAnswersAsTheWalkOnManyLayouts) {
    // Nodes and queries are all drawn from this one generator through the two lambdas, so adding
    // or reordering a draw changes every later layout.
    std::mt19937 rng(5);
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto whole = [&](int lo, int hi) { return static_cast<float>(std::uniform_int_distribution<int>(lo, hi)(rng)); };

    struct Layout {
        const char* name;
        std::function<vec3()> point;
    };
    // The lattices force shared spots: "lattice" has 10 * 2 * 10 = 200 of them, so 700 nodes must
    // repeat some. In "far apart" the square of 1e30 no longer fits a float.
    const Layout layouts[] = {
        {"spread", [&] { return vec3(real(-5000, 5000), real(-50, 50), real(-3000, 3000)); }},
        {"lattice", [&] { return vec3(whole(0, 9), whole(0, 1), whole(0, 9)); }},
        {"fine lattice", [&] { return vec3(whole(0, 40) * 0.25f, 0, whole(0, 40) * 0.25f); }},
        {"one spot", [&] { return vec3(3, 1, -2); }},
        {"line along x", [&] { return vec3(real(0, 24000), 0, 7); }},
        {"line along z", [&] { return vec3(-1, whole(0, 3), whole(0, 500)); }},
        {"stacked", [&] { return vec3(whole(0, 2), real(0, 100), whole(0, 2)); }},
        {"far apart", [&] { return vec3(whole(-1, 1) * 1e30f, 0, whole(-1, 1) * 1e30f); }},
        {"clusters", [&] { return vec3(whole(0, 1) * 20000 + real(0, 1), 0, whole(0, 1) * 20000 + real(0, 1)); }},
    };
    for (const Layout& layout : layouts) {
        for (int count : {1, 2, 7, 60, 700}) {
            std::vector<vec3> nodes;
            for (int i = 0; i < count; ++i) {
                nodes.push_back(layout.point());
            }
            ClosestNodeIndex index(nodes);
            for (int q = 0; q < 300; ++q) {
                vec3 query;
                switch (q % 4) {
                case 0:
                    query = nodes[q % count];
                    break;
                case 1:
                    // A midpoint is about equally far from both nodes, which brings out ties.
                    query = (nodes[q % count] + nodes[(q * 7) % count]) * 0.5f;
                    break;
                case 2:
                    query = layout.point() + vec3(whole(-1, 1) * 0.5f, 0, whole(-1, 1) * 0.5f);
                    break;
                default:
                    // For the layouts of ordinary size this mostly lands far outside the area the
                    // nodes cover.
                    query = vec3(real(-1e5f, 1e5f), real(-10, 10), real(-1e5f, 1e5f));
                    break;
                }
                ASSERT_EQ(index.closest(query), index.closestByWalk(query))
                    << layout.name << ", " << count << " nodes, query " << query.x << " " << query.y << " " << query.z;
            }
        }
    }
}

TEST(ClosestNodeIndex, WalkKeepsTheFirstOfEqualDistances) {
    std::vector<vec3> nodes{vec3(1, 0, 0), vec3(0, 0, 1), vec3(-1, 0, 0), vec3(1, 0, 0)};
    ClosestNodeIndex index(nodes);
    EXPECT_EQ(index.closest(vec3(0, 0, 0)), 0);
    // Nodes 1 and 2 are both sqrt(0.5) away, so the lower index must win.
    EXPECT_EQ(index.closest(vec3(-0.5f, 0, 0.5f)), 1);
    EXPECT_EQ(index.closest(vec3(1, 0, 0)), 0);
    EXPECT_EQ(index.closest(vec3(-1, 5, 0)), 2);
}

TEST(ClosestNodeIndex, EmptyAndNonFinitePositions) {
    EXPECT_EQ(ClosestNodeIndex().closest(vec3(0, 0, 0)), -1);
    EXPECT_EQ(ClosestNodeIndex(std::vector<vec3>{}).closest(vec3(0, 0, 0)), -1);

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<vec3> nodes{vec3(0, 0, 0), vec3(nan, 0, 0), vec3(5, 0, 0), vec3(inf, 0, 0)};
    ClosestNodeIndex index(nodes);
    for (vec3 q : {vec3(4, 0, 0), vec3(nan, 0, 0), vec3(-inf, 0, 0), vec3(1, 0, 0)}) {
        EXPECT_EQ(index.closest(q), index.closestByWalk(q));
    }
    ClosestNodeIndex finite(std::vector<vec3>{vec3(0, 0, 0), vec3(5, 0, 0)});
    // No distance compares less than another here: NaN compares false with everything, and both
    // distances to infinity are infinite. The first node therefore stands.
    EXPECT_EQ(finite.closest(vec3(nan, 0, 0)), 0);
    EXPECT_EQ(finite.closest(vec3(inf, 0, 0)), 0);
}

}  // namespace
}  // namespace lintas
