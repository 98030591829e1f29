#pragma once
// Axis-aligned boxes and the view volume of a camera, for culling.

#include <array>

#include "platform/scene/math.h"

namespace lintas {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size along each axis

    static Bounds fromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    void encapsulate(Vec3 point);                  // grows to hold the point
    Bounds transformed(const Mat4& m) const;       // the box around this one moved by m
};

// The six planes of a view volume, each facing inwards: a point p is inside when n·p + d >= 0
// for all of them.
class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);  // projection × world-to-view, clip space -w..w
    bool intersects(const Bounds& b) const;        // false only when the box is wholly outside a plane

private:
    std::array<Vec4, 6> planes_;
};

}  // namespace lintas
