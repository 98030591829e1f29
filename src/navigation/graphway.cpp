/*
 * Turns authored node and connection objects into a road graph and answers route requests on it
 * from a queue. Requests enter through FindPath or PathFind; onFrame starts ProcessJob when jobs
 * wait and none is being served, and that routine steps the shared search to its end and hands the
 * route to the asker's callback. A job stays at the front of the queue while it is served, so
 * activeJob_ decides which entries may still be replaced. One-way connections settle their
 * direction in onCreated, which has to come before buildGraph copies their types in onStarted.
 */
#include "navigation/graphway.h"

#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"

namespace lintas {

Ref<Graphway> Graphway::instance;

// ---------------------------------------------------------------- authoring components

void GraphwayNode::describe(Describe<GraphwayNode>& d) { d.field("nodeID", &GraphwayNode::nodeID).op("SetNodeID", &GraphwayNode::SetNodeID); }

void GraphwayConnection::SetConnectionData(int a, int b, GraphwayConnectionTypes type) {
    nodeIDA = a;
    nodeIDB = b;
    connectionType = type;
}

void GraphwayConnection::onCreated() {
    if (connectionType == GraphwayConnectionTypes::Bidirectional) return;
    gameManager = findWithTag("GameController");
    Component* controller = gameManager ? gameManager->getComponent("GameManager") : nullptr;
    // The traffic side is read by field name through reflection, so this code does not depend on
    // the controller's type.
    const FieldInfo* side = controller ? controller->type().field("lajurTraffic") : nullptr;
    if (!side) return;  // no driving scene controller: the authored (keep-left) direction stays
    if (side->get(controller).number() != 1) return;  // LajurKanan, keep right
    // Only the type flips and the IDs stay: an A-to-B road with IDs 3 and 7 then runs from 7 to 3.
    // Running this twice on one connection would turn it back.
    connectionType = connectionType == GraphwayConnectionTypes::UnidirectionalAToB ? GraphwayConnectionTypes::UnidirectionalBToA
                                                                                     : GraphwayConnectionTypes::UnidirectionalAToB;
}

void GraphwayConnection::describe(Describe<GraphwayConnection>& d) {
    d.field("nodeIDA", &GraphwayConnection::nodeIDA)
        .field("nodeIDB", &GraphwayConnection::nodeIDB)
        .field("disabled", &GraphwayConnection::disabled)
        .field("connectionType", &GraphwayConnection::connectionType)
        .field("gameManager", &GraphwayConnection::gameManager);
}

// ---------------------------------------------------------------- the graph's nodes

Vec3 GwNode::position() const {
    // Only the ID is held, so the index is looked up at each call; an ID the graph does not have
    // gives the zero vector.
    int i = owner_->graph_.indexOf(nodeID_);
    return i < 0 ? Vec3(0) : owner_->graph_.position(i);
}
// The graph answers false for an ID it does not know. These wrappers drop that result, so such a
// call changes nothing and reports nothing.
void GwNode::AddConnection(int to, bool disabled) { owner_->graph_.addConnection(nodeID_, to, disabled); }
void GwNode::UpdateConnection(int to, bool isDisabled) { owner_->graph_.updateConnection(nodeID_, to, isDisabled); }
void GwNode::DisableConnection(int to) { owner_->graph_.disableConnection(nodeID_, to); }
void GwNode::EnableConnection(int to) { owner_->graph_.enableConnection(nodeID_, to); }
void GwNode::RemoveConnection(int to) { owner_->graph_.removeConnection(nodeID_, to); }

// ---------------------------------------------------------------- the owner

void Graphway::onCreated() { instance = this; }

void Graphway::onDestroyed() {
    // Another Graphway may have taken the reference over in its own onCreated; destroying this one
    // must then leave it alone.
    if (instance.get() == this) instance = nullptr;
}

void Graphway::onStarted() { buildGraph(); }

// Deactivation stops the search routine; the job it served is served again from the start.
void Graphway::onDisabled() {
    // ProcessJob pops its job only after the search ends, so the interrupted one is still at the
    // front and a later onFrame starts it again. While the object is still active in the hierarchy
    // the flag stays, which keeps a second routine from starting.
    if (!object().activeInHierarchy()) activeJob_ = false;
}

void Graphway::buildGraph() {
    jobs_.clear();
    // The search refers to graph_ itself, so it sees what is built below. It is made before the
    // early returns because onFrame serves no job without it.
    search_.emplace(graph_);  // an empty graph answers every request with no path
    SceneObject* nodes = nullptr;
    SceneObject* connections = nullptr;
    // The first child of each name wins; later ones with the same name are ignored.
    for (const auto& child : object().children()) {
        if (!nodes && child->name() == "Nodes") nodes = child.get();
        if (!connections && child->name() == "Connections") connections = child.get();
    }
    if (!nodes) {
        log::error("Missing Graphway child object 'Nodes'.");
        return;
    }
    if (!connections) {
        log::error("Missing Graphway child object 'Connections'.");
        return;
    }
    std::vector<RoadNode> authoredNodes;
    for (const auto& child : nodes->children()) {
        auto* n = child->getComponent<GraphwayNode>();
        if (!n) {
            log::warning("Graphway node object '" + child->path() + "' has no GraphwayNode; left out");
            continue;
        }
        // Child order becomes table order, which settles ties between equally near nodes.
        authoredNodes.push_back({n->nodeID, child->transform().position()});
    }
    std::vector<RoadConnection> authoredConnections;
    for (const auto& child : connections->children()) {
        auto* c = child->getComponent<GraphwayConnection>();
        if (!c) {
            log::warning("Graphway connection object '" + child->path() + "' has no GraphwayConnection; left out");
            continue;
        }
        authoredConnections.push_back({c->nodeIDA, c->nodeIDB, c->connectionType, c->disabled});
    }
    // build returns places in authoredConnections, not IDs, which is why the list is indexed here
    // to name the connection.
    for (std::size_t left : graph_.build(authoredNodes, authoredConnections)) {
        const RoadConnection& c = authoredConnections[left];
        log::warning("Graphway connection " + std::to_string(c.nodeIDA) + " - " + std::to_string(c.nodeIDB) +
                     " names a node the graph does not have; left out");
    }
}

void Graphway::FindPath(Vec3 origin, Vec3 targetPosition, GwCallback callback, Handle owner) {
    if (Graphway* g = instance.get()) {
        g->PathFind(origin, targetPosition, std::move(callback), owner);
        return;
    }
    // The callback runs inside this call, so the caller must be ready for the answer before
    // FindPath returns.
    if (callback) callback(std::nullopt);
}

void Graphway::PathFind(Vec3 origin, Vec3 targetPosition, GwCallback callback, Handle owner) {
    // A caller asking every frame keeps one request waiting, its newest; the one being served
    // (the front while a search runs) is never replaced.
    if (owner) {
        // With a search running and jobs of owners A, B, A queued, a new request of A skips index
        // 0 and overwrites index 2, keeping that place in the queue. With no search running, index
        // 0 itself is overwritten.
        std::size_t firstWaiting = activeJob_ ? 1 : 0;
        for (std::size_t i = firstWaiting; i < jobs_.size(); ++i)
            if (jobs_[i].owner == owner) {
                jobs_[i] = {origin, targetPosition, std::move(callback), owner};
                return;
            }
    }
    // Requests without an owner always land here, so several of them can wait at once.
    jobs_.push_back({origin, targetPosition, std::move(callback), owner});
}

int Graphway::ClosestNodeID(Vec3 position) const { return graph_.closestNodeID(position); }

float Graphway::CalculatePathLength(int from, int to) const {
    // This is the straight-line distance between the two nodes, not the length of a route along
    // the roads. An unknown ID gives 0, the same as two nodes at one place.
    int a = graph_.indexOf(from), b = graph_.indexOf(to);
    return a < 0 || b < 0 ? 0.0f : graph_.pathLength(a, b);
}

std::optional<GwNode> Graphway::node(int nodeID) {
    if (graph_.indexOf(nodeID) < 0) return std::nullopt;
    // The returned node points back at this Graphway and must not outlive it.
    return GwNode(*this, nodeID);
}

void Graphway::onFrame() {
    // Jobs share search_, so the next one starts only once activeJob_ is cleared. At most one
    // starts a frame, however quickly its search ends.
    if (!jobs_.empty() && !activeJob_ && search_) startRoutine(ProcessJob());
    drawDebug();
}

Routine Graphway::ProcessJob() {
    activeJob_ = true;
    // A copy, because the queue's front is popped before the owner and callback are used.
    const GwJob job = jobs_.front();
    // The loop below spends up to pathfindFrameLimit expansions a frame. At 250, a search of 600
    // expansions waits after 250 and 500 and ends in its third frame.
    search_->start(job.origin, job.targetPosition);
    while (search_->advance(pathfindFrameLimit) == PathSearch::Progress::Waiting) co_await nextFrame();
    GwRoute answer;
    if (search_->found()) answer = search_->route();
    // The queue and the flag are settled before the callback runs, because the callback may itself
    // call PathFind. With the flag still set, PathFind would take the new front for a job being
    // served and not replace it.
    jobs_.pop_front();
    activeJob_ = false;
    // The asker may have gone while its search ran.
    bool ownerGone = job.owner && !HandleTable::get(job.owner);
    if (job.callback && !ownerGone) job.callback(answer);
}

void Graphway::drawDebug() const {
    RenderSystem* render = Engine::current().findSystem<RenderSystem>();
    if (!render || !render->showDebugLines) return;
    const Vec3 lift(0, 0.01f, 0);
    float r = nodeSize * 0.5f;
    for (int i = 0; i < graph_.nodeCount(); ++i) {
        Vec3 p = graph_.position(i) + lift;
        // A node: three crossed diameters of its sphere.
        render->addDebugLine(p - Vec3(r, 0, 0), p + Vec3(r, 0, 0), nodeColor);
        render->addDebugLine(p - Vec3(0, r, 0), p + Vec3(0, r, 0), nodeColor);
        render->addDebugLine(p - Vec3(0, 0, r), p + Vec3(0, 0, r), nodeColor);
        for (const RoadEdge& e : graph_.connections(i)) {
            if (e.disabled) continue;
            Vec3 q = graph_.position(static_cast<int>(e.to)) + lift;
            render->addDebugLine(p, q, nodeColor);
            // A two-way road is drawn from both ends and gets no arrowhead. A disabled connection
            // back also counts here, since findConnection returns it whatever its flag.
            if (graph_.findConnection(graph_.nodeID(static_cast<int>(e.to)), graph_.nodeID(i))) continue;
            // One way: an arrowhead at the middle.
            Vec3 dir = q - p;
            // Two nodes at the same place give no direction, and a zero vector cannot be
            // normalized.
            if (glm::dot(dir, dir) < 1e-12f) continue;
            dir = glm::normalize(dir);
            Vec3 mid = (p + q) * 0.5f;
            // The angles 210 and 150 lie 30 either side of straight back, so the two barbs, each r
            // long, trail behind the tip at the middle.
            render->addDebugLine(mid, mid + math::angleAxis(210, math::kUp) * dir * r, nodeColor);
            render->addDebugLine(mid, mid + math::angleAxis(150, math::kUp) * dir * r, nodeColor);
        }
    }
}

void Graphway::describe(Describe<Graphway>& d) {
    d.field("nodeColor", &Graphway::nodeColor)
        .field("nodeSize", &Graphway::nodeSize)
        .field("pathfindFrameLimit", &Graphway::pathfindFrameLimit);
}

}  // namespace lintas
