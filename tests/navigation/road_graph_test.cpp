/*
 * Checks how authored nodes and connections become a table of directed connections per node, and
 * how those tables respond to later edits and nearest-node queries. The tests build a small graph
 * and read it back through a helper that renders one node's table as strings, so that order,
 * direction and the disabled flag are compared together. Authored data and edits name nodes by ID,
 * while positions, lengths and tables are reached by index, so indexOf stands between the two.
 * Table order is part of what is checked, because it settles ties.
 */
#include "navigation/road_graph.h"

#include <gtest/gtest.h>

namespace lintas {
namespace {

using glm::vec3;
using Type = ConnectionType;

// The node IDs a node's connections lead to, in table order, with a '-' before disabled ones.
std::vector<std::string> table(const RoadGraph& g, int nodeID) {
    std::vector<std::string> out;
    // The index goes on unchecked, so call this only with IDs that are in the graph.
    for (const RoadEdge& e : g.connections(g.indexOf(nodeID))) {
        // An edge stores its target as an index, so it is turned back into an ID. An enabled edge
        // to a node with ID -2 would also read "-2", so the graphs here keep to positive IDs.
        out.push_back((e.disabled ? "-" : "") + std::to_string(g.nodeID(static_cast<int>(e.to))));
    }
    return out;
}

using Table = std::vector<std::string>;

// The disabled flag of 1-2 lands on both directions. The B-to-A connection 3, 4 gives only 4 to 3,
// which leaves node 3 with an empty table.
TEST(RoadGraph, ConnectionTypesGiveTheirDirectedConnections) {
    RoadGraph g;
    std::vector<RoadNode> nodes{{1, vec3(0, 0, 0)}, {2, vec3(3, 0, 4)}, {3, vec3(0, 0, 9)}, {4, vec3(5, 0, 5)}};
    auto leftOut = g.build(nodes, std::vector<RoadConnection>{{1, 2, Type::Bidirectional, true},
                                                              {2, 3, Type::UnidirectionalAToB, false},
                                                              {3, 4, Type::UnidirectionalBToA, false}});
    EXPECT_TRUE(leftOut.empty());
    EXPECT_EQ(table(g, 1), (Table{"-2"}));
    EXPECT_EQ(table(g, 2), (Table{"-1", "3"}));
    EXPECT_EQ(table(g, 3), Table{});
    EXPECT_EQ(table(g, 4), (Table{"3"}));
    // The straight line from (0,0,0) to (3,0,4) is sqrt(9 + 16) = 5, which a float holds exactly,
    // so a plain comparison is enough.
    EXPECT_EQ(g.connections(g.indexOf(1))[0].length, 5.0f);
    EXPECT_EQ(g.pathLength(g.indexOf(1), g.indexOf(2)), 5.0f);
}

TEST(RoadGraph, RepeatedIDsAndConnectionsUpdateInPlace) {
    RoadGraph g;
    std::vector<RoadNode> nodes{{10, vec3(0, 0, 0)}, {20, vec3(1, 0, 0)}, {30, vec3(2, 0, 0)}, {20, vec3(7, 0, 7)}};
    // The third and fourth entries meet directions that the first one already made. They set only
    // the flag, so 20 stays ahead of 30 in node 10's table.
    g.build(nodes, std::vector<RoadConnection>{{10, 20, Type::Bidirectional, false},
                                               {10, 30, Type::Bidirectional, false},
                                               {20, 10, Type::UnidirectionalAToB, true},
                                               {10, 20, Type::UnidirectionalAToB, true}});
    ASSERT_EQ(g.nodeCount(), 3);
    EXPECT_EQ(g.indexOf(20), 1);  // the replacing node keeps the first one's place
    EXPECT_EQ(g.position(1), vec3(7, 0, 7));
    EXPECT_EQ(table(g, 10), (Table{"-20", "30"}));
    EXPECT_EQ(table(g, 20), (Table{"-10"}));
}

TEST(RoadGraph, ConnectionsToAbsentNodesAreLeftOutAndReported) {
    RoadGraph g;
    std::vector<RoadNode> nodes{{1, vec3(0, 0, 0)}, {2, vec3(1, 0, 0)}};
    auto leftOut = g.build(nodes, std::vector<RoadConnection>{{1, 5, Type::Bidirectional, false},
                                                              {1, 2, Type::Bidirectional, false},
                                                              {7, 2, Type::UnidirectionalBToA, false},
                                                              {-1, -1, Type::Bidirectional, false}});
    // The result holds positions in the authored list, not IDs: entries 0, 2 and 3 name an absent
    // node. A two-way connection with one end missing leaves no half behind, so node 1 leads only
    // to 2.
    EXPECT_EQ(leftOut, (std::vector<std::size_t>{0, 2, 3}));
    EXPECT_EQ(table(g, 1), (Table{"2"}));
    EXPECT_EQ(table(g, 2), (Table{"1"}));
}

TEST(RoadGraph, EditsChangeOnlyExistingConnections) {
    RoadGraph g;
    std::vector<RoadNode> nodes{{1, vec3(0, 0, 0)}, {2, vec3(1, 0, 0)}, {3, vec3(2, 0, 0)}, {4, vec3(3, 0, 0)}};
    g.build(nodes, std::vector<RoadConnection>{{1, 2, Type::Bidirectional, false},
                                               {1, 3, Type::UnidirectionalAToB, false},
                                               {3, 4, Type::Bidirectional, false}});

    // Edits act on one direction: closing 1 to 2 leaves 2 to 1 open.
    EXPECT_TRUE(g.disableConnection(1, 2));
    EXPECT_EQ(table(g, 1), (Table{"-2", "3"}));
    EXPECT_EQ(table(g, 2), (Table{"1"}));
    EXPECT_TRUE(g.enableConnection(1, 2));
    EXPECT_TRUE(g.updateConnection(1, 3, true));
    EXPECT_EQ(table(g, 1), (Table{"2", "-3"}));

    // Towards nodes with no connection from here, or from nodes that do not exist: nothing.
    EXPECT_FALSE(g.disableConnection(3, 1));
    EXPECT_FALSE(g.enableConnection(2, 4));
    EXPECT_FALSE(g.updateConnection(4, 1, true));
    EXPECT_FALSE(g.removeConnection(3, 1));
    EXPECT_FALSE(g.removeConnection(9, 1));
    EXPECT_FALSE(g.addConnection(1, 9, false));
    EXPECT_EQ(table(g, 1), (Table{"2", "-3"}));
    EXPECT_EQ(table(g, 3), (Table{"4"}));

    // Removing and adding again puts the connection last; adding an existing one only sets its flag.
    EXPECT_TRUE(g.removeConnection(1, 2));
    EXPECT_EQ(table(g, 1), (Table{"-3"}));
    EXPECT_TRUE(g.addConnection(1, 2, false));
    EXPECT_TRUE(g.addConnection(1, 4, true));
    EXPECT_TRUE(g.addConnection(1, 3, false));
    // From "-3", adding 2 and then 4 gives "-3", "2", "-4". Adding 3 again clears its flag where
    // it stands.
    EXPECT_EQ(table(g, 1), (Table{"3", "2", "-4"}));
    EXPECT_EQ(g.findConnection(1, 4)->length, 3.0f);
    EXPECT_EQ(table(g, 2), (Table{"1"}));
    EXPECT_EQ(table(g, 3), (Table{"4"}));
    EXPECT_EQ(table(g, 4), (Table{"3"}));
    EXPECT_EQ(g.findConnection(4, 1), nullptr);
}

TEST(RoadGraph, ClosestNodeIDGoesToTheFirstOfEquallyNearNodes) {
    RoadGraph empty;
    EXPECT_EQ(empty.closestNodeID(vec3(0, 0, 0)), -1);
    empty.build({}, {});
    EXPECT_EQ(empty.closestNodeID(vec3(0, 0, 0)), -1);

    RoadGraph g;
    std::vector<RoadNode> nodes{{8, vec3(2, 0, 0)}, {5, vec3(0, 0, 2)}, {3, vec3(-2, 0, 0)}, {1, vec3(2, 0, 0)}};
    g.build(nodes, {});
    // Nodes 8, 5, 3 and 1 all lie 2 away, so the table's order decides, not the lowest ID.
    EXPECT_EQ(g.closestNodeID(vec3(0, 0, 0)), 8);
    // Nodes 5 and 3 tie at a squared distance of 0.25 + 2.25 = 2.5, and 5 comes earlier in the
    // table.
    EXPECT_EQ(g.closestNodeID(vec3(-0.5f, 0, 0.5f)), 5);
    EXPECT_EQ(g.closestNodeID(vec3(2, 0, 0)), 8);
    EXPECT_EQ(g.closestNodeID(vec3(-9, 0, 0)), 3);
}

}  // namespace
}  // namespace lintas
