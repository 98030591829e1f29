/*
 * Keeps a line's points and works out the box around them. The points are stored as given, and
 * useWorldSpace decides whether they are read as world or local positions, so one of bounds() and
 * localBounds() is the plain box of the points and the other needs a change of axes.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>

namespace lintas {

void LineRenderer::setPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0)), Vec3(0)); }

Vec3 LineRenderer::position(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<std::size_t>(index)] : Vec3(0);
}

void LineRenderer::setPosition(int index, Vec3 p) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<std::size_t>(index)] = p;
}

void LineRenderer::setPositions(std::vector<Vec3> points) { positions_ = std::move(points); }

Bounds LineRenderer::pointBounds() const {
    if (positions_.empty()) return {};
    Bounds b = Bounds::fromMinMax(positions_[0], positions_[0]);
    for (const Vec3& p : positions_) b.encapsulate(p);
    // Half the wider end is added on every side, since the line may run in any direction: widths
    // of 0.1 and 0.3 grow the box by 0.15 each way.
    b.extents += Vec3(std::max(startWidth, endWidth) * 0.5f);
    return b;
}

Bounds LineRenderer::bounds() const {
    if (useWorldSpace) return pointBounds();
    return Renderer::bounds();
}

Bounds LineRenderer::localBounds() const {
    if (!useWorldSpace) return pointBounds();
    return pointBounds().transformed(transform().worldToLocal());
}

void LineRenderer::describe(Describe<LineRenderer>& d) {
    d.inherits<Renderer>()
        .field("positions", &LineRenderer::positions_)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor);
}

}  // namespace lintas
