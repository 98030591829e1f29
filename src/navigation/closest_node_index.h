#pragma once
// Which road-graph node lies nearest to a world position. The answer is exactly that of walking
// every node in table order and keeping the first one strictly nearer: same float distances, and
// among equal distances the node that comes first in the table.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace lintas {

class ClosestNodeIndex {
public:
    ClosestNodeIndex() = default;
    // Indexes the positions; a node's index is its place in `positions`.
    explicit ClosestNodeIndex(std::span<const glm::vec3> positions);

    int closest(glm::vec3 position) const;        // nearest node's index; -1 when there are none
    int closestByWalk(glm::vec3 position) const;  // the same answer by visiting every node

private:
    // A square grid over x and z; height only adds to a distance, so the grid's bounds stay
    // lower bounds. Within a cell nodes keep their table order.
    int cellOf(double offset, int cells) const;
    double cellDistance(glm::vec3 position, int column, int row) const;
    bool mayHoldCloser(double lowerBound, float best) const;

    std::vector<glm::vec3> positions_;       // in table order
    bool walkOnly_ = true;                   // no grid: no nodes, or a position that is not finite
    double minX_ = 0, minZ_ = 0, cellSize_ = 1;
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> cellStart_;   // cell c holds cellNodes_[cellStart_[c], cellStart_[c+1])
    std::vector<std::uint32_t> cellNodes_;   // node indices, cell by cell, ascending within a cell
    std::vector<glm::vec3> cellPositions_;   // the positions of cellNodes_, side by side with them
};

}  // namespace lintas
