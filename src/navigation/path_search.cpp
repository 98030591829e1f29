#include "navigation/path_search.h"

#include <algorithm>
#include <bit>

#include <glm/geometric.hpp>

namespace lintas {

namespace {

// Costs are sums of distances, never negative, and the bits of a non-negative float sort as the
// float does; so one integer compare orders by (cost, entering order).
std::uint64_t heapKey(float cost, std::uint32_t order) {
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(cost)) << 32) | order;
}

}  // namespace

PathSearch::PathSearch(const RoadGraph& graph) : graph_(graph) {}

void PathSearch::start(glm::vec3 origin, glm::vec3 targetPosition) {
    targetPosition_ = targetPosition;
    start_ = graph_.closestNode(origin);
    target_ = graph_.closestNode(targetPosition);
    current_ = -1;
    expansions_ = 0;
    waits_ = 0;
    found_ = false;
    finished_ = false;
    heap_.clear();
    nodeByOrder_.clear();
    openCount_ = 0;
    if (start_ < 0 || target_ < 0) {
        return;
    }

    if (states_.size() != static_cast<std::size_t>(graph_.nodeCount()) || stamp_ == 0x7fffffff) {
        states_.assign(graph_.nodeCount(), NodeState{0, 0, 0.0f, 0.0f, -1});
        stamp_ = 0;
    }
    ++stamp_;
    targetNodePosition_ = graph_.position(target_);
    open(static_cast<std::uint32_t>(start_), 0.0f, 0.0f, -1);
}

PathSearch::Progress PathSearch::advance(int frameLimit) {
    while (openCount_ > 0 && !found_) {
        std::uint32_t node = popCheapest();
        current_ = static_cast<int>(node);
        ++expansions_;
        if (current_ == target_) {
            found_ = true;
        } else {
            expand(node);
        }
        if (frameLimit != 0 && expansions_ % frameLimit == 0) {
            ++waits_;
            return Progress::Waiting;
        }
    }
    finished_ = true;
    return Progress::Finished;
}

std::optional<std::vector<Waypoint>> PathSearch::find(glm::vec3 origin, glm::vec3 targetPosition) {
    start(origin, targetPosition);
    advance(0);
    if (!found_) {
        return std::nullopt;
    }
    return route();
}

std::vector<Waypoint> PathSearch::route() const {
    std::vector<Waypoint> waypoints;
    if (!found_) {
        return waypoints;
    }
    for (std::int32_t node = current_; node >= 0; node = states_[node].parent) {
        waypoints.push_back({graph_.position(node)});
    }
    std::reverse(waypoints.begin(), waypoints.end());
    waypoints.push_back({targetPosition_});
    return waypoints;
}

void PathSearch::open(std::uint32_t node, float g, float h, std::int32_t parent) {
    std::uint32_t order = static_cast<std::uint32_t>(nodeByOrder_.size());
    states_[node] = {2 * stamp_, order, g, h, parent};
    nodeByOrder_.push_back(node);
    ++openCount_;
    push(g + h, order);
}

void PathSearch::expand(std::uint32_t node) {
    const std::uint32_t openMark = 2 * stamp_, closedMark = openMark + 1;
    const float g0 = states_[node].g;
    for (const RoadEdge& edge : graph_.connections(node)) {
        if (edge.disabled) {
            continue;
        }
        NodeState& far = states_[edge.to];
        if (far.mark == closedMark) {
            continue;
        }
        float g = g0 + edge.length;
        if (far.mark == openMark) {
            float cost = g + far.h;
            if (far.g + far.h > cost) {
                far.g = g;
                far.parent = static_cast<std::int32_t>(node);
                push(cost, far.order);
            }
        } else {
            open(edge.to, g, glm::distance(graph_.position(edge.to), targetNodePosition_),
                 static_cast<std::int32_t>(node));
        }
    }
}

// A binary min-heap. A node made cheaper gets a second entry under its old entering order; the
// cheaper one comes out first and closes the node, so the older one is dropped when it surfaces.
void PathSearch::push(float cost, std::uint32_t order) {
    std::uint64_t key = heapKey(cost, order);
    std::size_t hole = heap_.size();
    heap_.push_back(key);
    while (hole > 0) {
        std::size_t up = (hole - 1) / 2;
        if (heap_[up] <= key) {
            break;
        }
        heap_[hole] = heap_[up];
        hole = up;
    }
    heap_[hole] = key;
}

std::uint32_t PathSearch::popCheapest() {
    const std::uint32_t closedMark = 2 * stamp_ + 1;
    for (;;) {
        std::uint64_t top = heap_[0];
        std::uint64_t last = heap_.back();
        heap_.pop_back();
        std::size_t size = heap_.size();
        if (size > 0) {
            std::size_t hole = 0;
            for (;;) {
                std::size_t child = 2 * hole + 1;
                if (child >= size) {
                    break;
                }
                if (child + 1 < size && heap_[child + 1] < heap_[child]) {
                    ++child;
                }
                if (last <= heap_[child]) {
                    break;
                }
                heap_[hole] = heap_[child];
                hole = child;
            }
            heap_[hole] = last;
        }
        std::uint32_t node = nodeByOrder_[static_cast<std::uint32_t>(top)];
        if (states_[node].mark != closedMark) {
            states_[node].mark = closedMark;
            --openCount_;
            return node;
        }
    }
}

}  // namespace lintas
