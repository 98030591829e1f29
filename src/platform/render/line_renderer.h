#pragma once
// A line drawn through an ordered list of points (the GPS route), in world axes or the object's own.
// Its look comes from its material, widths and colours.

#include <vector>

#include "platform/render/renderer.h"

namespace lintas {

class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    void setPositionCount(int count);                   // keeps the first points, new ones at the origin
    Vec3 position(int index) const;                     // the origin outside the list
    void setPosition(int index, Vec3 p);                // outside the list: ignored
    const std::vector<Vec3>& positions() const { return positions_; }
    void setPositions(std::vector<Vec3> points);

    bool useWorldSpace = true;  // points are world positions, else in the object's own axes
    bool loop = false;          // the last point joins the first
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};

    Bounds bounds() const override;
    Bounds localBounds() const override;

    static void describe(Describe<LineRenderer>& d);

private:
    Bounds pointBounds() const;
    std::vector<Vec3> positions_;
};

}  // namespace lintas
