/*
 * Finds the node nearest to a position with a uniform grid over x and z, aiming for the same
 * answer as a walk over all nodes. The constructor groups node indices and copied positions by
 * cell; closest then searches rings of cells outward until no farther ring can hold a better node.
 * Filing and lookup share cellOf, the grid's origin and its cell size, so these must not change
 * after construction. Without nodes, or with a coordinate that is not finite, closestByWalk
 * answers instead.
 */
#include "navigation/closest_node_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace lintas {

namespace {

bool isFinite(glm::vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The walk's rule: the first node, replaced only by a strictly nearer one.
bool nearer(float distance, int index, float bestDistance, int best) {
    // On equal distances the lower index wins, because the grid does not meet nodes in index order
    // as the walk does.
    return best < 0 || distance < bestDistance || (distance == bestDistance && index < best);
}

}  // namespace

ClosestNodeIndex::ClosestNodeIndex(std::span<const glm::vec3> positions)
    : positions_(positions.begin(), positions.end()) {
    if (positions_.empty() || !std::all_of(positions_.begin(), positions_.end(), isFinite)) {
        // Leaves before walkOnly_ is cleared and the grid is built, since bounds and cells need
        // finite coordinates.
        return;
    }
    walkOnly_ = false;

    double maxX = positions_[0].x, maxZ = positions_[0].z;
    minX_ = maxX;
    minZ_ = maxZ;
    for (glm::vec3 p : positions_) {
        minX_ = std::min<double>(minX_, p.x);
        maxX = std::max<double>(maxX, p.x);
        minZ_ = std::min<double>(minZ_, p.z);
        maxZ = std::max<double>(maxZ, p.z);
    }
    // About two nodes a cell; the second term keeps a long thin map from getting a cell per node.
    double width = maxX - minX_, depth = maxZ - minZ_;
    double cells = std::max(1.0, positions_.size() / 2.0);
    // For 200 nodes on 1000 by 100, cells is 100 and the size is max(31.6, 10), giving 32 columns
    // and 4 rows. With a depth of 0 the first term vanishes and the second gives 10.
    cellSize_ = std::max(std::sqrt(width * depth / cells), std::max(width, depth) / cells);
    // Nodes that share one x and z give a size of 0; any positive size then yields a single cell.
    if (!(cellSize_ > 0)) {
        cellSize_ = 1;
    }
    // The extra one makes room for nodes lying exactly on the far edge.
    columns_ = static_cast<int>(width / cellSize_) + 1;
    rows_ = static_cast<int>(depth / cellSize_) + 1;

    std::vector<std::uint32_t> cellOfNode(positions_.size());
    // One entry more than there are cells, so that cell c occupies cellStart_[c] up to
    // cellStart_[c + 1], the last cell included.
    cellStart_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        int column = cellOf(positions_[i].x - minX_, columns_);
        int row = cellOf(positions_[i].z - minZ_, rows_);
        cellOfNode[i] = static_cast<std::uint32_t>(row) * columns_ + column;
        // Counted one place ahead so that the running sum turns counts into starts: cells with 2,
        // 0 and 3 nodes give 0, 2, 0, 3 and then 0, 2, 2, 5.
        ++cellStart_[cellOfNode[i] + 1];
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) {
        cellStart_[c] += cellStart_[c - 1];
    }
    // A copy serves as the write cursors, because cellStart_ itself must keep the starts.
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    cellNodes_.resize(positions_.size());
    cellPositions_.resize(positions_.size());
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        std::uint32_t slot = fill[cellOfNode[i]]++;
        cellNodes_[slot] = static_cast<std::uint32_t>(i);
        cellPositions_[slot] = positions_[i];
    }
}

int ClosestNodeIndex::closest(glm::vec3 position) const {
    if (walkOnly_ || !isFinite(position)) {
        return closestByWalk(position);
    }
    // A position outside the grid is clamped to its nearest border cell and the search starts
    // there.
    int centreColumn = cellOf(position.x - minX_, columns_);
    int centreRow = cellOf(position.z - minZ_, rows_);
    // The ring that reaches the farthest edge of the grid; beyond it no cells are left.
    int lastRing = std::max({centreColumn, columns_ - 1 - centreColumn, centreRow, rows_ - 1 - centreRow});

    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    auto visit = [&](int column, int row) {
        if (column < 0 || column >= columns_ || row < 0 || row >= rows_) {
            return;
        }
        // Until a node is found no cell may be skipped, as there is no distance to compare with.
        if (best >= 0 && !mayHoldCloser(cellDistance(position, column, row), bestDistance)) {
            return;
        }
        std::size_t cell = static_cast<std::size_t>(row) * columns_ + column;
        for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
            float distance = glm::distance(position, cellPositions_[k]);
            int index = static_cast<int>(cellNodes_[k]);
            if (nearer(distance, index, bestDistance, best)) {
                best = index;
                bestDistance = distance;
            }
        }
    };

    // Rings of cells around the position's cell: every cell of ring r lies at least (r - 1)
    // cells away along x or z.
    for (int ring = 0; ring <= lastRing; ++ring) {
        // The position may sit at its cell's edge, so one ring is taken off: with cells of 10,
        // ring 3 is at least 20 away and a best of 15 ends the search.
        if (best >= 0 && ring >= 1 && !mayHoldCloser((ring - 1) * cellSize_, bestDistance)) {
            break;
        }
        if (ring == 0) {
            visit(centreColumn, centreRow);
            continue;
        }
        for (int column = centreColumn - ring; column <= centreColumn + ring; ++column) {
            visit(column, centreRow - ring);
            visit(column, centreRow + ring);
        }
        // The corners were visited with the rows above, so the sides leave them out.
        for (int row = centreRow - ring + 1; row <= centreRow + ring - 1; ++row) {
            visit(centreColumn - ring, row);
            visit(centreColumn + ring, row);
        }
    }
    return best;
}

// Returns -1 without nodes. With a position that is not finite no comparison succeeds after the
// first node, so the result is 0.
int ClosestNodeIndex::closestByWalk(glm::vec3 position) const {
    int best = -1;
    float bestDistance = 0;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        float distance = glm::distance(position, positions_[i]);
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

int ClosestNodeIndex::cellOf(double offset, int cells) const {
    double cell = std::floor(offset / cellSize_);
    // Written as a negation so that NaN lands in cell 0 along with negative offsets.
    if (!(cell >= 0)) {
        return 0;
    }
    // Compared as a double before the cast, since a far position could exceed the range of int.
    // With 4 cells of 10, an offset of 25 gives 2 and 95 gives 3.
    return cell >= cells - 1 ? cells - 1 : static_cast<int>(cell);
}

// Distance in x and z from the position to the cell's rectangle, 0 inside it. Height is left out,
// so the true distance to a node there can only be larger, which makes this a lower bound.
double ClosestNodeIndex::cellDistance(glm::vec3 position, int column, int row) const {
    double left = minX_ + column * cellSize_, near = minZ_ + row * cellSize_;
    double dx = std::max({0.0, left - position.x, position.x - (left + cellSize_)});
    double dz = std::max({0.0, near - position.z, position.z - (near + cellSize_)});
    return std::sqrt(dx * dx + dz * dz);
}

// Float distances carry rounding and cell bounds are computed in double, so a cell is passed over
// only when it is clearly farther than the best: a node at an equal float distance must be seen.
bool ClosestNodeIndex::mayHoldCloser(double lowerBound, float best) const {
    // For a bound of 100 and cells of 10 the margin is about 0.00101, so a best of 99.9995 still
    // has the cell searched. The share of cellSize_ keeps a margin when the bound is 0.
    return lowerBound - (1e-5 * lowerBound + 1e-6 * cellSize_ + 1e-20) <= static_cast<double>(best);
}

}  // namespace lintas
