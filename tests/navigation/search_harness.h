/*
 * Two adapters give the fast search and the plain one the same calls, so that a single templated
 * solve can run either and return answers that compare directly. A searcher is built from authored
 * data, begin runs the search to its first wait or its answer, and nextFrame carries it on under
 * the limit it is given. solve repeats this until answered turns true, noting the node expanded
 * last in each frame that expanded something. Edits go to the graph under search, so later
 * expansions meet them. begin has to come before nextFrame.
 */
#pragma once
// Drives either route search the same way a frame loop does: begin in one frame, resume once per
// frame until answered, with connection edits allowed between frames.

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "navigation/literal_path_search.h"
#include "navigation/path_search.h"
#include "navigation/road_graph.h"

namespace lintas::testing {

// The order of both lists matters: equally near nodes go to the earlier one, and the order of
// connections decides which of two equal ways enters the open set first.
struct GraphData {
    std::vector<RoadNode> nodes;
    std::vector<RoadConnection> connections;
};

using Route = std::optional<std::vector<glm::vec3>>;

class FastSearcher {
public:
    // The search is bound to the graph while it is still empty, and build fills it before begin
    // can run. Members are constructed in declaration order, so graph_ must stay declared ahead of
    // search_.
    explicit FastSearcher(const GraphData& data) : search_(graph_) { graph_.build(data.nodes, data.connections); }

    void begin(glm::vec3 origin, glm::vec3 target, int frameLimit) {
        search_.start(origin, target);
        // The first advance belongs to the starting frame, so a search that needs no wait is
        // already answered when begin returns.
        progress_ = search_.advance(frameLimit);
    }
    void nextFrame(int frameLimit) { progress_ = search_.advance(frameLimit); }
    bool answered() const { return progress_ == PathSearch::Progress::Finished; }
    int expansions() const { return search_.expansions(); }
    // The search works with indices, so the current one is turned into an ID to compare with the
    // plain search. Since -1 can also be a real node ID here, the result alone does not prove that
    // no node is current.
    int currentNodeID() const { return search_.currentNode() < 0 ? -1 : graph_.nodeID(search_.currentNode()); }
    Route answer() const {
        if (!search_.found()) {
            return std::nullopt;
        }
        std::vector<glm::vec3> points;
        for (const Waypoint& w : search_.route()) {
            points.push_back(w.position);
        }
        return points;
    }

    void add(int from, int to, bool disabled) { graph_.addConnection(from, to, disabled); }
    void update(int from, int to, bool disabled) { graph_.updateConnection(from, to, disabled); }
    void disable(int from, int to) { graph_.disableConnection(from, to); }
    void enable(int from, int to) { graph_.enableConnection(from, to); }
    void remove(int from, int to) { graph_.removeConnection(from, to); }

private:
    RoadGraph graph_;
    PathSearch search_;
    // Finished before the first begin, so answered() is true on a searcher that has not been
    // started.
    PathSearch::Progress progress_ = PathSearch::Progress::Finished;
};

class LiteralSearcher {
public:
    explicit LiteralSearcher(const GraphData& data) { graphway_.Build(data.nodes, data.connections); }

    void begin(glm::vec3 origin, glm::vec3 target, int frameLimit) {
        // Cleared before the job starts, because ProcessJob runs up to the first wait and can
        // deliver the answer before it returns.
        answered_ = false;
        answer_.reset();
        graphway_.pathfindFrameLimit = frameLimit;
        // The callback writes into this object, so the searcher must not move or go away while a
        // search is waiting.
        literal::GwJob job{origin, target, [this](std::optional<std::vector<literal::GwWaypoint>> path) {
                               answered_ = true;
                               if (path) {
                                   // Makes an empty list first, so that a delivered path stays
                                   // distinct from no route whatever its length.
                                   answer_.emplace();
                                   for (const literal::GwWaypoint& w : *path) {
                                       answer_->push_back(w.position);
                                   }
                               }
                           }};
        routine_.emplace(graphway_.ProcessJob(job));
    }
    void nextFrame(int frameLimit) {
        graphway_.pathfindFrameLimit = frameLimit;
        // Needs an earlier begin: the optional is dereferenced without a check.
        routine_->resume();
    }
    bool answered() const { return answered_; }
    int expansions() const { return static_cast<int>(graphway_.closedNodes.size()); }
    int currentNodeID() const { return graphway_.currentNodeID; }
    Route answer() const { return answer_; }

    // Both ends are checked so that an absent target is refused, as RoadGraph::addConnection does.
    // The other edits check only the node they start from and leave an unknown target to that
    // node.
    void add(int from, int to, bool disabled) {
        if (graphway_.HasNode(from) && graphway_.HasNode(to)) {
            graphway_.Node(from).AddConnection(to, disabled);
        }
    }
    void update(int from, int to, bool disabled) {
        if (graphway_.HasNode(from)) {
            graphway_.Node(from).UpdateConnection(to, disabled);
        }
    }
    void disable(int from, int to) {
        if (graphway_.HasNode(from)) {
            graphway_.Node(from).DisableConnection(to);
        }
    }
    void enable(int from, int to) {
        if (graphway_.HasNode(from)) {
            graphway_.Node(from).EnableConnection(to);
        }
    }
    void remove(int from, int to) {
        if (graphway_.HasNode(from)) {
            graphway_.Node(from).RemoveConnection(to);
        }
    }

private:
    literal::Graphway graphway_;
    std::optional<literal::FrameRoutine> routine_;
    bool answered_ = false;
    Route answer_;
};

struct Answer {
    Route route;
    int frames = 0;             // the frame the answer came in, the first being 1
    int expansions = 0;
    std::vector<int> expanded;  // the node expanded last in each frame: all of them with a limit of 1
};

// One search from begin to answer, calling betweenFrames(searcher, frame) before each resumption.
template <typename Searcher, typename Edit>
Answer solve(Searcher& searcher, glm::vec3 origin, glm::vec3 target, int frameLimit, Edit betweenFrames) {
    Answer a;
    searcher.begin(origin, target, frameLimit);
    a.frames = 1;
    for (int seen = 0;;) {
        // A frame can bring the answer without expanding anything, so an entry is added only when
        // the count has grown. With limit 1, a route of five expansions takes six frames but gives
        // five entries.
        if (searcher.expansions() > seen) {
            seen = searcher.expansions();
            a.expanded.push_back(searcher.currentNodeID());
        }
        // Tested before the edit callback, so no edit or resumption follows the answer.
        if (searcher.answered()) {
            break;
        }
        // The callback gets the number of the frame just finished, so its first call sees 1.
        betweenFrames(searcher, a.frames);
        searcher.nextFrame(frameLimit);
        ++a.frames;
    }
    a.expansions = searcher.expansions();
    a.route = searcher.answer();
    return a;
}

// With the default limit of 0 the search does not wait, so the answer comes in frame 1 and the
// empty callback is not called.
template <typename Searcher>
Answer solve(const GraphData& data, glm::vec3 origin, glm::vec3 target, int frameLimit = 0) {
    Searcher searcher(data);
    return solve(searcher, origin, target, frameLimit, [](Searcher&, int) {});
}

}  // namespace lintas::testing
