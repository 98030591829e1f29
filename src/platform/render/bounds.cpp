#include "platform/render/bounds.h"

#include <cmath>

namespace lintas {

void Bounds::encapsulate(Vec3 point) { *this = fromMinMax(glm::min(min(), point), glm::max(max(), point)); }

Bounds Bounds::transformed(const Mat4& m) const {
    // The box of a moved box: the centre moves, the extents grow by the absolute rotation-scale.
    Vec3 c = Vec3(m * Vec4(center, 1));
    Vec3 e(0);
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) e[axis] += std::abs(m[k][axis]) * extents[k];
    return {c, e};
}

Frustum::Frustum(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool Frustum::intersects(const Bounds& b) const {
    for (const Vec4& p : planes_) {
        Vec3 n(p);
        // The box corner furthest along the plane's normal.
        Vec3 far = b.center + Vec3(n.x >= 0 ? b.extents.x : -b.extents.x, n.y >= 0 ? b.extents.y : -b.extents.y,
                                   n.z >= 0 ? b.extents.z : -b.extents.z);
        if (glm::dot(n, far) + p.w < 0) return false;
    }
    return true;
}

}  // namespace lintas
