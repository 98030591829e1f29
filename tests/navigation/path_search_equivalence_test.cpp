// The fast route search against the plain one on many random graphs: the same nodes expanded in
// the same order, the same frames, the same waypoints, bit for bit. The graphs are made to be
// hard on the rules: grids of equal edge lengths (ties everywhere), nodes sharing positions,
// repeated IDs, one-way, disabled and repeated connections, connections to absent nodes,
// unreachable targets, and connections edited while a search waits.
#include <random>

#include <gtest/gtest.h>

#include "navigation/search_harness.h"

namespace lintas::testing {
namespace {

using glm::vec3;

class RandomGraphs {
public:
    explicit RandomGraphs(unsigned seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    // Streets on a unit grid, some missing, some diagonal.
    GraphData grid(int columns, int rows) {
        GraphData g;
        std::vector<int> ids = freshIDs(columns * rows);
        for (int z = 0; z < rows; ++z) {
            for (int x = 0; x < columns; ++x) {
                g.nodes.push_back({ids[z * columns + x], vec3(x, 0, z)});
            }
        }
        auto id = [&](int x, int z) { return ids[z * columns + x]; };
        for (int z = 0; z < rows; ++z) {
            for (int x = 0; x < columns; ++x) {
                if (x + 1 < columns && chance(0.85)) {
                    g.connections.push_back(connection(id(x, z), id(x + 1, z)));
                }
                if (z + 1 < rows && chance(0.85)) {
                    g.connections.push_back(connection(id(x, z), id(x, z + 1)));
                }
                if (x + 1 < columns && z + 1 < rows && chance(0.1)) {
                    g.connections.push_back(connection(id(x, z), id(x + 1, z + 1)));
                }
            }
        }
        spoil(g);
        return g;
    }

    // Points on a few whole-number spots, so many share a position or a distance.
    GraphData scattered(int count) {
        GraphData g;
        std::vector<int> ids = freshIDs(count);
        for (int i = 0; i < count; ++i) {
            g.nodes.push_back({ids[i], vec3(below(6), below(2), below(6))});
        }
        int connections = below(3 * count + 1);
        for (int i = 0; i < connections; ++i) {
            g.connections.push_back(connection(ids[below(count)], ids[below(count)]));
        }
        spoil(g);
        return g;
    }

    // A position to search from or to: on a node, between two, on a half-unit spot, or far away.
    vec3 place(const GraphData& g) {
        if (g.nodes.empty() || chance(0.1)) {
            return vec3(below(200) - 100, below(3), below(200) - 100);
        }
        const RoadNode& a = g.nodes[below(static_cast<int>(g.nodes.size()))];
        const RoadNode& b = g.nodes[below(static_cast<int>(g.nodes.size()))];
        switch (below(3)) {
        case 0:
            return a.position;
        case 1:
            return (a.position + b.position) * 0.5f;
        default:
            return vec3(below(16) * 0.5f - 1, 0, below(16) * 0.5f - 1);
        }
    }

    int frameLimit() {
        static const int limits[] = {0, 1, 1, 2, 3, 5, 250};
        return limits[below(7)];
    }

    // Between frames: now and then open, close, add or remove a road.
    template <typename Searcher>
    void edit(const GraphData& g, Searcher& s, unsigned editSeed) {
        std::mt19937 r(editSeed);
        if (g.nodes.empty() || r() % 3 != 0) {
            return;
        }
        const std::size_t n = g.nodes.size();
        int from = g.nodes[r() % n].nodeID;
        int to = g.nodes[r() % n].nodeID;
        if (!g.connections.empty() && r() % 2 == 0) {
            const RoadConnection& c = g.connections[r() % g.connections.size()];
            from = c.nodeIDA;
            to = c.nodeIDB;
        }
        switch (r() % 5) {
        case 0:
            s.disable(from, to);
            break;
        case 1:
            s.enable(from, to);
            break;
        case 2:
            s.remove(from, to);
            break;
        case 3:
            s.add(from, to, r() % 4 == 0);
            break;
        default:
            s.update(from, to, r() % 2 == 0);
            break;
        }
    }

    unsigned seed() { return static_cast<unsigned>(rng_()); }

private:
    std::vector<int> freshIDs(int count) {
        std::vector<int> ids(count);
        for (int i = 0; i < count; ++i) {
            ids[i] = 3 * i + 2 - 40;  // negative ones too, none of them -1
        }
        std::shuffle(ids.begin(), ids.end(), rng_);
        return ids;
    }

    RoadConnection connection(int a, int b) {
        static const ConnectionType types[] = {ConnectionType::Bidirectional, ConnectionType::Bidirectional,
                                               ConnectionType::UnidirectionalAToB, ConnectionType::UnidirectionalBToA};
        return {a, b, types[below(4)], chance(0.15)};
    }

    // Shared positions, replaced IDs, repeated and dangling connections, a shuffled table.
    void spoil(GraphData& g) {
        int n = static_cast<int>(g.nodes.size());
        if (n == 0) {
            return;
        }
        for (int i = below(3); i > 0; --i) {
            g.nodes.push_back({g.nodes[below(n)].nodeID + 1000, g.nodes[below(n)].position});
        }
        if (chance(0.2)) {
            g.nodes.push_back({g.nodes[below(n)].nodeID, vec3(below(6), 0, below(6))});
        }
        if (chance(0.3)) {
            std::shuffle(g.nodes.begin(), g.nodes.end(), rng_);
        }
        if (!g.connections.empty()) {
            for (int i = below(3); i > 0; --i) {
                RoadConnection again = g.connections[below(static_cast<int>(g.connections.size()))];
                again.disabled = chance(0.5);
                g.connections.push_back(again);
            }
        }
        if (chance(0.1)) {
            g.connections.push_back({g.nodes[below(n)].nodeID, 99999, ConnectionType::Bidirectional, false});
        }
        std::shuffle(g.connections.begin(), g.connections.end(), rng_);
    }

    std::mt19937 rng_;
};

struct Tally {
    int searches = 0, routes = 0, waited = 0;
};

void expectSameSearches(RandomGraphs& random, const GraphData& g, int searches, Tally& tally) {
    FastSearcher fast(g);
    LiteralSearcher literal(g);
    for (int s = 0; s < searches; ++s) {
        vec3 origin = random.place(g), target = random.place(g);
        int limit = random.frameLimit();
        unsigned editSeed = random.seed();
        auto edits = [&](auto& searcher, int frame) { random.edit(g, searcher, editSeed + frame); };
        // Frame by frame, one expansion a frame: the whole order of expansions.
        auto noEdits = [](auto&, int) {};
        Answer a = solve(fast, origin, target, 1, noEdits);
        Answer b = solve(literal, origin, target, 1, noEdits);
        ASSERT_EQ(a.expanded, b.expanded) << "search " << s;
        ASSERT_EQ(a.route, b.route) << "search " << s;

        // With a drawn limit and roads edited between frames.
        a = solve(fast, origin, target, limit, edits);
        b = solve(literal, origin, target, limit, edits);
        ASSERT_EQ(a.expanded, b.expanded) << "search " << s << ", limit " << limit;
        ASSERT_EQ(a.expansions, b.expansions) << "search " << s << ", limit " << limit;
        ASSERT_EQ(a.frames, b.frames) << "search " << s << ", limit " << limit;
        ASSERT_EQ(a.route, b.route) << "search " << s << ", limit " << limit;
        ++tally.searches;
        tally.routes += a.route.has_value();
        tally.waited += a.frames > 1;
    }
}

// The graphs must give both outcomes plenty of times, or agreeing would prove little.
void expectBothOutcomes(const Tally& tally) {
    EXPECT_GT(tally.routes, tally.searches / 4);
    EXPECT_GT(tally.searches - tally.routes, tally.searches / 10);
    EXPECT_GT(tally.waited, tally.searches / 4);
}

TEST(RouteSearchEquivalence, SameAnswersOnThousandsOfSmallGraphs) {
    RandomGraphs random(20240611);
    Tally tally;
    for (int i = 0; i < 3000; ++i) {
        GraphData g = i % 3 == 2 ? random.scattered(1 + random.below(30)) : random.grid(1 + random.below(8), 1 + random.below(8));
        SCOPED_TRACE("graph " + std::to_string(i));
        expectSameSearches(random, g, 4, tally);
        if (HasFatalFailure()) {
            return;
        }
    }
    expectBothOutcomes(tally);
}

TEST(RouteSearchEquivalence, SameAnswersOnLargerGrids) {
    RandomGraphs random(77);
    Tally tally;
    for (int i = 0; i < 30; ++i) {
        GraphData g = random.grid(20 + random.below(20), 20 + random.below(20));
        SCOPED_TRACE("graph " + std::to_string(i));
        expectSameSearches(random, g, 3, tally);
        if (HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace lintas::testing
