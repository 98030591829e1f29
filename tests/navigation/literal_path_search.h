/*
 * Finds routes over road nodes with an A* search that can pause between expansions. Build() must
 * come first; it turns authored roads into outgoing connections on each node. ProcessJob() snaps
 * both ends to their nearest nodes, expands the cheapest open node until the target is reached or
 * none is open, and reports through the callback, with TracePath() following the parents back.
 * Costs and parents sit in the nodes and the lists in the Graphway, so one Graphway can run only
 * one search at a time. The caller keeps the FrameRoutine, resumes it until done(), and may edit
 * connections between resumes.
 */
#pragma once
// The route search written the plain way, word for word as the game's rules state it: ordered lists
// for the open and closed nodes, linear scans to choose and to test membership, working values
// reset on every node, a routine that stops at frame boundaries. Slow on purpose: the equivalence
// tests and the bench hold the fast search to its answers.

#include <algorithm>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "navigation/road_graph.h"

namespace lintas::literal {

struct GwConnection {
    int connectedNodeID;
    bool disabled;
};

struct GwWaypoint {
    glm::vec3 position;
};

class GwNode {
public:
    int nodeID;
    glm::vec3 position;
    // The order matters: neighbours are opened in it, and that decides between equal costs.
    std::vector<GwConnection> connections;  // keyed by connectedNodeID, in insertion order
    float gCost = 0;
    float hCost = 0;
    // -1 marks the start of a route, so no node may have the ID -1.
    int parentNodeID = -1;

    GwNode(int id, glm::vec3 at) : nodeID(id), position(at) {}

    // A repeated connection keeps its first place and takes the latest disabled flag.
    void AddConnection(int connectedNodeID, bool disabled) {
        if (find(connectedNodeID)) {
            UpdateConnection(connectedNodeID, disabled);
        } else {
            connections.push_back({connectedNodeID, disabled});
        }
    }
    // Does nothing when the connection is absent, so a removed road comes back only through
    // AddConnection(), and then at the end of the list.
    void UpdateConnection(int connectedNodeID, bool isDisabled) {
        if (GwConnection* c = find(connectedNodeID)) {
            c->disabled = isDisabled;
        }
    }
    void DisableConnection(int connectedNodeID) {
        if (GwConnection* c = find(connectedNodeID)) {
            c->disabled = true;
        }
    }
    void EnableConnection(int connectedNodeID) {
        if (GwConnection* c = find(connectedNodeID)) {
            c->disabled = false;
        }
    }
    void RemoveConnection(int connectedNodeID) {
        std::erase_if(connections, [&](const GwConnection& c) { return c.connectedNodeID == connectedNodeID; });
    }
    void ResetPathfindingVars() {
        gCost = 0;
        hCost = 0;
        parentNodeID = -1;
    }
    float FCost() const { return gCost + hCost; }

private:
    // The pointer is good only until connections are added or removed.
    GwConnection* find(int connectedNodeID) {
        for (GwConnection& c : connections) {
            if (c.connectedNodeID == connectedNodeID) {
                return &c;
            }
        }
        return nullptr;
    }
};

using GwCallback = std::function<void(std::optional<std::vector<GwWaypoint>>)>;

struct GwJob {
    glm::vec3 origin;
    glm::vec3 targetPosition;
    GwCallback callback;
};

// A routine over frames: its first stretch runs when it is made, each resume runs the next one.
class FrameRoutine {
public:
    struct promise_type {
        FrameRoutine get_return_object() {
            return FrameRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The body starts running inside the call that makes the routine, without a first
        // resume().
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Stopping at the end keeps the coroutine frame alive, so done() can still be asked; the
        // destructor then frees it.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    explicit FrameRoutine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    // Emptying the source leaves one owner, so the frame is destroyed once.
    FrameRoutine(FrameRoutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    FrameRoutine(const FrameRoutine&) = delete;
    ~FrameRoutine() {
        if (handle_) {
            handle_.destroy();
        }
    }
    bool done() const { return handle_.done(); }
    // Only valid while done() is false.
    void resume() { handle_.resume(); }

private:
    std::coroutine_handle<promise_type> handle_;
};

inline std::suspend_always nextFrame() { return {}; }

class Graphway {
public:
    int pathfindFrameLimit = 250;
    std::vector<GwNode> nodes;  // the node table in insertion order; look nodes up with Node()
    std::optional<GwJob> activeJob;
    std::vector<int> openNodes;
    std::vector<int> closedNodes;
    int currentNodeID = -1;
    int nodeCounter = 0;

    // Nodes first, a later one with the same ID replacing the earlier in its place; then each
    // connection on its node(s). A connection naming an absent node is left out.
    void Build(std::span<const RoadNode> authoredNodes, std::span<const RoadConnection> authoredConnections) {
        for (const RoadNode& n : authoredNodes) {
            auto it = place_.find(n.nodeID);
            if (it == place_.end()) {
                place_[n.nodeID] = nodes.size();
                nodes.emplace_back(n.nodeID, n.position);
            } else {
                // The replacement has no connections yet and keeps the old place, so the order
                // that settles distance ties does not change.
                nodes[it->second] = GwNode(n.nodeID, n.position);
            }
        }
        for (const RoadConnection& c : authoredConnections) {
            // Both ends must exist even for a one-way road, because the search looks up the far
            // node with at(), which throws on an unknown ID.
            if (!HasNode(c.nodeIDA) || !HasNode(c.nodeIDB)) {
                continue;
            }
            if (c.type == ConnectionType::Bidirectional || c.type == ConnectionType::UnidirectionalAToB) {
                Node(c.nodeIDA).AddConnection(c.nodeIDB, c.disabled);
            }
            if (c.type == ConnectionType::Bidirectional || c.type == ConnectionType::UnidirectionalBToA) {
                Node(c.nodeIDB).AddConnection(c.nodeIDA, c.disabled);
            }
        }
    }

    bool HasNode(int id) const { return place_.count(id) > 0; }
    GwNode& Node(int id) { return nodes[place_.at(id)]; }

    int ClosestNodeID(glm::vec3 position) {
        const GwNode* closest = nullptr;
        float closestDistance = 0;
        for (const GwNode& node : nodes) {
            float distance = glm::distance(position, node.position);
            // Strictly less keeps the first of equally near nodes. The first node is taken without
            // comparing, so -1 comes back only for an empty table.
            if (!closest || distance < closestDistance) {
                closest = &node;
                closestDistance = distance;
            }
        }
        return closest ? closest->nodeID : -1;
    }

    float CalculatePathLength(int nodeIDFrom, int nodeIDTo) {
        return glm::distance(Node(nodeIDFrom).position, Node(nodeIDTo).position);
    }

    std::vector<GwWaypoint> TracePath(glm::vec3 targetPosition, int current) {
        // Built from the target backwards and then reversed. The target follows the last node as
        // its own waypoint: five nodes give six waypoints, and a route within one node gives two.
        std::vector<GwWaypoint> path{{targetPosition}};
        if (current != -1) {
            while (Node(current).parentNodeID != -1) {
                path.push_back({Node(current).position});
                current = Node(current).parentNodeID;
            }
            path.push_back({Node(current).position});
        }
        std::reverse(path.begin(), path.end());
        return path;
    }

    // The job is taken by value so that it lives in the coroutine frame and survives the pauses.
    FrameRoutine ProcessJob(GwJob job) {
        activeJob = job;
        int startNodeID = ClosestNodeID(job.origin);
        int targetNodeID = ClosestNodeID(job.targetPosition);
        if (startNodeID == -1 || targetNodeID == -1) {
            job.callback(std::nullopt);
            activeJob.reset();
            co_return;
        }
        // Without this the start node could keep a parent from an earlier search, and TracePath()
        // would run on past the start.
        for (GwNode& node : nodes) {
            node.ResetPathfindingVars();
        }
        bool pathFound = false;
        openNodes = {startNodeID};
        closedNodes = {};
        currentNodeID = -1;
        nodeCounter = 1;
        while (!openNodes.empty() && !pathFound) {
            currentNodeID = openNodes[0];
            for (int id : openNodes) {
                // Strictly less picks the node opened earliest among equals: costs 3, 2, 2 choose
                // the second entry. The erase below keeps the order of the rest for the same
                // reason.
                if (Node(id).FCost() < Node(currentNodeID).FCost()) {
                    currentNodeID = id;
                }
            }
            openNodes.erase(std::find(openNodes.begin(), openNodes.end(), currentNodeID));
            closedNodes.push_back(currentNodeID);
            if (currentNodeID == targetNodeID) {
                pathFound = true;
            } else {
                GwNode& current = Node(currentNodeID);
                for (const GwConnection& c : current.connections) {
                    // Closed nodes are never opened again. The current node is already closed, so
                    // a connection to itself is skipped too.
                    if (c.disabled || contains(closedNodes, c.connectedNodeID)) {
                        continue;
                    }
                    GwNode& far = Node(c.connectedNodeID);
                    float g = current.gCost + CalculatePathLength(currentNodeID, c.connectedNodeID);
                    float h = glm::distance(far.position, Node(targetNodeID).position);
                    if (contains(openNodes, c.connectedNodeID)) {
                        // An equal cost keeps the earlier parent. An improved node stays at its
                        // place in the open list.
                        if (far.FCost() > g + h) {
                            far.gCost = g;
                            far.hCost = h;
                            far.parentNodeID = currentNodeID;
                        }
                    } else {
                        far.gCost = g;
                        far.hCost = h;
                        far.parentNodeID = currentNodeID;
                        openNodes.push_back(c.connectedNodeID);
                    }
                }
            }
            // A limit of 0 never pauses, and the first test also prevents a division by zero. The
            // pause applies even to the expansion that reached the target: with limit 1, a search
            // within one node answers only after one resume.
            if (pathfindFrameLimit != 0 && nodeCounter % pathfindFrameLimit == 0) {
                // No reference into a connection list is in use here, so the caller may add or
                // remove roads during the pause.
                co_await nextFrame();
            }
            ++nodeCounter;
        }
        if (pathFound) {
            job.callback(TracePath(job.targetPosition, currentNodeID));
        } else {
            job.callback(std::nullopt);
        }
        // Cleared after the callback, which therefore still sees the job as active.
        activeJob.reset();
    }

private:
    static bool contains(const std::vector<int>& list, int id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    }

    // Places stay right because Build() only appends nodes or overwrites them where they are.
    std::unordered_map<int, std::size_t> place_;  // node ID to its place in `nodes`
};

}  // namespace lintas::literal
