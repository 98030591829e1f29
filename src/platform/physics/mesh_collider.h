#pragma once
// A collider in the shape of a mesh: its triangles as they are (for static ground, roads and
// buildings), or the convex hull of its vertices. A solid mesh collider that belongs to a body is
// always its hull, since bodies only push each other with convex shapes. A trigger mesh sees what
// crosses its surface, not what lies wholly inside it; use a convex one for volumes.
//
// Changing the mesh's data takes effect with refresh().

#include "platform/physics/collider.h"
#include "platform/render/mesh.h"

namespace lintas {

class MeshCollider : public Collider {
public:
    MeshPtr sharedMesh;   // empty: the mesh of the MeshFilter on the same object
    bool convex = false;

    void setMesh(MeshPtr mesh);
    const Mesh* mesh() const;  // the mesh it is made of, or nullptr

    static void describe(Describe<MeshCollider>& d);

protected:
    ShapeBuild makeShape(Vec3 scale) const override;
};

}  // namespace lintas
