/*
 * Gives a terrain's height grid two surfaces: a Bullet height field for the physics world, and a
 * ray test that reads the same heights directly. Both get their terrain from terrainData and give
 * up when there is none or its grid has fewer than two samples a side. The ray test clips the ray
 * to the terrain's box, walks the cells beneath it and solves for the hit on a cell's two
 * triangles. Both must split cells along the same diagonal, or rays and bodies would meet
 * different ground.
 */
#include "platform/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/world_records.h"

namespace lintas {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

// Looked up at each call; null when neither place has a terrain, so callers check.
Terrain* TerrainCollider::terrainData() const { return terrain ? terrain.get() : object().getComponent<Terrain>(); }

ShapeBuild TerrainCollider::makeShape(Vec3) const {
    ShapeBuild b;
    Terrain* t = terrainData();
    if (!t || t->heightmapResolution() < 2) return b;
    int r = t->heightmapResolution();
    std::shared_ptr<const std::vector<float>> data = t->heightData();
    float lo = t->minHeight(), hi = t->maxHeight();
    // The last argument leaves the quad edges unflipped, which puts each cell's diagonal where u +
    // v = 1, as raycastSurface assumes.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(r, r, data->data(), 1.0f, lo, hi, 1, PHY_FLOAT, false);
    // Stretches unit samples and height fractions to metres: 101 samples over 1000 m have 100
    // cells between them, so x scales by 10.
    shape->setLocalScaling(btVector3(t->size.x / float(r - 1), t->size.y, t->size.z / float(r - 1)));
    b.shape = std::move(shape);
    // Bullet reads the heights through the raw pointer without copying them, so shared ownership
    // travels with the shape.
    b.keep = data;
    // Bullet centres a height field on its box; the terrain starts at its object's position.
    b.offset = (t->transform().position() - transform().position()) +
               Vec3(t->size.x * 0.5f, (lo + hi) * 0.5f * t->size.y, t->size.z * 0.5f);
    return b;
}

// Distances are multiples of dir, hence metres only for a unit direction. The two outputs are
// written on a hit and left alone on a miss.
bool TerrainCollider::raycastSurface(Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) const {
    Terrain* t = terrainData();
    if (!t || t->heightmapResolution() < 2 || !(maxDistance > 0)) return false;
    int res = t->heightmapResolution();
    Vec3 size = t->size;
    Vec3 cell = t->cellSize();
    Vec3 o = origin - t->transform().position();

    // Clip the ray to the terrain's box.
    float t0 = 0, t1 = maxDistance;
    Vec3 lo(0, t->minHeight() * size.y, 0), hi(size.x, t->maxHeight() * size.y, size.z);
    for (int axis = 0; axis < 3; ++axis) {
        // Level ground has a box of no thickness, so the vertical range gets a millimetre of room
        // on either side against rounding.
        float slack = axis == 1 ? 1e-3f : 0.0f;
        // A ray parallel to this pair of faces can't be divided by its direction; it either lies
        // between them all along or misses.
        if (std::abs(dir[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] - slack || o[axis] > hi[axis] + slack) return false;
            continue;
        }
        float a = (lo[axis] - slack - o[axis]) / dir[axis];
        float b = (hi[axis] + slack - o[axis]) / dir[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }

    // Walk the cells under the ray, nearest first.
    Vec3 start = o + dir * t0;
    // A start on the far edge falls past the last cell: with 101 samples, x = 1000 m gives 100,
    // clamped to 99.
    int x = std::clamp(int(std::floor(start.x / cell.x)), 0, res - 2);
    int z = std::clamp(int(std::floor(start.z / cell.z)), 0, res - 2);
    int stepX = dir.x > 0 ? 1 : -1, stepZ = dir.z > 0 ? 1 : -1;
    float deltaX = std::abs(dir.x) > 1e-12f ? cell.x / std::abs(dir.x) : kInf;
    float deltaZ = std::abs(dir.z) > 1e-12f ? cell.z / std::abs(dir.z) : kInf;
    // Ray distance to the next grid line, the cell's far side when moving up the axis and its near
    // side when moving down. With 10 m cells, o.x = 23 and dir.x = 0.5, the line at 30 is 14 away
    // and later ones follow every 20. An axis without movement gets infinity, so it is not stepped
    // along.
    float nextX = std::abs(dir.x) > 1e-12f ? (float(x + (stepX > 0)) * cell.x - o.x) / dir.x : kInf;
    float nextZ = std::abs(dir.z) > 1e-12f ? (float(z + (stepZ > 0)) * cell.z - o.z) / dir.z : kInf;
    const float* heights = t->heights().data();
    auto h = [&](int cx, int cz) { return heights[static_cast<std::size_t>(cz) * static_cast<std::size_t>(res) + static_cast<std::size_t>(cx)] * size.y; };
    float enter = t0;
    while (true) {
        float exit = std::min({nextX, nextZ, t1});
        float h00 = h(x, z), h10 = h(x + 1, z), h01 = h(x, z + 1), h11 = h(x + 1, z + 1);
        float yEnter = o.y + dir.y * enter, yExit = o.y + dir.y * exit;
        // Skips the triangle work when the ray's heights within this cell lie wholly above or
        // below its four corners.
        if (std::min(yEnter, yExit) <= std::max({h00, h10, h01, h11}) + 1e-3f &&
            std::max(yEnter, yExit) >= std::min({h00, h10, h01, h11}) - 1e-3f) {
            // The ray's height over the surface is linear on each side of the cell's diagonal
            // (u + v = 1): a change of sign between entry, diagonal and exit is the hit, exactly.
            float u0 = (o.x - float(x) * cell.x) / cell.x, v0 = (o.z - float(z) * cell.z) / cell.z;
            float du = dir.x / cell.x, dv = dir.z / cell.z;
            auto above = [&](float s) {
                // Clamped so that rounding at the cell's border can't read heights beyond its
                // corners.
                float u = std::clamp(u0 + du * s, 0.0f, 1.0f), v = std::clamp(v0 + dv * s, 0.0f, 1.0f);
                float ground = u + v <= 1 ? h00 + (h10 - h00) * u + (h01 - h00) * v
                                          : h11 + (h01 - h11) * (1 - u) + (h10 - h11) * (1 - v);
                return o.y + dir.y * s - ground;
            };
            float marks[3] = {enter, exit, exit};
            int count = 2;
            if (std::abs(du + dv) > 1e-12f) {
                float diagonal = (1 - u0 - v0) / (du + dv);
                if (diagonal > enter && diagonal < exit) {
                    marks[1] = diagonal;
                    count = 3;
                }
            }
            float a = above(marks[0]);
            for (int i = 1; i < count; ++i) {
                float b = above(marks[i]);
                // Heights of 2 at distance 10 and -1 at 13 cross at 10 + 3 * 2 / 3 = 12. A zero at
                // the segment's start is a hit there.
                if (a == 0 || (a > 0) != (b > 0)) {
                    float s = a == 0 ? marks[i - 1] : marks[i - 1] + (marks[i] - marks[i - 1]) * a / (a - b);
                    float u = u0 + du * s, v = v0 + dv * s;
                    Vec3 up = u + v <= 1 ? Vec3(-(h10 - h00) / cell.x, 1, -(h01 - h00) / cell.z)
                                         : Vec3(-(h11 - h01) / cell.x, 1, -(h11 - h10) / cell.z);
                    distance = s;
                    // A ray from below hits too, so the normal is turned to face against the ray.
                    normal = glm::normalize(glm::dot(up, dir) > 0 ? -up : up);
                    return true;
                }
                a = b;
            }
        }
        if (exit >= t1) return false;
        // On a tie z steps first; the next pass then covers a stretch of no length before x steps.
        if (nextX < nextZ) {
            x += stepX;
            enter = nextX;
            nextX += deltaX;
        } else {
            z += stepZ;
            enter = nextZ;
            nextZ += deltaZ;
        }
        if (x < 0 || z < 0 || x > res - 2 || z > res - 2) return false;
    }
}

void TerrainCollider::describe(Describe<TerrainCollider>& d) {
    d.inherits<Collider>().field("terrain", &TerrainCollider::terrain);
}

}  // namespace lintas
