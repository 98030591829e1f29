// Route search speed: our search against the plain list-based search it must agree with, and
// against the Boost Graph Library's A* on a compressed sparse row copy of the same graph with the
// same heuristic (straight-line distance to the target node).
//
// Graphs: a street grid with jittered corners, some streets missing, some one-way, some closed.
// Searches run between random positions; before timing, every search must find a path of the same
// cost in each program (or no path in each). The GPS case searches corner to corner at 250
// expansions a frame: ours carries on frame to frame, Boost's has to start again every frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <glm/geometric.hpp>

#include "../tests/navigation/literal_path_search.h"
#include "navigation/path_search.h"
#include "navigation/road_graph.h"

namespace {

using namespace lintas;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Nodes lie row by row, so the node at (x, z) has index z * columns + x; connections name nodes by
// nodeID, which is a different number from the index.
struct Streets {
    std::vector<RoadNode> nodes;
    std::vector<RoadConnection> connections;
    int columns = 0, rows = 0;
};

// Builds at least wantedNodes nodes by rounding both sides up: for 2000, columns is ceil(44.7) =
// 45 and rows is (2000 + 44) / 45 = 45, giving 2025 nodes. All randomness comes from the one
// seeded generator, so the order of the draws is part of what fixes the graph.
Streets makeStreets(int wantedNodes, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-15, 15);
    std::bernoulli_distribution missing(0.08), oneWay(0.10), closed(0.03), flip(0.5);
    Streets s;
    s.columns = static_cast<int>(std::ceil(std::sqrt(wantedNodes)));
    s.rows = (wantedNodes + s.columns - 1) / s.columns;
    for (int z = 0; z < s.rows; ++z) {
        for (int x = 0; x < s.columns; ++x) {
            int id = z * s.columns + x;
            // IDs are kept apart from indices (index 0 gets 11, index 1 gets 14), so taking one
            // for the other shows up. Corners stand 100 apart and shift by at most 15, so
            // neighbours along a row stay at least 70 apart in x and keep their order; heights
            // vary by 3 at most.
            s.nodes.push_back({id * 3 + 11, glm::vec3(x * 100 + jitter(rng), jitter(rng) * 0.2f, z * 100 + jitter(rng))});
        }
    }
    // Takes node indices, not IDs. A missing street returns before the other draws, so changing
    // that chance also changes the type and closure of the streets that follow.
    auto street = [&](int a, int b) {
        if (missing(rng)) {
            return;
        }
        ConnectionType type = ConnectionType::Bidirectional;
        if (oneWay(rng)) {
            type = flip(rng) ? ConnectionType::UnidirectionalAToB : ConnectionType::UnidirectionalBToA;
        }
        // A closed street still goes into the list, with its flag set, so each search has to leave
        // it out by itself or be given a graph without it.
        s.connections.push_back({s.nodes[a].nodeID, s.nodes[b].nodeID, type, closed(rng)});
    };
    for (int z = 0; z < s.rows; ++z) {
        for (int x = 0; x < s.columns; ++x) {
            int i = z * s.columns + x;
            // Each node links only to the next in its row and the next in its column, so a
            // neighbouring pair is considered once and never gets two streets. The bounds keep the
            // last column and row from reaching past the grid.
            if (x + 1 < s.columns) {
                street(i, i + 1);
            }
            if (z + 1 < s.rows) {
                street(i, i + s.columns);
            }
        }
    }
    return s;
}

// ---- The Boost side -------------------------------------------------------------------------------

struct Length {
    // A bundled edge property: boost::get(&Length::length, bg) turns this member into the weight
    // map that both Boost searches read.
    float length;
};
using BoostGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Length,
                                                      boost::no_property, std::uint32_t, std::uint32_t>;
using Vertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

// Keeps the road graph's node indices as vertex numbers, so a Vertex can be handed straight to
// RoadGraph::position. Disabled edges are dropped here, since Boost's search has no notion of a
// closed street.
BoostGraph boostCopy(const RoadGraph& g) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    std::vector<Length> lengths;
    for (int i = 0; i < g.nodeCount(); ++i) {
        for (const RoadEdge& e : g.connections(i)) {
            if (!e.disabled) {
                edges.emplace_back(i, e.to);
                lengths.push_back({e.length});
            }
        }
    }
    // edges_are_sorted requires the edges in order of their source vertex, which the outer loop
    // over i gives. Entry k of lengths belongs to entry k of edges, so the two must be filled
    // together.
    return BoostGraph(boost::edges_are_sorted, edges.begin(), edges.end(), lengths.begin(), g.nodeCount());
}

// A* finds the cheapest path only if this never exceeds the remaining road length. It holds
// because an edge is as long as the straight line between its nodes, which measure() confirms by
// adding up the routes.
class StraightLine : public boost::astar_heuristic<BoostGraph, float> {
public:
    StraightLine(const RoadGraph& g, Vertex goal) : graph_(&g), goal_(g.position(goal)) {}
    float operator()(Vertex v) const { return glm::distance(graph_->position(v), goal_); }

private:
    // Boost takes the heuristic by value, so it holds a pointer that is cheap to copy; the graph
    // has to outlive the search.
    const RoadGraph* graph_;
    glm::vec3 goal_;
};

// Carries no data: throwing it is how a visitor leaves Boost's search early, and catching it means
// the goal was reached.
struct ReachedGoal {};

// Stops at the goal the way Boost's own examples do; remembers what it touched.
class GoalVisitor : public boost::default_astar_visitor {
public:
    // Either pointer may be null to switch that record off. Boost copies visitors by value, so
    // results have to go out through pointers; counts kept in the visitor itself would be lost
    // with the copy.
    GoalVisitor(Vertex goal, std::vector<Vertex>* touched, long* examined)
        : goal_(goal), touched_(touched), examined_(examined) {}
    void discover_vertex(Vertex v, const BoostGraph&) const {
        if (touched_) {
            touched_->push_back(v);
        }
    }
    // Runs when a vertex leaves the queue. The goal's distance is final only then, not when it is
    // first discovered, so this is where the search stops. The count goes up before the throw and
    // so includes the goal.
    void examine_vertex(Vertex v, const BoostGraph&) const {
        if (examined_) {
            ++*examined_;
        }
        if (v == goal_) {
            throw ReachedGoal{};
        }
    }

private:
    Vertex goal_;
    std::vector<Vertex>* touched_;
    long* examined_;
};

// The cost runs from start node to goal node, without the last leg to the target, though route
// does end with the target. Without a path the cost is 0 and the route empty.
struct BoostAnswer {
    bool found;
    float cost;
    std::vector<glm::vec3> route;
};

// Call it only once the goal has been reached: the predecessors are followed until they meet
// start, and would not get there otherwise. With start equal to goal the route is that one node
// and then the target.
std::vector<glm::vec3> boostRoute(const RoadGraph& g, const std::vector<Vertex>& pred, Vertex start, Vertex goal,
                                  glm::vec3 target) {
    std::vector<glm::vec3> route;
    for (Vertex v = goal;; v = pred[v]) {
        route.push_back(g.position(v));
        if (v == start) {
            break;
        }
    }
    std::reverse(route.begin(), route.end());
    route.push_back(target);
    return route;
}

// astar_search as callers usually write it: fresh maps every search.
BoostAnswer boostSearch(const BoostGraph& bg, const RoadGraph& g, Vertex start, Vertex goal, glm::vec3 target,
                        long* examined = nullptr) {
    // Allocating and filling maps for the whole graph costs time in proportion to its nodes,
    // however short the route; BoostKeptMaps avoids this. They are declared outside the try so
    // that the handler can still read them.
    std::vector<Vertex> pred(g.nodeCount());
    std::vector<float> dist(g.nodeCount());
    try {
        boost::astar_search(bg, start, StraightLine(g, goal),
                            boost::predecessor_map(pred.data())
                                .distance_map(dist.data())
                                .weight_map(boost::get(&Length::length, bg))
                                .visitor(GoalVisitor(goal, nullptr, examined)));
    } catch (ReachedGoal) {
        return {true, dist[goal], boostRoute(g, pred, start, goal, target)};
    }
    // A normal return means the queue ran dry without the goal ever being examined.
    return {false, 0, {}};
}

// astar_search_no_init with maps kept between searches; only what a search touched is reset.
class BoostKeptMaps {
public:
    // Between searches every cost and distance is inf() and every colour white; search() relies on
    // this and restores it. Predecessors need no reset, as a route only passes through vertices
    // the current search has written. Both graphs are held by reference and must outlive this
    // object.
    BoostKeptMaps(const BoostGraph& bg, const RoadGraph& g)
        : bg_(bg), g_(g), pred_(g.nodeCount()), cost_(g.nodeCount(), inf()), dist_(g.nodeCount(), inf()),
          color_(g.nodeCount(), boost::white_color) {}

    BoostAnswer search(Vertex start, Vertex goal, glm::vec3 target, long* examined = nullptr) {
        StraightLine h(g_, goal);
        // The no_init form sets up nothing, not even the start, so its predecessor, distance and
        // estimated total are written here first.
        pred_[start] = start;
        dist_[start] = 0;
        cost_[start] = h(start);
        touched_.clear();
        touched_.push_back(start);
        BoostAnswer answer{false, 0, {}};
        try {
            // These arguments go by position: predecessors, estimated totals, distances, weights,
            // colours, indices, then comparison, addition, infinity and zero. Cost and distance
            // maps have the same type, so swapping them would still compile. closed_plus keeps
            // inf() plus a length at inf() instead of letting it grow.
            boost::astar_search_no_init(bg_, start, h, GoalVisitor(goal, &touched_, examined), pred_.data(),
                                        cost_.data(), dist_.data(), boost::get(&Length::length, bg_),
                                        color_.data(), boost::get(boost::vertex_index, bg_), std::less<float>(),
                                        boost::closed_plus<float>(inf()), inf(), 0.0f);
        } catch (ReachedGoal) {
            answer = {true, dist_[goal], boostRoute(g_, pred_, start, goal, target)};
        }
        // Runs whether or not a path was found, and only after the answer has copied the goal's
        // distance out. A vertex left coloured would look already visited to the next search.
        // Resetting one twice does no harm.
        for (Vertex v : touched_) {
            cost_[v] = inf();
            dist_[v] = inf();
            color_[v] = boost::white_color;
        }
        return answer;
    }

private:
    static float inf() { return std::numeric_limits<float>::max(); }

    const BoostGraph& bg_;
    const RoadGraph& g_;
    std::vector<Vertex> pred_;
    std::vector<float> cost_, dist_;
    std::vector<boost::default_color_type> color_;
    std::vector<Vertex> touched_;
};

// ---- Measuring -----------------------------------------------------------------------------------

struct Pair {
    // Our search is given the raw positions, Boost's the nodes closest to them, looked up in
    // advance and so outside Boost's timings.
    glm::vec3 origin, target;
    Vertex start, goal;
};

// Leaves out the last leg, to match Boost's distance at the goal node: for A, B, C, target it adds
// AB and BC. Writing i + 1 < size() rather than i < size() - 1 keeps an empty route from wrapping
// around; fewer than three points cost 0.
float routeCost(const std::vector<glm::vec3>& route) {
    float cost = 0;
    for (std::size_t i = 1; i + 1 < route.size(); ++i) {
        cost += glm::distance(route[i - 1], route[i]);
    }
    return cost;
}

// The tolerance is relative, with a floor for small costs: around 2000 it allows 0.02, below 1 it
// allows 0.00001. Float sums taken in a different order seldom match exactly.
bool sameCost(float a, float b) { return std::abs(a - b) <= 1e-5f * std::max(1.0f, std::max(a, b)); }

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "path_bench: %s\n", what.c_str());
    std::exit(1);
}

// Seconds per run of `once` over every pair: the best of a few rounds, each long enough to time.
double secondsPerRound(const std::function<void()>& once, double minimum = 0.15, int rounds = 3) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        int runs = 0;
        Clock::time_point t = Clock::now();
        double elapsed;
        // The body runs at least once, so a minimum of 0 gives exactly one run. With 0.15 s and a
        // 40 ms body it stops after the fourth run, at 0.16 s, and the round counts as 0.04 s.
        do {
            once();
            ++runs;
            elapsed = secondsSince(t);
        } while (elapsed < minimum);
        best = std::min(best, elapsed / runs);
    }
    return best;
}

// Writes to a volatile must happen, so the compiler can't drop a timed search whose result nobody
// else reads.
volatile float sink;

struct Row {
    int nodes;
    double oursTime, boostTime, keptTime;  // seconds per search
    double literalTime;                    // seconds per search on the literal's pairs; 0: not run
    double literalRatio;                   // literal time / ours on the literal's pairs
    double oursRate, keptRate;             // nodes expanded per microsecond
    int gpsFrames;                         // frames ours takes across the map at 250 a frame
    double gpsFrame, gpsRestart;           // seconds a frame: ours resumed, Boost started again
};

// Checks agreement first, then times the same pairs, then runs the GPS case. literalPairs must not
// exceed pairCount, because the plain search uses the first literalPairs entries of pairs; 0 skips
// it.
Row measure(int wantedNodes, int pairCount, int literalPairs, unsigned seed) {
    Streets streets = makeStreets(wantedNodes, seed);
    RoadGraph graph;
    graph.build(streets.nodes, streets.connections);
    BoostGraph bg = boostCopy(graph);
    PathSearch search(graph);
    BoostKeptMaps kept(bg, graph);

    std::mt19937 rng(seed + 1);
    std::uniform_int_distribution<int> anyNode(0, graph.nodeCount() - 1);
    std::uniform_real_distribution<float> offset(-30, 30);
    std::vector<Pair> pairs;
    for (int i = 0; i < pairCount; ++i) {
        glm::vec3 o = graph.position(anyNode(rng)) + glm::vec3(offset(rng), 0, offset(rng));
        glm::vec3 t = graph.position(anyNode(rng)) + glm::vec3(offset(rng), 0, offset(rng));
        // The nodes are looked up again because a point shifted by up to 30 on both axes can end
        // up nearer to a neighbour than to the node it was drawn from.
        pairs.push_back({o, t, static_cast<Vertex>(graph.closestNode(o)), static_cast<Vertex>(graph.closestNode(t))});
    }

    // Every program must agree before anything is timed.
    long oursExpanded = 0, keptExamined = 0;
    int found = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        auto ours = search.find(p.origin, p.target);
        oursExpanded += search.expansions();
        BoostAnswer fresh = boostSearch(bg, graph, p.start, p.goal, p.target);
        BoostAnswer again = kept.search(p.start, p.goal, p.target, &keptExamined);
        if (ours.has_value() != fresh.found || fresh.found != again.found) {
            fail("searches disagree on whether a path exists (pair " + std::to_string(i) + ")");
        }
        if (ours) {
            ++found;
            std::vector<glm::vec3> points;
            for (const Waypoint& w : *ours) {
                points.push_back(w.position);
            }
            // Only costs are compared, as two equally short routes may differ in their nodes. The
            // last test adds up Boost's own route, which ties its edge lengths to the node
            // positions that routeCost measures.
            if (!sameCost(routeCost(points), fresh.cost) || !sameCost(fresh.cost, again.cost) ||
                !sameCost(routeCost(fresh.route), fresh.cost)) {
                fail("path costs differ (pair " + std::to_string(i) + ")");
            }
        }
    }
    if (literalPairs > 0) {
        literal::Graphway plain;
        plain.Build(streets.nodes, streets.connections);
        plain.pathfindFrameLimit = 0;
        for (int i = 0; i < literalPairs; ++i) {
            std::optional<std::vector<literal::GwWaypoint>> answer;
            // The answer is read as soon as ProcessJob returns, so the callback has to run inside
            // the call.
            plain.ProcessJob({pairs[i].origin, pairs[i].target, [&](auto a) { answer = std::move(a); }});
            auto ours = search.find(pairs[i].origin, pairs[i].target);
            bool same = answer.has_value() == ours.has_value();
            // Stricter than the check against Boost: positions must match exactly, point by point,
            // so both searches have to settle ties alike. The size test below catches a plain
            // route that merely continues beyond ours.
            for (std::size_t k = 0; same && ours && k < ours->size(); ++k) {
                same = k < answer->size() && answer->at(k).position == ours->at(k).position;
            }
            if (!same || (ours && answer->size() != ours->size())) {
                fail("our search and the plain one disagree (pair " + std::to_string(i) + ")");
            }
        }
    }

    // Zeroed so that literalTime stays 0 when the plain search is skipped, which main() takes as
    // "not run".
    Row row{};
    row.nodes = graph.nodeCount();
    const double n = static_cast<double>(pairs.size());
    // secondsPerRound times the whole list of pairs, so dividing by n gives seconds per search.
    row.oursTime = secondsPerRound([&] {
        for (const Pair& p : pairs) {
            auto r = search.find(p.origin, p.target);
            sink = r ? r->back().position.x : 0;
        }
    }) / n;
    row.boostTime = secondsPerRound([&] {
        for (const Pair& p : pairs) {
            sink = boostSearch(bg, graph, p.start, p.goal, p.target).cost;
        }
    }) / n;
    row.keptTime = secondsPerRound([&] {
        for (const Pair& p : pairs) {
            sink = kept.search(p.start, p.goal, p.target).cost;
        }
    }) / n;
    // Mean expansions per search over microseconds per search: 500 expansions in 25 us give 20.
    // The counts come from the agreement pass, which ran these same pairs.
    row.oursRate = oursExpanded / n / (row.oursTime * 1e6);
    row.keptRate = keptExamined / n / (row.keptTime * 1e6);

    if (literalPairs > 0) {
        literal::Graphway plain;
        plain.Build(streets.nodes, streets.connections);
        plain.pathfindFrameLimit = 0;
        std::vector<Pair> few(pairs.begin(), pairs.begin() + literalPairs);
        // Rounds of the two side by side, so that both meet the machine in the same state.
        double literalTime = 1e30, oursOnFew = 1e30;
        for (int round = 0; round < 3; ++round) {
            // A minimum of 0 and one round run the slow plain search once over its pairs per outer
            // round, while ours repeats until it has filled its 0.15 s.
            literalTime = std::min(literalTime, secondsPerRound(
                                                    [&] {
                                                        for (const Pair& p : few) {
                                                            plain.ProcessJob({p.origin, p.target, [](auto a) {
                                                                                  sink = a ? a->back().position.x : 0;
                                                                              }});
                                                        }
                                                    },
                                                    0.0, 1));
            oursOnFew = std::min(oursOnFew, secondsPerRound(
                                                [&] {
                                                    for (const Pair& p : few) {
                                                        auto r = search.find(p.origin, p.target);
                                                        sink = r ? r->back().position.x : 0;
                                                    }
                                                },
                                                0.15, 2));
        }
        row.literalTime = literalTime / few.size();
        // Both times cover the same few pairs, so their ratio needs no division by the count.
        row.literalRatio = literalTime / oursOnFew;
    }

    std::printf("%8d nodes %8zu connections  %5zu searches (%d with a path)\n", graph.nodeCount(),
                streets.connections.size(), pairs.size(), found);
    std::printf("    ours              %10.0f searches/s  %8.1f us/search  %6.1f nodes expanded/us\n",
                1 / row.oursTime, row.oursTime * 1e6, row.oursRate);
    if (literalPairs > 0) {
        std::printf("    plain lists       %10.0f searches/s  %8.1f us/search  (on %d of the pairs: %.1fx our time)\n",
                    1 / row.literalTime, row.literalTime * 1e6, literalPairs, row.literalRatio);
    }
    std::printf("    boost astar_search%10.0f searches/s  %8.1f us/search  ours/boost time %.2f\n",
                1 / row.boostTime, row.boostTime * 1e6, row.oursTime / row.boostTime);
    std::printf("    boost no_init kept%10.0f searches/s  %8.1f us/search  %6.1f nodes expanded/us  ours/boost time %.2f\n",
                1 / row.keptTime, row.keptTime * 1e6, row.keptRate, row.oursTime / row.keptTime);

    // The GPS: corner to corner, 250 expansions a frame.
    glm::vec3 from = graph.position(0), to = graph.position(graph.nodeCount() - 1);
    const int limit = 250;
    double slowestFrame = 0, routeTime = 1e30;
    int frames = 0;
    for (int round = 0; round < 3; ++round) {
        Clock::time_point all = Clock::now();
        // start() is timed within the whole route but not within any single frame.
        search.start(from, to);
        frames = 0;
        for (bool more = true; more;) {
            Clock::time_point t = Clock::now();
            more = search.advance(limit) == PathSearch::Progress::Waiting;
            // The slowest frame is the worst over all three rounds, whereas routeTime keeps the
            // best round, so the two figures need not come from the same run.
            slowestFrame = std::max(slowestFrame, secondsSince(t));
            ++frames;
        }
        routeTime = std::min(routeTime, secondsSince(all));
    }
    // Missing, one-way and closed streets can cut the corners off from each other, and the times
    // of a failed search would mean nothing here.
    if (!search.found()) {
        fail("the GPS route across the map was not found");
    }
    Vertex start = graph.closestNode(from), goal = graph.closestNode(to);
    double restart = secondsPerRound([&] { sink = kept.search(start, goal, to).cost; });
    std::printf("    GPS corner to corner: ours %d frames of %d expansions, %.1f us a frame (slowest %.1f us), "
                "%.0f us in all;\n"
                "        boost starting again each frame: %.1f us a frame (%.0fx ours a frame)\n",
                frames, limit, routeTime / frames * 1e6, slowestFrame * 1e6, routeTime * 1e6, restart * 1e6,
                restart / (routeTime / frames));
    if (literalPairs > 0) {
        literal::Graphway plain;
        plain.Build(streets.nodes, streets.connections);
        plain.pathfindFrameLimit = 0;
        Clock::time_point t = Clock::now();
        plain.ProcessJob({from, to, [](auto a) { sink = a ? a->back().position.x : 0; }});
        double whole = secondsSince(t);
        std::printf("        the plain search across the map: %.0f us (%.0fx our whole route)\n", whole * 1e6,
                    whole / routeTime);
    }
    std::printf("\n");
    row.gpsFrames = frames;
    row.gpsFrame = routeTime / frames;
    row.gpsRestart = restart;
    return row;
}

}  // namespace

int main() {
    Clock::time_point t = Clock::now();
    Row small = measure(2000, 2000, 2000, 1);
    Row middle = measure(20000, 400, 400, 2);
    // No pairs for the plain search at this size, so its columns show "-" in the table.
    Row large = measure(200000, 80, 0, 3);
    std::printf("%8s %10s %10s %10s %10s %10s %9s %9s %8s %8s %7s %9s %9s\n", "nodes", "ours/s", "plain/s",
                "astar/s", "no_init/s", "plain/ours", "ours/ast", "ours/noi", "exp/us", "noi e/us", "gps fr",
                "gps us/fr", "boost us");
    for (const Row* r : {&small, &middle, &large}) {
        char plain[16] = "-", ratio[16] = "-";
        if (r->literalTime > 0) {
            std::snprintf(plain, sizeof plain, "%.0f", 1 / r->literalTime);
            std::snprintf(ratio, sizeof ratio, "%.1f", r->literalRatio);
        }
        std::printf("%8d %10.0f %10s %10.0f %10.0f %10s %9.2f %9.2f %8.1f %8.1f %7d %9.1f %9.0f\n", r->nodes,
                    1 / r->oursTime, plain, 1 / r->boostTime, 1 / r->keptTime, ratio, r->oursTime / r->boostTime,
                    r->oursTime / r->keptTime, r->oursRate, r->keptRate, r->gpsFrames, r->gpsFrame * 1e6,
                    r->gpsRestart * 1e6);
    }
    std::printf("(plain/ours: the plain search's time over ours; ours/ast, ours/noi: our time over Boost's "
                "astar_search and astar_search_no_init; gps: frames corner to corner at 250 expansions, our "
                "time a frame, Boost's whole search that each frame needs)\n");
    std::printf("whole bench %.0f s\n", secondsSince(t));
    // Needs the middle run to include the plain search; with no literal pairs the ratio would stay
    // 0.
    std::printf("goal: path_vs_literal_20k = %.1f (want >= 50)\n", middle.literalRatio);
    // Against the faster of Boost's two ways.
    auto vsBoost = [](const Row& r) { return r.oursTime / std::min(r.boostTime, r.keptTime); };
    // Below 1 means ours is faster: 30 us against Boost's 60 and 40 gives 30 / 40 = 0.75.
    std::printf("goal: path_time_vs_boost_2k = %.2f (want <= 1.0)\n", vsBoost(small));
    std::printf("goal: path_time_vs_boost_20k = %.2f (want <= 1.0)\n", vsBoost(middle));
    std::printf("goal: path_time_vs_boost_200k = %.2f (want <= 1.0)\n", vsBoost(large));
    return 0;
}
