#pragma once
// The road graph in the driving scene: authored as node and connection objects under one owner's
// "Nodes" and "Connections" children, turned into a RoadGraph when the owner starts, and asked for
// routes through a queue of jobs served one at a time by a search spread over frames.

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "navigation/path_search.h"
#include "navigation/road_graph.h"
#include "platform/reflect/describe.h"
#include "platform/scene/component.h"

namespace lintas {

using GraphwayConnectionTypes = ConnectionType;
using GwWaypoint = Waypoint;
// An answer: the route's waypoints, or none when there is no path.
using GwRoute = std::optional<std::vector<GwWaypoint>>;
using GwCallback = std::function<void(const GwRoute&)>;

// One node object of the graph; its position is its object's.
class GraphwayNode : public Component {
public:
    int nodeID = -1;
    void SetNodeID(int id) { nodeID = id; }
    static void describe(Describe<GraphwayNode>& d);
};

// One connection object between two nodes.
class GraphwayConnection : public Component {
public:
    int nodeIDA = -1;
    int nodeIDB = -1;
    bool disabled = false;
    GraphwayConnectionTypes connectionType = GraphwayConnectionTypes::Bidirectional;
    Ref<SceneObject> gameManager;  // the object tagged "GameController", for one-way roads

    void SetConnectionData(int a, int b, GraphwayConnectionTypes type);
    // One-way roads are authored for keep-left traffic; keep-right turns them round.
    void onCreated() override;
    static void describe(Describe<GraphwayConnection>& d);
};

// A queued route request.
struct GwJob {
    Vec3 origin;
    Vec3 targetPosition;
    GwCallback callback;
    Handle owner;  // who asked: a newer request of the same owner replaces its waiting one
};

class Graphway;

// A node of the built graph, for closing and opening roads while the game runs. A change is seen by
// the next expansion of a search in progress.
class GwNode {
public:
    int nodeID() const { return nodeID_; }
    Vec3 position() const;
    void AddConnection(int connectedNodeID, bool disabled);
    void UpdateConnection(int connectedNodeID, bool isDisabled);
    void DisableConnection(int connectedNodeID);
    void EnableConnection(int connectedNodeID);
    void RemoveConnection(int connectedNodeID);

private:
    friend class Graphway;
    GwNode(Graphway& owner, int id) : owner_(&owner), nodeID_(id) {}
    Graphway* owner_;
    int nodeID_;
};

class Graphway : public Component {
public:
    static Ref<Graphway> instance;  // the scene's road graph

    Color nodeColor{13 / 255.0f, 156 / 255.0f, 236 / 255.0f, 1.0f};
    float nodeSize = 15;
    int pathfindFrameLimit = 250;   // expansions a frame; 0: a search never waits

    // Queues a request on the scene's graph; the answer comes through callback, once, in this
    // frame or a later one. Without a graph the answer is no path, at once.
    static void FindPath(Vec3 origin, Vec3 targetPosition, GwCallback callback, Handle owner = {});
    void PathFind(Vec3 origin, Vec3 targetPosition, GwCallback callback, Handle owner = {});

    int ClosestNodeID(Vec3 position) const;                  // -1 when the graph is empty
    float CalculatePathLength(int nodeIDFrom, int nodeIDTo) const;
    std::optional<GwNode> node(int nodeID);                  // none for an unknown ID
    const RoadGraph& graph() const { return graph_; }
    const std::deque<GwJob>& jobs() const { return jobs_; }
    bool hasActiveJob() const { return activeJob_; }

    void onCreated() override;
    void onStarted() override;
    void onFrame() override;
    void onDisabled() override;
    void onDestroyed() override;
    static void describe(Describe<Graphway>& d);

private:
    friend class GwNode;
    Routine ProcessJob();
    void buildGraph();
    void drawDebug() const;

    RoadGraph graph_;
    std::optional<PathSearch> search_;
    std::deque<GwJob> jobs_;
    bool activeJob_ = false;
};

}  // namespace lintas
