#pragma once
// The solid surface of a terrain: a height field over the Terrain's grid, two triangles a cell.
// Rays meet it by walking only the cells under them, so a short ray over a large terrain stays
// cheap; bodies and sphere casts meet it through the physics world.

#include "platform/physics/collider.h"
#include "platform/physics/terrain.h"

namespace lintas {

class TerrainCollider : public Collider {
public:
    Ref<Terrain> terrain;  // the terrain it stands for; empty: the one on its own object

    // Where a ray (unit direction) first meets the surface within maxDistance.
    bool raycastSurface(Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal) const;
    Terrain* terrainData() const;

    static void describe(Describe<TerrainCollider>& d);

protected:
    ShapeBuild makeShape(Vec3 scale) const override;
    bool isTerrain() const override { return true; }
};

}  // namespace lintas
