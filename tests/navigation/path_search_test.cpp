// The route search's rules on small hand-made graphs, checked on the fast search and on the plain
// one alike, so that the equivalence tests compare against a reference known to be right.
#include <gtest/gtest.h>

#include "navigation/search_harness.h"

namespace lintas::testing {
namespace {

using glm::vec3;
using Type = ConnectionType;

template <typename Searcher>
class RouteSearch : public ::testing::Test {};

using Searchers = ::testing::Types<FastSearcher, LiteralSearcher>;
TYPED_TEST_SUITE(RouteSearch, Searchers);

GraphData chain(int count) {
    GraphData g;
    for (int i = 0; i < count; ++i) {
        g.nodes.push_back({i, vec3(10.0f * i, 0, 0)});
        if (i > 0) {
            g.connections.push_back({i - 1, i, Type::Bidirectional, false});
        }
    }
    return g;
}

std::vector<vec3> points(std::initializer_list<vec3> list) { return list; }

TYPED_TEST(RouteSearch, OriginAndTargetNearestToOneNodeGiveThatNodeAndTheTarget) {
    GraphData g{{{7, vec3(0, 0, 0)}, {8, vec3(100, 0, 0)}}, {{7, 8, Type::Bidirectional, false}}};
    Answer a = solve<TypeParam>(g, vec3(1, 0, 2), vec3(3, 0, -1), 250);
    ASSERT_TRUE(a.route);
    EXPECT_EQ(*a.route, points({vec3(0, 0, 0), vec3(3, 0, -1)}));
    EXPECT_EQ(a.frames, 1);
}

TYPED_TEST(RouteSearch, RouteRunsFromNearestNodeAlongTheGraphToTheTargetPosition) {
    Answer a = solve<TypeParam>(chain(4), vec3(-3, 0, 1), vec3(32, 5, 0));
    ASSERT_TRUE(a.route);
    EXPECT_EQ(*a.route, points({vec3(0, 0, 0), vec3(10, 0, 0), vec3(20, 0, 0), vec3(30, 0, 0), vec3(32, 5, 0)}));
}

TYPED_TEST(RouteSearch, EquallyNearNodesGoToTheFirstInTheTable) {
    // Node 5 comes first in the table though its ID is higher.
    GraphData g{{{5, vec3(-1, 0, 0)}, {3, vec3(1, 0, 0)}, {9, vec3(0, 0, 10)}},
                {{5, 9, Type::Bidirectional, false}, {3, 9, Type::Bidirectional, false}}};
    Answer a = solve<TypeParam>(g, vec3(0, 0, 0), vec3(0, 0, 11), 1);
    ASSERT_TRUE(a.route);
    EXPECT_EQ(a.route->front(), vec3(-1, 0, 0));
    EXPECT_EQ(a.expanded, (std::vector<int>{5, 9}));
}

// S opens A and B at exactly equal costs, then both reach M at exactly equal costs. The node table
// lists B before A, so only the order of entering the open set makes A win both ties.
TYPED_TEST(RouteSearch, EqualCostsGoToTheNodeThatEnteredFirstAndKeepTheirFirstWay) {
    GraphData g{{{4, vec3(2, 0, -1)}, {1, vec3(0, 0, 0)}, {3, vec3(2, 0, 1)}, {6, vec3(4, 0, 0)}, {8, vec3(8, 0, 0)}},
                {{1, 3, Type::Bidirectional, false},
                 {1, 4, Type::Bidirectional, false},
                 {3, 6, Type::Bidirectional, false},
                 {4, 6, Type::Bidirectional, false},
                 {6, 8, Type::Bidirectional, false}}};
    Answer a = solve<TypeParam>(g, vec3(0, 0, 0), vec3(8, 0, 0), 1);
    EXPECT_EQ(a.expanded, (std::vector<int>{1, 3, 4, 6, 8}));
    ASSERT_TRUE(a.route);
    EXPECT_EQ(*a.route, points({vec3(0, 0, 0), vec3(2, 0, 1), vec3(4, 0, 0), vec3(8, 0, 0), vec3(8, 0, 0)}));

    // Authoring B's road first makes B the first to enter, and so the winner.
    std::swap(g.connections[0], g.connections[1]);
    std::swap(g.connections[2], g.connections[3]);
    a = solve<TypeParam>(g, vec3(0, 0, 0), vec3(8, 0, 0), 1);
    EXPECT_EQ(a.expanded, (std::vector<int>{1, 4, 3, 6, 8}));
    EXPECT_EQ(a.route->at(1), vec3(2, 0, -1));
}

// A is expanded first and opens M; B, expanded next, reaches M by a strictly cheaper way.
TYPED_TEST(RouteSearch, OpenNodeReachedMoreCheaplyTakesTheNewWay) {
    GraphData g{{{0, vec3(0, 0, 0)}, {1, vec3(1, 0, 0.2f)}, {2, vec3(2, 0, -1.5f)}, {3, vec3(4, 0, -3)}, {4, vec3(10, 0, 0)}},
                {{0, 1, Type::Bidirectional, false},
                 {0, 2, Type::Bidirectional, false},
                 {1, 3, Type::Bidirectional, false},
                 {2, 3, Type::Bidirectional, false},
                 {3, 4, Type::Bidirectional, false}}};
    Answer a = solve<TypeParam>(g, vec3(0, 0, 0), vec3(10, 0, 0), 1);
    EXPECT_EQ(a.expanded, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(a.route);
    EXPECT_EQ(*a.route, points({vec3(0, 0, 0), vec3(2, 0, -1.5f), vec3(4, 0, -3), vec3(10, 0, 0), vec3(10, 0, 0)}));
}

TYPED_TEST(RouteSearch, OneWayAndDisabledConnectionsAreNotTravelled) {
    GraphData oneWay{{{1, vec3(0, 0, 0)}, {2, vec3(10, 0, 0)}}, {{1, 2, Type::UnidirectionalAToB, false}}};
    EXPECT_TRUE(solve<TypeParam>(oneWay, vec3(0, 0, 0), vec3(10, 0, 0)).route);
    EXPECT_FALSE(solve<TypeParam>(oneWay, vec3(10, 0, 0), vec3(0, 0, 0)).route);

    GraphData otherWay{{{1, vec3(0, 0, 0)}, {2, vec3(10, 0, 0)}}, {{1, 2, Type::UnidirectionalBToA, false}}};
    EXPECT_FALSE(solve<TypeParam>(otherWay, vec3(0, 0, 0), vec3(10, 0, 0)).route);
    EXPECT_TRUE(solve<TypeParam>(otherWay, vec3(10, 0, 0), vec3(0, 0, 0)).route);

    GraphData disabled = chain(3);
    disabled.connections[1].disabled = true;
    Answer a = solve<TypeParam>(disabled, vec3(0, 0, 0), vec3(20, 0, 0));
    EXPECT_FALSE(a.route);
    EXPECT_EQ(a.expansions, 2);  // the open set ran empty

    // A later authored connection over the same pair sets the flag.
    disabled.connections.push_back({1, 2, Type::UnidirectionalAToB, false});
    EXPECT_TRUE(solve<TypeParam>(disabled, vec3(0, 0, 0), vec3(20, 0, 0)).route);
}

// Where the two searches part on purpose: the plain one reads ID -1 as "no node" and finds no
// route from, to or through it (so the equivalence tests never draw that ID).
TEST(RouteSearchNodeMinusOne, IsANodeLikeAnyOther) {
    GraphData g{{{4, vec3(0, 0, 0)}, {-1, vec3(10, 0, 0)}, {6, vec3(20, 0, 0)}},
                {{4, -1, Type::Bidirectional, false}, {-1, 6, Type::Bidirectional, false}}};
    Answer through = solve<FastSearcher>(g, vec3(0, 0, 0), vec3(20, 0, 0), 1);
    ASSERT_TRUE(through.route);
    EXPECT_EQ(*through.route, points({vec3(0, 0, 0), vec3(10, 0, 0), vec3(20, 0, 0), vec3(20, 0, 0)}));
    EXPECT_EQ(through.expanded, (std::vector<int>{4, -1, 6}));

    Answer from = solve<FastSearcher>(g, vec3(11, 0, 0), vec3(0, 0, 1));
    ASSERT_TRUE(from.route);
    EXPECT_EQ(*from.route, points({vec3(10, 0, 0), vec3(0, 0, 0), vec3(0, 0, 1)}));

    EXPECT_FALSE(solve<LiteralSearcher>(g, vec3(11, 0, 0), vec3(0, 0, 1)).route);
}

TYPED_TEST(RouteSearch, EmptyGraphAnswersNothingInTheFirstFrame) {
    Answer a = solve<TypeParam>(GraphData{}, vec3(0, 0, 0), vec3(1, 0, 0), 1);
    EXPECT_FALSE(a.route);
    EXPECT_EQ(a.frames, 1);
}

// The search waits after every limit-th expansion, the one that reaches the target included.
TYPED_TEST(RouteSearch, WaitsAfterEveryFrameLimitExpansions) {
    struct Case {
        int expansions, limit, frame;
    };
    for (Case c : {Case{600, 250, 3}, Case{500, 250, 3}, Case{499, 250, 2}, Case{250, 250, 2}, Case{249, 250, 1},
                   Case{1, 1, 2}, Case{3, 1, 4}, Case{600, 0, 1}, Case{7, -3, 3}}) {
        GraphData g = chain(c.expansions);
        Answer a = solve<TypeParam>(g, vec3(0, 0, 0), g.nodes.back().position, c.limit);
        ASSERT_TRUE(a.route);
        EXPECT_EQ(a.expansions, c.expansions);
        EXPECT_EQ(a.frames, c.frame) << c.expansions << " expansions, limit " << c.limit;
    }
}

// The limit is read afresh at every expansion's check, so a change between frames counts from the
// search's first expansion, not from the frame's.
TYPED_TEST(RouteSearch, FrameLimitChangedBetweenFramesCountsFromTheStart) {
    GraphData g = chain(30);
    TypeParam searcher(g);
    std::vector<int> expansionsPerFrame;
    searcher.begin(vec3(0, 0, 0), g.nodes.back().position, 4);
    expansionsPerFrame.push_back(searcher.expansions());
    searcher.nextFrame(10);
    expansionsPerFrame.push_back(searcher.expansions());
    searcher.nextFrame(7);
    expansionsPerFrame.push_back(searcher.expansions());
    searcher.nextFrame(0);
    expansionsPerFrame.push_back(searcher.expansions());
    EXPECT_EQ(expansionsPerFrame, (std::vector<int>{4, 10, 14, 30}));
    EXPECT_TRUE(searcher.answered());
}

TYPED_TEST(RouteSearch, ConnectionEditsBetweenFramesAreSeenByLaterExpansions) {
    // A ring: the short way 0-1-2-3 and the long way round 0-4-5-6-3.
    GraphData g{{{0, vec3(0, 0, 0)},
                 {1, vec3(10, 0, 0)},
                 {2, vec3(20, 0, 0)},
                 {3, vec3(30, 0, 0)},
                 {4, vec3(0, 0, 20)},
                 {5, vec3(15, 0, 25)},
                 {6, vec3(30, 0, 20)}},
                {{0, 1, Type::Bidirectional, false},
                 {1, 2, Type::Bidirectional, false},
                 {2, 3, Type::Bidirectional, false},
                 {0, 4, Type::Bidirectional, false},
                 {4, 5, Type::Bidirectional, false},
                 {5, 6, Type::Bidirectional, false},
                 {6, 3, Type::Bidirectional, false}}};
    auto via = [](const Answer& a, vec3 p) { return std::find(a.route->begin(), a.route->end(), p) != a.route->end(); };

    TypeParam closing(g);
    Answer a = solve(closing, vec3(0, 0, 0), vec3(30, 0, 0), 1, [](TypeParam& s, int frame) {
        if (frame == 1) {
            s.disable(1, 2);
        }
    });
    ASSERT_TRUE(a.route);
    EXPECT_TRUE(via(a, vec3(15, 0, 25)));

    TypeParam removing(g);
    a = solve(removing, vec3(0, 0, 0), vec3(30, 0, 0), 1, [](TypeParam& s, int frame) {
        if (frame == 1) {
            s.remove(1, 2);
            s.remove(5, 6);
        }
    });
    EXPECT_FALSE(a.route);

    // Roads closed before the search and opened again while it waits.
    TypeParam reopening(g);
    reopening.disable(1, 2);
    reopening.disable(5, 6);
    a = solve(reopening, vec3(0, 0, 0), vec3(30, 0, 0), 1, [](TypeParam& s, int frame) {
        if (frame == 1) {
            s.enable(1, 2);
        }
    });
    ASSERT_TRUE(a.route);
    EXPECT_TRUE(via(a, vec3(20, 0, 0)));
}

TYPED_TEST(RouteSearch, EditsTowardsMissingConnectionsChangeNothing) {
    GraphData g = chain(3);
    TypeParam searcher(g);
    searcher.update(0, 2, true);
    searcher.disable(0, 2);
    searcher.enable(0, 2);
    searcher.remove(0, 2);
    searcher.remove(2, 0);
    Answer a = solve(searcher, vec3(0, 0, 0), vec3(20, 0, 0), 0, [](TypeParam&, int) {});
    ASSERT_TRUE(a.route);
    EXPECT_EQ(a.route->size(), 4u);
}

}  // namespace
}  // namespace lintas::testing
