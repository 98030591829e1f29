#include "navigation/path_search.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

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
    const int startNode = graph_.closestNode(origin);
    target_ = graph_.closestNode(targetPosition);
    current_ = -1;
    expansions_ = 0;
    waits_ = 0;
    found_ = false;
    heap_.clear();
    entries_.clear();
    openCount_ = 0;
    if (startNode < 0 || target_ < 0) {
        return;
    }

    if (visits_.size() != static_cast<std::size_t>(graph_.nodeCount()) || stamp_ == 0x7fffffff) {
        visits_.assign(graph_.nodeCount(), Visit{0, 0});
        stamp_ = 0;
    }
    ++stamp_;
    targetNodePosition_ = graph_.position(target_);
    open(static_cast<std::uint32_t>(startNode), 0.0f, 0.0f, -1);
}

PathSearch::Progress PathSearch::advance(int frameLimit) {
    // The search waits when its expansion count is a multiple of the limit: find the next one.
    std::int64_t step = std::abs(static_cast<std::int64_t>(frameLimit));
    std::int64_t nextWait = step == 0 ? -1 : (expansions_ / step + 1) * step;
    while (openCount_ > 0 && !found_) {
        currentOrder_ = popCheapest();
        current_ = static_cast<int>(entries_[currentOrder_].node & ~expandedBit);
        ++expansions_;
        if (current_ == target_) {
            found_ = true;
        } else {
            expand(currentOrder_);
        }
        if (expansions_ == nextWait) {
            ++waits_;
            return Progress::Waiting;
        }
    }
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
    for (std::int32_t e = static_cast<std::int32_t>(currentOrder_); e >= 0; e = entries_[e].parent) {
        waypoints.push_back({graph_.position(static_cast<int>(entries_[e].node & ~expandedBit))});
    }
    std::reverse(waypoints.begin(), waypoints.end());
    waypoints.push_back({targetPosition_});
    return waypoints;
}

void PathSearch::open(std::uint32_t node, float g, float h, std::int32_t parent) {
    std::uint32_t order = static_cast<std::uint32_t>(entries_.size());
    visits_[node] = {2 * stamp_, order};
    entries_.push_back({g, h, node, parent});
    ++openCount_;
    push(g + h, order);
}

void PathSearch::expand(std::uint32_t order) {
    const std::uint32_t openMark = 2 * stamp_, closedMark = openMark + 1;
    const float g0 = entries_[order].g;
    const std::int32_t parent = static_cast<std::int32_t>(order);
    for (const RoadEdge& edge : graph_.connections(current_)) {
        if (edge.disabled) {
            continue;
        }
        const Visit far = visits_[edge.to];
        if (far.mark == closedMark) {
            continue;
        }
        float g = g0 + edge.length;
        if (far.mark == openMark) {
            Entry& e = entries_[far.order];
            float cost = g + e.h;
            if (e.g + e.h > cost) {
                e.g = g;
                e.parent = parent;
                push(cost, far.order);
            }
        } else {
            open(edge.to, g, glm::distance(graph_.position(edge.to), targetNodePosition_), parent);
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
    for (;;) {
        std::uint32_t order = static_cast<std::uint32_t>(takeTop());
        Entry& e = entries_[order];
        if (!(e.node & expandedBit)) {
            e.node |= expandedBit;
            visits_[e.node & ~expandedBit].mark = 2 * stamp_ + 1;
            --openCount_;
            return order;
        }
    }
}

// The hole left at the root sinks along the cheaper children to a leaf, one compare a level,
// and the last entry is placed there and rises (usually not far).
std::uint64_t PathSearch::takeTop() {
    std::uint64_t top = heap_[0];
    std::uint64_t last = heap_.back();
    heap_.pop_back();
    const std::size_t size = heap_.size();
    if (size > 0) {
        std::uint64_t* h = heap_.data();
        std::size_t hole = 0;
        for (std::size_t child = 1; child < size; child = 2 * hole + 1) {
            child += (child + 1 < size && h[child + 1] < h[child]);
            h[hole] = h[child];
            hole = child;
        }
        while (hole > 0) {
            std::size_t up = (hole - 1) / 2;
            if (h[up] <= last) {
                break;
            }
            h[hole] = h[up];
            hole = up;
        }
        h[hole] = last;
    }
    return top;
}

}  // namespace lintas
