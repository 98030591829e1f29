#pragma once
// The route search over the road graph, an A* that can stop after a number of node expansions and
// carry on in a later frame. Its answers, the order it expands nodes in and the frames it takes are
// fixed by these rules:
// - the start and target nodes are the nodes nearest to the two positions;
// - the node expanded next has the lowest cost (cost so far plus straight-line distance to the
//   target node); among equal costs, the one that entered the open set first;
// - an open node reached again takes the new way only when that is strictly cheaper, and keeps
//   its place in the order of entering;
// - an expanded node is never reconsidered; a disabled connection is never travelled;
// - after every frameLimit-th expansion, counted from the start and including the one that
//   reaches the target, the search waits for the next frame.
// Connections may change while it waits; the expansions that follow see the change.
// A node whose ID is -1 is a node like any other: it can be the start, the target or a node on the
// way. Elsewhere -1 stands for "no node" (closestNodeID of an empty graph), but an authored node
// carrying it is still part of the roads, and leaving it out would only break routes through it.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "navigation/road_graph.h"

namespace lintas {

struct Waypoint {  // one point of a route
    glm::vec3 position;
};

class PathSearch {
public:
    enum class Progress { Waiting, Finished };

    explicit PathSearch(const RoadGraph& graph);  // the graph must outlive the search

    // Begins a search (dropping one in progress) between the nodes nearest to the two positions.
    void start(glm::vec3 origin, glm::vec3 targetPosition);
    // Expands nodes until the search must wait for the next frame or has ended.
    // frameLimit 0 never waits.
    Progress advance(int frameLimit);
    // The whole search in one go: the route, or none when there is no path.
    std::optional<std::vector<Waypoint>> find(glm::vec3 origin, glm::vec3 targetPosition);

    bool found() const { return found_; }
    // The answer once found: the start node, the nodes along the way, the target node, then the
    // target position itself. Empty when no path was found.
    std::vector<Waypoint> route() const;

    int currentNode() const { return current_; }  // the node expanded last; -1 before the first
    int expansions() const { return expansions_; }
    int waits() const { return waits_; }          // the answer comes in frame waits() + 1

private:
    struct Visit {            // a node's standing in this search; none unless mark is this search's
        std::uint32_t mark;   // 2 * stamp: open, 2 * stamp + 1: expanded
        std::uint32_t order;  // its entry
    };
    struct Entry {            // a reached node's working values, in the order nodes entered the open set
        float g;              // cost of the best way known from the start node
        float h;              // straight-line distance to the target node
        std::uint32_t node;   // top bit set once expanded
        std::int32_t parent;  // entry of the node that way comes from; -1 for the start node
    };
    static constexpr std::uint32_t expandedBit = 0x80000000u;

    void open(std::uint32_t node, float g, float h, std::int32_t parent);
    void push(float cost, std::uint32_t order);
    std::uint32_t popCheapest();  // entering order of the cheapest open node, which it closes
    std::uint64_t takeTop();       // removes the heap's top
    void expand(std::uint32_t order);

    const RoadGraph& graph_;
    std::vector<Visit> visits_;          // by node
    std::vector<Entry> entries_;         // by entering order
    std::vector<std::uint64_t> heap_;    // cost bits above the entering order; stale ones stay
    std::uint32_t stamp_ = 0;
    std::uint32_t openCount_ = 0;
    glm::vec3 targetPosition_{0.0f};
    glm::vec3 targetNodePosition_{0.0f};
    int target_ = -1, current_ = -1;
    std::uint32_t currentOrder_ = 0;
    int expansions_ = 0, waits_ = 0;
    bool found_ = false;
};

}  // namespace lintas
