#include "platform/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/world_records.h"

namespace lintas {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Ray against one triangle, both faces; t along the ray.
bool hitTriangle(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c, float& t, Vec3& normal) {
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 p = glm::cross(d, e2);
    float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    Vec3 s = o - a;
    float u = glm::dot(s, p) * inv;
    if (u < -1e-6f || u > 1 + 1e-6f) return false;
    Vec3 q = glm::cross(s, e1);
    float v = glm::dot(d, q) * inv;
    if (v < -1e-6f || u + v > 1 + 1e-6f) return false;
    t = glm::dot(e2, q) * inv;
    normal = glm::cross(e1, e2);
    return true;
}

}  // namespace

Terrain* TerrainCollider::terrainData() const { return terrain ? terrain.get() : object().getComponent<Terrain>(); }

ShapeBuild TerrainCollider::makeShape(Vec3) const {
    ShapeBuild b;
    Terrain* t = terrainData();
    if (!t || t->heightmapResolution() < 2) return b;
    int r = t->heightmapResolution();
    std::shared_ptr<const std::vector<float>> data = t->heightData();
    float lo = t->minHeight(), hi = t->maxHeight();
    auto shape = std::make_unique<btHeightfieldTerrainShape>(r, r, data->data(), 1.0f, lo, hi, 1, PHY_FLOAT, false);
    shape->setLocalScaling(btVector3(t->size.x / float(r - 1), t->size.y, t->size.z / float(r - 1)));
    b.shape = std::move(shape);
    b.keep = data;
    // Bullet centres a height field on its box; the terrain starts at its object's position.
    b.offset = (t->transform().position() - transform().position()) +
               Vec3(t->size.x * 0.5f, (lo + hi) * 0.5f * t->size.y, t->size.z * 0.5f);
    return b;
}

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
        float slack = axis == 1 ? 1e-3f : 0.0f;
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
    int x = std::clamp(int(std::floor(start.x / cell.x)), 0, res - 2);
    int z = std::clamp(int(std::floor(start.z / cell.z)), 0, res - 2);
    int stepX = dir.x > 0 ? 1 : -1, stepZ = dir.z > 0 ? 1 : -1;
    float deltaX = std::abs(dir.x) > 1e-12f ? cell.x / std::abs(dir.x) : kInf;
    float deltaZ = std::abs(dir.z) > 1e-12f ? cell.z / std::abs(dir.z) : kInf;
    float nextX = std::abs(dir.x) > 1e-12f ? (float(x + (stepX > 0)) * cell.x - o.x) / dir.x : kInf;
    float nextZ = std::abs(dir.z) > 1e-12f ? (float(z + (stepZ > 0)) * cell.z - o.z) / dir.z : kInf;
    float enter = t0;
    while (true) {
        float exit = std::min({nextX, nextZ, t1});
        float h00 = t->height(x, z) * size.y, h10 = t->height(x + 1, z) * size.y;
        float h01 = t->height(x, z + 1) * size.y, h11 = t->height(x + 1, z + 1) * size.y;
        float yEnter = o.y + dir.y * enter, yExit = o.y + dir.y * exit;
        float cellLo = std::min({h00, h10, h01, h11}), cellHi = std::max({h00, h10, h01, h11});
        if (std::min(yEnter, yExit) <= cellHi + 1e-3f && std::max(yEnter, yExit) >= cellLo - 1e-3f) {
            Vec3 v00(float(x) * cell.x, h00, float(z) * cell.z), v10(float(x + 1) * cell.x, h10, float(z) * cell.z);
            Vec3 v01(float(x) * cell.x, h01, float(z + 1) * cell.z), v11(float(x + 1) * cell.x, h11, float(z + 1) * cell.z);
            float best = kInf;
            Vec3 n, bestNormal;
            float hitT;
            if (hitTriangle(o, dir, v00, v01, v10, hitT, n) && hitT >= t0 && hitT <= t1 && hitT < best) {
                best = hitT;
                bestNormal = n;
            }
            if (hitTriangle(o, dir, v10, v01, v11, hitT, n) && hitT >= t0 && hitT <= t1 && hitT < best) {
                best = hitT;
                bestNormal = n;
            }
            if (best < kInf) {
                distance = best;
                normal = glm::normalize(glm::dot(bestNormal, dir) > 0 ? -bestNormal : bestNormal);
                return true;
            }
        }
        if (exit >= t1) return false;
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

LINTAS_REGISTER_TYPE(TerrainCollider)

}  // namespace lintas
