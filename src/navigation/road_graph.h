#pragma once
// The road graph as the path search reads it: nodes in table order (a dense index each), every
// node's outgoing connections packed side by side in the order they were added, and the query for
// the node nearest to a position. Built once from the authored nodes and connections; afterwards
// only connections change.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "navigation/closest_node_index.h"

namespace lintas {

// Which way an authored connection may be travelled (the values scene files store).
enum class ConnectionType { Bidirectional = 0, UnidirectionalAToB = 1, UnidirectionalBToA = 2 };

struct RoadNode {  // an authored node
    int nodeID = -1;
    glm::vec3 position{0.0f};
};

struct RoadConnection {  // an authored connection between two nodes
    int nodeIDA = -1;
    int nodeIDB = -1;
    ConnectionType type = ConnectionType::Bidirectional;
    bool disabled = false;
};

struct RoadEdge {                // one outgoing connection of a node, 8 bytes
    std::uint32_t to : 31;       // dense index of the node it leads to
    std::uint32_t disabled : 1;  // never travelled while set
    float length;                // straight-line distance between the two nodes
};

class RoadGraph {
public:
    // Nodes in order, a later node with the same ID replacing the earlier one in its place; then
    // connections in order, each adding or updating its directed connections. A connection naming
    // an ID that no node carries is left out; the result lists the positions of those left out.
    std::vector<std::size_t> build(std::span<const RoadNode> nodes, std::span<const RoadConnection> connections);

    int nodeCount() const { return static_cast<int>(nodeIDs_.size()); }
    int indexOf(int nodeID) const;                          // dense index of the ID; -1 when absent
    int nodeID(int index) const { return nodeIDs_[index]; }
    glm::vec3 position(int index) const { return positions_[index]; }
    std::span<const RoadEdge> connections(int index) const {  // outgoing, in the order added
        return {edges_.data() + firstEdge_[index], edges_.data() + firstEdge_[index + 1]};
    }
    const RoadEdge* findConnection(int fromID, int toID) const;  // none when either is absent
    float pathLength(int fromIndex, int toIndex) const;     // straight-line distance of two nodes

    int closestNode(glm::vec3 position) const { return closest_.closest(position); }  // -1: empty
    int closestNodeID(glm::vec3 position) const;             // ID of closestNode; -1 when empty

    // Editing by node IDs, seen by the next expansion of a search in progress. Each returns
    // whether the graph changed; towards a node with no connection from `fromID` nothing happens.
    bool addConnection(int fromID, int toID, bool disabled);     // adds, or updates an existing one
    bool updateConnection(int fromID, int toID, bool disabled);  // sets `disabled` of an existing one
    bool disableConnection(int fromID, int toID);
    bool enableConnection(int fromID, int toID);
    bool removeConnection(int fromID, int toID);                 // a later add goes to the end

private:
    int edgeSlot(int fromIndex, int toIndex) const;  // place in edges_; -1 when absent
    void insertEdge(int fromIndex, RoadEdge edge);

    std::vector<int> nodeIDs_;                 // by dense index
    std::vector<glm::vec3> positions_;         // by dense index
    std::unordered_map<int, int> indexByID_;
    std::vector<std::uint32_t> firstEdge_;     // node i's edges are edges_[firstEdge_[i], firstEdge_[i+1])
    std::vector<RoadEdge> edges_;
    ClosestNodeIndex closest_;
};

}  // namespace lintas
