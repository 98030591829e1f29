/*
 * Builds a Bullet shape from a mesh, as a convex hull or as a triangle surface. makeShape picks
 * the mesh, then the kind of shape from the convex flag, the trigger flag and the attached body,
 * and bakes the scale into copied vertices. A missing or empty mesh yields a build without a
 * shape.
 */
#include "platform/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/physics/rigidbody.h"

namespace lintas {

namespace {

// Triangles as Bullet reads them, kept beside the shape that points into them.
struct TriangleData {
    std::vector<float> vertices;
    std::vector<int> indices;
    // Holds raw pointers into the two vectors above, so they must not be resized once the mesh
    // part is added.
    btTriangleIndexVertexArray array;
};

}  // namespace

const Mesh* MeshCollider::mesh() const {
    if (sharedMesh) return sharedMesh.get();
    MeshFilter* filter = object().getComponent<MeshFilter>();
    return filter ? filter->mesh.get() : nullptr;
}

void MeshCollider::setMesh(MeshPtr m) {
    sharedMesh = std::move(m);
    refresh();
}

ShapeBuild MeshCollider::makeShape(Vec3 scale) const {
    ShapeBuild b;
    const Mesh* m = mesh();
    if (!m || m->vertices().empty()) return b;
    b.offset = center * scale;
    Rigidbody* body = attachedRigidbody();
    // A trigger on a body may keep its triangles, since it pushes nothing.
    bool hull = convex || (body && !isTrigger);
    if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which would otherwise run for each point;
        // recalcLocalAabb then does it once.
        for (Vec3 v : m->vertices()) shape->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        shape->recalcLocalAabb();
        shape->optimizeConvexHull();
        b.shape = std::move(shape);
        return b;
    }
    if (m->triangleCount() == 0) return b;
    auto data = std::make_shared<TriangleData>();
    data->vertices.reserve(m->vertices().size() * 3);
    for (Vec3 v : m->vertices()) {
        data->vertices.push_back(v.x * scale.x);
        data->vertices.push_back(v.y * scale.y);
        data->vertices.push_back(v.z * scale.z);
    }
    // Copied as int, three per triangle, to match the PHY_INTEGER type and the stride given below.
    data->indices.assign(m->indices().begin(), m->indices().begin() + static_cast<std::ptrdiff_t>(m->triangleCount() * 3));
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(m->triangleCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(m->vertices().size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    data->array.addIndexedMesh(part, PHY_INTEGER);
    b.shape = std::make_unique<btBvhTriangleMeshShape>(&data->array, true);
    // The shape points at data->array. Moving the shared_ptr leaves the TriangleData where it is,
    // so that pointer stays valid for as long as keep is held.
    b.keep = std::move(data);
    return b;
}

void MeshCollider::describe(Describe<MeshCollider>& d) {
    d.inherits<Collider>().field("sharedMesh", &MeshCollider::sharedMesh).field("convex", &MeshCollider::convex);
}

}  // namespace lintas
