// Mesh colliders: triangles as ground, hulls on bodies, the mesh of the object's mesh holder.
#include <gtest/gtest.h>

#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Frames last 0.02 s here, so frames(150) stands for three seconds of simulated time.
class PhysicsMeshTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dt = 0.02;
    }
};

TEST_F(PhysicsMeshTest, TrianglesMakeGroundThatRaysAndBodiesMeet) {
    SceneObject* road = object("Road");
    road->transform().setPosition({0, 2, 0});
    // The scale stretches the 10 m plane to 20 m, from -10 to 10 in x and z, so the ray at 9 hits
    // and the one at 11 misses; unscaled, the plane would end at 5.
    road->transform().setLocalScale({2, 1, 2});
    road->addComponent<MeshFilter>()->mesh = Mesh::plane({10, 10}, 4);
    road->addComponent<MeshCollider>();  // takes the holder's mesh

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({9, 10, 9}, {0, -1, 0}, hit, 20));  // inside the scaled plane
    EXPECT_NEAR(hit.point.y, 2, 1e-3);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3);
    EXPECT_FALSE(Physics::raycast({11, 10, 0}, {0, -1, 0}, hit, 20));

    SceneObject* crate = object("Crate");
    crate->transform().setPosition({3, 5, 3});
    crate->addComponent<Rigidbody>()->mass = 20;
    auto* hull = crate->addComponent<MeshCollider>();
    hull->setMesh(Mesh::box({1, 1, 1}));  // not marked convex: on a body it is its hull anyway
    frames(150);
    // The ground at 2 plus half of the 1 m crate puts its resting centre at 2.5.
    EXPECT_NEAR(crate->transform().position().y, 2.5f, 0.06f);
}

TEST_F(PhysicsMeshTest, AConvexTriggerMeshSeesWhatIsInside) {
    SceneObject* zone = object("Zone");
    auto* m = zone->addComponent<MeshCollider>();
    m->sharedMesh = Mesh::box({6, 6, 6});
    m->convex = true;
    m->isTrigger = true;
    // The sphere lies wholly inside the box and touches none of its faces, so the mesh has to
    // count as a solid.
    EXPECT_TRUE(Physics::checkSphere({0, 0, 0}, 0.5f));
    EXPECT_FALSE(Physics::checkSphere({0, 0, 0}, 0.5f, QueryFilter(Layers::kAll, nullptr, false)));
    EXPECT_FALSE(Physics::checkSphere({5, 0, 0}, 0.5f));

    SceneObject* empty = object("Empty");
    empty->addComponent<MeshCollider>();
    // The zone still surrounds this point, so triggers are filtered out; what remains is the
    // collider without a mesh, which has no shape to meet.
    EXPECT_FALSE(Physics::checkSphere({0, 0, 0}, 0.5f, QueryFilter(Layers::kAll, nullptr, false)));
}

}  // namespace
}  // namespace lintas
