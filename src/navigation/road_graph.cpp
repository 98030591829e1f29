/*
 * Stores roads as a packed table of directed edges grouped by start node, and maps authored IDs to
 * dense indices. The edges of node i run from firstEdge_[i] up to, but not including, firstEdge_[i
 * + 1], so firstEdge_ has one entry more than there are nodes. build sets this up from scratch;
 * adding or removing an edge later shifts the offsets behind it to keep the ranges true, while
 * changing a flag moves nothing.
 */
#include "navigation/road_graph.h"

#include <glm/geometric.hpp>

namespace lintas {

std::vector<std::size_t> RoadGraph::build(std::span<const RoadNode> nodes,
                                          std::span<const RoadConnection> connections) {
    nodeIDs_.clear();
    positions_.clear();
    indexByID_.clear();
    for (const RoadNode& node : nodes) {
        auto [it, added] = indexByID_.try_emplace(node.nodeID, nodeCount());
        if (added) {
            nodeIDs_.push_back(node.nodeID);
            positions_.push_back(node.position);
        } else {
            // A repeated ID keeps its first index but takes the later position: IDs 5, 8, 5 make
            // two nodes.
            positions_[it->second] = node.position;
        }
    }

    // Directed connections in the order they are added; a second one over the same ordered pair
    // only updates the flag of the first.
    struct Directed {
        std::uint32_t from, to;
        bool disabled;
    };
    std::vector<Directed> directed;
    std::unordered_map<std::uint64_t, std::size_t> slotByPair;
    auto add = [&](int from, int to, bool disabled) {
        // Both values are indices, not IDs. From 2 to 3 gives 0x0000000200000003, which differs
        // from the key of 3 to 2, so each direction has its own slot.
        std::uint64_t pair = (static_cast<std::uint64_t>(from) << 32) | static_cast<std::uint32_t>(to);
        auto [it, added] = slotByPair.try_emplace(pair, directed.size());
        if (added) {
            directed.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to), disabled});
        } else {
            directed[it->second].disabled = disabled;
        }
    };
    std::vector<std::size_t> leftOut;
    for (std::size_t i = 0; i < connections.size(); ++i) {
        const RoadConnection& c = connections[i];
        int a = indexOf(c.nodeIDA), b = indexOf(c.nodeIDB);
        if (a < 0 || b < 0) {
            leftOut.push_back(i);
            continue;
        }
        // A bidirectional connection passes both tests and adds two edges, each with its own flag.
        if (c.type != ConnectionType::UnidirectionalBToA) {
            add(a, b, c.disabled);
        }
        if (c.type != ConnectionType::UnidirectionalAToB) {
            add(b, a, c.disabled);
        }
    }

    // Counts go one place late so that a running sum turns them into starts. With three nodes and
    // edges leaving 0, 0 and 2, the counts 0, 2, 0, 1 become 0, 2, 2, 3, and node 1 gets the empty
    // range from 2 to 2.
    firstEdge_.assign(nodeIDs_.size() + 1, 0);
    for (const Directed& d : directed) {
        ++firstEdge_[d.from + 1];
    }
    for (std::size_t i = 1; i < firstEdge_.size(); ++i) {
        firstEdge_[i] += firstEdge_[i - 1];
    }
    // Holds the next free slot of each node, leaving firstEdge_ intact. Filling in adding order
    // keeps each node's edges in that order, which the search relies on to settle equal costs.
    std::vector<std::uint32_t> fill(firstEdge_.begin(), firstEdge_.end() - 1);
    edges_.resize(directed.size());
    for (const Directed& d : directed) {
        edges_[fill[d.from]++] = {d.to, d.disabled, glm::distance(positions_[d.from], positions_[d.to])};
    }

    // Comes after the node loop because a repeated ID may still move a node there.
    closest_ = ClosestNodeIndex(positions_);
    return leftOut;
}

int RoadGraph::indexOf(int nodeID) const {
    auto it = indexByID_.find(nodeID);
    return it == indexByID_.end() ? -1 : it->second;
}

// The pointer leads into the packed table, so adding or removing a connection can make it stale.
const RoadEdge* RoadGraph::findConnection(int fromID, int toID) const {
    int slot = edgeSlot(indexOf(fromID), indexOf(toID));
    return slot < 0 ? nullptr : &edges_[slot];
}

float RoadGraph::pathLength(int fromIndex, int toIndex) const {
    return glm::distance(positions_[fromIndex], positions_[toIndex]);
}

int RoadGraph::closestNodeID(glm::vec3 position) const {
    int index = closestNode(position);
    return index < 0 ? -1 : nodeIDs_[index];
}

bool RoadGraph::addConnection(int fromID, int toID, bool disabled) {
    int from = indexOf(fromID), to = indexOf(toID);
    if (from < 0 || to < 0) {
        return false;
    }
    if (int slot = edgeSlot(from, to); slot >= 0) {
        edges_[slot].disabled = disabled;
    } else {
        insertEdge(from, {static_cast<std::uint32_t>(to), disabled, pathLength(from, to)});
    }
    return true;
}

bool RoadGraph::updateConnection(int fromID, int toID, bool disabled) {
    int slot = edgeSlot(indexOf(fromID), indexOf(toID));
    if (slot >= 0) {
        edges_[slot].disabled = disabled;
    }
    return slot >= 0;
}

bool RoadGraph::disableConnection(int fromID, int toID) {
    return updateConnection(fromID, toID, true);
}

bool RoadGraph::enableConnection(int fromID, int toID) {
    return updateConnection(fromID, toID, false);
}

bool RoadGraph::removeConnection(int fromID, int toID) {
    int from = indexOf(fromID);
    int slot = edgeSlot(from, indexOf(toID));
    if (slot < 0) {
        return false;
    }
    edges_.erase(edges_.begin() + slot);
    // The node's own start stays and only later offsets drop: removing an edge of node 0 turns 0,
    // 2, 2, 3 into 0, 1, 1, 2.
    for (std::size_t i = from + 1; i < firstEdge_.size(); ++i) {
        --firstEdge_[i];
    }
    return true;
}

int RoadGraph::edgeSlot(int fromIndex, int toIndex) const {
    // Negative indices are accepted so that callers can pass the result of indexOf unchecked.
    if (fromIndex < 0 || toIndex < 0) {
        return -1;
    }
    for (std::uint32_t e = firstEdge_[fromIndex]; e < firstEdge_[fromIndex + 1]; ++e) {
        if (edges_[e].to == static_cast<std::uint32_t>(toIndex)) {
            return static_cast<int>(e);
        }
    }
    return -1;
}

// Rare (the game adds connections only while building), so the packed table simply shifts.
void RoadGraph::insertEdge(int fromIndex, RoadEdge edge) {
    // The edge becomes the last of its node's range. The offset must be read here, before the loop
    // shifts it.
    edges_.insert(edges_.begin() + firstEdge_[fromIndex + 1], edge);
    for (std::size_t i = fromIndex + 1; i < firstEdge_.size(); ++i) {
        ++firstEdge_[i];
    }
}

}  // namespace lintas
