// Ray, sphere and line casts, sphere checks and overlaps: what they see through layer masks,
// trigger volumes, one body left out, and when they see colliders that were just made or moved;
// rays on thinly peopled layers seeing what the broadphase walk sees.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Lays out boxes along the z axis and asks Physics about them directly, mostly without running a
// frame. The expected distances follow from the default 2 m box: its near face lies 1 m before its
// centre, so a box at z 10 is met at 9.
class PhysicsQueryTest : public testing::EngineTest {
protected:
    // Position and layer are set before the collider is added. The size given is the full edge
    // length, not half of it.
    SceneObject* box(const std::string& name, Vec3 at, int layer = 0, bool trigger = false, Vec3 size = {2, 2, 2}) {
        SceneObject* o = object(name);
        o->transform().setPosition(at);
        o->setLayer(layer);
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return o;
    }
    // On a miss the hit is not looked at, since it may hold no collider to ask for an object.
    static std::string hitName(bool hit, const RaycastHit& h) { return hit ? h.object()->name() : "nothing"; }
};

TEST_F(PhysicsQueryTest, ARayReportsTheNearestColliderWithItsPointNormalAndTag) {
    SceneObject* near = box("Near", {0, 0, 10});
    near->setTag("Car");
    box("Far", {0, 0, 20});
    RaycastHit hit;
    // The distance comes back in world units and not in multiples of the direction: with a
    // direction of length 2 the face at z 9 is still 9 away, not 4.5.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 2}, hit, 50));  // direction need not be unit length
    EXPECT_EQ(hit.object(), near);
    EXPECT_EQ(hit.tag(), "Car");
    EXPECT_NEAR(hit.distance, 9, 1e-3);
    EXPECT_NEAR(hit.point.z, 9, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3);
    EXPECT_EQ(hit.collider, near->getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);

    // The range ends 0.1 short of the near face at 9.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 8.9f));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, -1}, hit, 50));
    // A direction of zero length points nowhere and has to count as a miss.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, hit, 50));
    // A hit that was never filled in has no collider, and its tag must still be readable as an
    // empty string.
    EXPECT_EQ(RaycastHit{}.tag(), "");
}

// Four boxes stand in one line, and each filter takes some away, so the name that comes back tells
// which box was the nearest one left.
TEST_F(PhysicsQueryTest, LayerMasksAndTriggersDecideWhatARaySees) {
    box("Traffic car", {0, 0, 5}, Layers::kTraffic);
    box("Red signal", {0, 0, 10}, 0, true);
    box("Hidden", {0, 0, 15}, Layers::kIgnoreRaycast);
    box("Wall", {0, 0, 20});
    struct Case {
        QueryFilter filter;
        std::string expect;
    };
    const std::uint32_t traffic = Layers::bit(Layers::kTraffic);
    // For example ~traffic drops the car at 5 and leaves the signal at 10 in front. Leaving out
    // triggers as well drops the signal, and the box at 15 shows, because ~traffic still holds the
    // Ignore Raycast bit. Only the mask built from kDefaultRaycastLayers gets through to the wall.
    // A mask of 0, or one made from an unknown name, sees nothing.
    const Case cases[] = {
        {QueryFilter(), "Traffic car"},
        {QueryFilter(traffic), "Traffic car"},
        {QueryFilter(~traffic), "Red signal"},
        {QueryFilter(~traffic, nullptr, false), "Hidden"},  // trigger volumes left out
        {QueryFilter(Layers::kDefaultRaycastLayers & ~traffic, nullptr, false), "Wall"},
        {QueryFilter(Layers::bit(Layers::kIgnoreRaycast)), "Hidden"},
        {QueryFilter(Layers::mask({"Ignore Raycast", "Traffic"})), "Traffic car"},
        {QueryFilter(0), "nothing"},
        {QueryFilter(Layers::mask({"no such layer"})), "nothing"},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool any = Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.filter);
        EXPECT_EQ(hitName(any, hit), c.expect) << "mask " << std::hex << c.filter.layerMask;
    }
    // The default mask passes over layer 2.
    RaycastHit hit;
    // The ray starts at 12, past the car and the signal, so the box at 15 is the one thing it has
    // to pass over before the wall.
    ASSERT_TRUE(Physics::raycast({0, 0, 12}, {0, 0, 1}, hit, 100, QueryFilter(Layers::kDefaultRaycastLayers, nullptr, false)));
    EXPECT_EQ(hit.object()->name(), "Wall");
}

TEST(PhysicsLayers, LayersGoByNumberAndName) {
    EXPECT_EQ(Layers::name(0), "Default");
    EXPECT_EQ(Layers::fromName("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::fromName("Traffic"), 15);
    EXPECT_EQ(Layers::fromName("Nowhere"), -1);
    EXPECT_EQ(Layers::fromName(""), -1);
    // There are 32 bits in a mask, so number 40 is no layer and gets an empty name instead of a
    // read out of bounds.
    EXPECT_EQ(Layers::name(40), "");
    // Default is bit 0 and Traffic bit 15: 0x1 + 0x8000 = 0x8001.
    EXPECT_EQ(Layers::mask({"Default", "Traffic"}), 0x8001u);
    // Layer 2 is bit 0x4, the one bit missing from the default mask.
    EXPECT_EQ(Layers::kDefaultRaycastLayers, ~0x4u);
    Layers::setName(20, "Ferry");
    EXPECT_EQ(Layers::fromName("Ferry"), 20);
    EXPECT_EQ(Layers::bit(20), 1u << 20);
    // A failed fromName gives -1, and passing that on to bit must yield an empty mask; shifting by
    // a negative count would be undefined.
    EXPECT_EQ(Layers::bit(-1), 0u);
    // Layer names outlive this test, so the name is cleared again for the tests that run after it
    // in the same process.
    Layers::setName(20, "");
}

// The mirror and the sensor have no Rigidbody of their own and belong to the bus's body, so naming
// that body in the filter has to leave out the box, the child sphere and the child trigger
// together.
TEST_F(PhysicsQueryTest, CastsCanLeaveOutOneBodysOwnColliders) {
    SceneObject* bus = object("Bus");
    auto* body = bus->addComponent<Rigidbody>();
    body->bodyType = BodyType::Kinematic;
    bus->addComponent<BoxCollider>()->size = {2, 2, 10};
    SceneObject* mirror = object("Mirror", bus);
    mirror->transform().setLocalPosition({0, 0, 6});
    mirror->addComponent<SphereCollider>();
    SceneObject* sensor = object("Sensor", bus);
    sensor->addComponent<BoxCollider>()->isTrigger = true;
    box("Wall", {0, 0, 30});

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    // The ray starts inside the bus. Which of its colliders answers is left open; what matters is
    // that the hit names the bus's body.
    EXPECT_EQ(hit.rigidbody, body);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, QueryFilter(Layers::kAll, body)));
    EXPECT_EQ(hit.object()->name(), "Wall");
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, QueryFilter(Layers::kAll, body)));
    EXPECT_EQ(hit.object()->name(), "Wall");
    // The distance is how far the sphere's centre travels: the wall's face is at 29, less the
    // radius of 0.5.
    EXPECT_NEAR(hit.distance, 28.5f, 0.05f);
    EXPECT_TRUE(Physics::checkSphere({0, 0, 6}, 0.2f));
    // The same point as above, the centre of the mirror, now empty because the child goes with its
    // body.
    EXPECT_FALSE(Physics::checkSphere({0, 0, 6}, 0.2f, QueryFilter(Layers::kAll, body)));
}

// The two colliders share one body but sit on different layers. A filter that went by the body's
// layer would find both of them or neither.
TEST_F(PhysicsQueryTest, EachColliderOfABodyIsSeenOnItsOwnLayer) {
    SceneObject* truck = object("Truck");
    truck->addComponent<Rigidbody>();
    truck->addComponent<BoxCollider>()->size = {2, 2, 2};
    SceneObject* trailer = object("Trailer", truck);
    trailer->setLayer(Layers::kTraffic);
    trailer->transform().setLocalPosition({0, 0, 10});
    trailer->addComponent<BoxCollider>()->size = {2, 2, 2};
    // The move comes after the colliders were added but before the first query, so the trailer has
    // to be found at 10 + 10 with its face at 19.
    truck->transform().setPosition({0, 0, 10});

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::bit(Layers::kTraffic)));
    EXPECT_EQ(hit.object(), trailer);
    EXPECT_NEAR(hit.distance, 19, 1e-3);
    // The trailer's hit reports the body up on the truck, while hit.object() stays the trailer.
    EXPECT_EQ(hit.rigidbody, truck->getComponent<Rigidbody>());
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::bit(0)));
    EXPECT_EQ(hit.object(), truck);
}

// The post's nearest edge is at x 0.7, z 9.5. A sphere of radius 1 touches it when its centre is
// sqrt(1 - 0.49) = 0.71 short of that, at about 8.79. This is why a range of 8 finds nothing, and
// a radius of 0.6 passes by beside it.
TEST_F(PhysicsQueryTest, ASphereCastMeetsWhatARayWouldMiss) {
    box("Post", {1.2f, 0, 10}, 0, false, {1, 1, 1});  // 0.7 beside the ray's line
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 1, {0, 0, 1}, hit, 50));
    EXPECT_EQ(hit.object()->name(), "Post");
    EXPECT_GT(hit.distance, 8.5f);
    EXPECT_LT(hit.distance, 9.5f);
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.6f, {0, 0, 1}, hit, 50));
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 1, {0, 0, 1}, hit, 8));
}

TEST_F(PhysicsQueryTest, ALineCastSeesOnlyWhatLiesBetweenItsEnds) {
    box("Gate", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::linecast({0, 0, 0}, {0, 0, 12}, hit));
    EXPECT_NEAR(hit.point.z, 9, 1e-3);
    // The line stops at 8.5, half a metre before the gate's face.
    EXPECT_FALSE(Physics::linecast({0, 0, 0}, {0, 0, 8.5f}));
    EXPECT_FALSE(Physics::linecast({0, 0, 0}, {0, 0, 12}, Layers::bit(Layers::kTraffic)));
}

TEST_F(PhysicsQueryTest, SphereChecksAndOverlapsListEachColliderOnce) {
    box("Lane car", {0, 0, 0}, Layers::kTraffic);
    box("Stop", {0, 0, 1}, 0, true);
    SceneObject* twoShapes = object("Two shapes");
    twoShapes->transform().setPosition({2, 0, 0});
    twoShapes->addComponent<BoxCollider>();
    twoShapes->addComponent<SphereCollider>();
    box("Far", {50, 0, 0});

    std::vector<Collider*> all = Physics::overlapSphere({0, 0, 0}, 2);
    // The four are the lane car, the stop trigger and both colliders of the one object with two
    // shapes. Colliders are counted, not objects, and the box at x 50 is out of reach.
    EXPECT_EQ(all.size(), 4u);
    std::vector<Collider*> traffic = Physics::overlapSphere({0, 0, 0}, 2, Layers::bit(Layers::kTraffic));
    ASSERT_EQ(traffic.size(), 1u);
    EXPECT_EQ(traffic[0]->object().name(), "Lane car");
    // The sphere sits in the stop trigger and reaches into the lane car, whose box ends at z 1;
    // without triggers the car alone is left.
    EXPECT_EQ(Physics::overlapSphere({0, 0, 1}, 0.5f, QueryFilter(Layers::kAll, nullptr, false)).size(), 1u);
    EXPECT_TRUE(Physics::checkSphere({0, 0, 0}, 3, Layers::bit(Layers::kTraffic)));
    EXPECT_FALSE(Physics::checkSphere({20, 0, 0}, 3));
    // The point is in the middle of the lane car, yet a sphere of radius 0 finds nothing.
    EXPECT_FALSE(Physics::checkSphere({0, 0, 0}, 0));
}

// Queries read the physics world, not the transforms. A new collider is in that world by the time
// of the next query, but a moved transform gets there through syncTransforms or a frame. Code that
// moves something and casts at once sees the old place.
TEST_F(PhysicsQueryTest, NewCollidersAreSeenAtOnceMovedOnesAfterTheNextStep) {
    RaycastHit hit;
    SceneObject* car = box("Car", {0, 0, 10});
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50));

    car->transform().setPosition({0, 0, 30});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
    EXPECT_NEAR(hit.distance, 9, 1e-3);  // still where the world last had it
    // Takes over the moved transform without running a frame; the face is now at 30 - 1.
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
    EXPECT_NEAR(hit.distance, 29, 1e-3);

    car->transform().setPosition({0, 0, 40});
    dt = 0.02;
    // One frame of 0.02 s takes over the move just as the explicit call did.
    frames(1);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
    EXPECT_NEAR(hit.distance, 39, 1e-3);

    // Switching an object off or on shows in the very next query, with no frame between; once
    // back, the car is found at 40, where it last stood.
    car->setActive(false);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
    car->setActive(true);
    EXPECT_TRUE(Physics::checkSphere({0, 0, 40}, 0.5f));
}

// raycastFirst tries the origins in order and returns the index of the first one whose ray hits,
// or -1. It does not look for the nearest hit over all origins. The cases cover masks with few
// colliders and masks holding the crowd, which stands 1000 m away and can't be hit.
TEST_F(PhysicsQueryTest, RaysFromSeveralOriginsSeeWhatEachRayAloneSees) {
    // Enough colliders on the default layer that masks with it gather a batch.
    for (int i = 0; i < PhysicsWorld::kFewColliders + 8; ++i) box("Crowd " + std::to_string(i), {1000.0f + 5.0f * float(i), 0, 0});
    SceneObject* car = box("Car", {0, 0, 8}, Layers::kTraffic);
    auto* body = car->addComponent<Rigidbody>();
    body->bodyType = BodyType::Kinematic;
    box("Signal", {3, 0, 6}, 0, true);
    box("Kerb", {3, 0, 12});
    const int groundLayer = 9;
    SceneObject* ground = object("Ground");
    ground->setLayer(groundLayer);
    ground->transform().setPosition({-50, -2, -50});
    auto* terrain = ground->addComponent<Terrain>();
    terrain->size = {100, 10, 100};
    terrain->setHeights(2, {0, 0, 0.3f, 0.3f});  // rises along z, through the rays' height at z 16.7
    ground->addComponent<TerrainCollider>();
    frames(1);

    // By origin: x -3 meets the ground alone, at 16.7; x 0 meets the car at 7 and then the ground;
    // x 3 meets the signal at 5, the kerb at 11 and the ground.
    const Vec3 origins[] = {{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}};
    const std::uint32_t traffic = Layers::bit(Layers::kTraffic);
    struct Case {
        QueryFilter filter;
        int first;
        std::string hit;
    };
    // With the ground in the mask index 0 wins at 16.7, although the car at 7 and the signal at 5
    // are nearer on later rays. The middle number is the expected index.
    const Case cases[] = {
        {QueryFilter(), 0, "Ground"},
        {QueryFilter(Layers::kAll, body, false), 0, "Ground"},
        {QueryFilter(traffic | Layers::bit(groundLayer)), 0, "Ground"},
        {QueryFilter(traffic), 1, "Car"},
        {QueryFilter(traffic, body), -1, "nothing"},
        {QueryFilter(Layers::bit(0)), 2, "Signal"},
        {QueryFilter(Layers::bit(0), nullptr, false), 2, "Kerb"},
        {QueryFilter(Layers::bit(0) | traffic, body, false), 2, "Kerb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        RaycastHit first, alone;
        int index = Physics::raycastFirst(origins, {0, 0, 1}, first, 40, c.filter);
        EXPECT_EQ(index, c.first);
        EXPECT_EQ(hitName(index >= 0, first), c.hit);
        // There is no winning origin to cast again from, and -1 must not be used as an index.
        if (index < 0) continue;
        // A plain ray from the winning origin must give the same collider and distance, so the
        // batch may not change the answer.
        ASSERT_TRUE(Physics::raycast(origins[index], {0, 0, 1}, alone, 40, c.filter));
        EXPECT_EQ(first.collider, alone.collider);
        EXPECT_NEAR(first.distance, alone.distance, 1e-4);
    }
}

// A ray whose layers hold few colliders tests those one by one; the same ray with a crowded layer
// added walks the trees. The crowd stands off every ray, so both must see the same thing.
class FewLayerRayTest : public PhysicsQueryTest {
protected:
    // A layer that holds nothing but the crowd, so adding its bit to a mask changes how the query
    // runs but not what it can hit.
    static constexpr int kCrowd = 20;
    static constexpr std::uint32_t kPlayer = Layers::bit(Layers::kPlayer);

    // Eight more than kFewColliders, so a mask with the crowd's layer is over the limit whatever
    // else is on it.
    void SetUp() override {
        PhysicsQueryTest::SetUp();
        for (int i = 0; i < PhysicsWorld::kFewColliders + 8; ++i)
            box("Crowd " + std::to_string(i), {1000.0f + 5.0f * float(i), 0, 0}, kCrowd);
    }
    // Kinematic, so the body stays where the test put it when frames run and moves when its
    // transform is set.
    SceneObject* body(const std::string& name, Vec3 at, int layer) {
        SceneObject* o = box(name, at, layer);
        o->addComponent<Rigidbody>()->bodyType = BodyType::Kinematic;
        return o;
    }
    // Gets no Rigidbody, so its collider belongs to the parent's body while keeping a layer of its
    // own.
    SceneObject* part(const std::string& name, SceneObject* parent, Vec3 local, int layer) {
        SceneObject* o = object(name, parent);
        o->setLayer(layer);
        o->transform().setLocalPosition(local);
        o->addComponent<BoxCollider>()->size = {2, 2, 2};
        return o;
    }

    struct Ray {
        std::string what;
        Vec3 from, direction;
        std::string expect;  // the object hit, or "nothing"
        float distance = 0;
        bool triggers = true;
        const Rigidbody* ignore = nullptr;
    };
    // Casts the same ray with two masks that differ by the crowd's bit, checks both against the
    // expected object, and then compares the two results in detail. Sphere casts and overlaps get
    // the same treatment.
    void expectBothPaths(const Ray& r) {
        SCOPED_TRACE(r.what);
        // Guards the premise: with more colliders on the player layer both casts would take the
        // tree walk, and the comparison would prove nothing.
        ASSERT_LE(PhysicsWorld::current().collidersOnLayers(kPlayer), PhysicsWorld::kFewColliders);
        RaycastHit direct, walked;
        bool a = Physics::raycast(r.from, r.direction, direct, 100, QueryFilter(kPlayer, r.ignore, r.triggers));
        bool b = Physics::raycast(r.from, r.direction, walked, 100,
                                  QueryFilter(kPlayer | Layers::bit(kCrowd), r.ignore, r.triggers));
        EXPECT_EQ(hitName(a, direct), r.expect);
        EXPECT_EQ(hitName(b, walked), r.expect);
        // With a miss there are no hit fields to compare. If a hit was expected, the name checks
        // above have already failed.
        if (!a || !b) return;
        EXPECT_NEAR(direct.distance, r.distance, 1e-3);
        EXPECT_EQ(direct.collider, walked.collider);
        EXPECT_EQ(direct.rigidbody, walked.rigidbody);
        EXPECT_NEAR(direct.distance, walked.distance, 1e-4);
        EXPECT_NEAR(glm::distance(direct.normal, walked.normal), 0, 1e-4);

        // A thin sphere along the ray meets the same collider; a small one where the ray hit overlaps it.
        RaycastHit sphereDirect, sphereWalked;
        ASSERT_TRUE(Physics::sphereCast(r.from, 0.25f, r.direction, sphereDirect, 100, QueryFilter(kPlayer, r.ignore, r.triggers)));
        ASSERT_TRUE(Physics::sphereCast(r.from, 0.25f, r.direction, sphereWalked, 100,
                                        QueryFilter(kPlayer | Layers::bit(kCrowd), r.ignore, r.triggers)));
        EXPECT_EQ(sphereDirect.collider, direct.collider);
        EXPECT_EQ(sphereWalked.collider, direct.collider);
        EXPECT_NEAR(sphereDirect.distance, sphereWalked.distance, 1e-4);
        std::vector<Collider*> near = Physics::overlapSphere(direct.point, 0.2f, QueryFilter(kPlayer, r.ignore, r.triggers));
        std::vector<Collider*> nearWalked =
            Physics::overlapSphere(direct.point, 0.2f, QueryFilter(kPlayer | Layers::bit(kCrowd), r.ignore, r.triggers));
        // The vectors are compared as they come, so both ways must also list the colliders in the
        // same order.
        EXPECT_EQ(near, nearWalked);
        EXPECT_NE(std::find(near.begin(), near.end(), direct.collider), near.end());
    }
};

// Lanes lie 10 m apart in x, and a ray runs along z in each one, so a lane shows one way for a
// collider to get onto the layer, leave it or be left out. The lanes are tried once, then some
// objects change and are tried again, to show that the per-layer bookkeeping follows.
TEST_F(FewLayerRayTest, SeeWhatTheTreeWalkSees) {
    const int player = Layers::kPlayer;
    const Vec3 ahead{0, 0, 1};
    SceneObject* bus = body("Bus", {0, 0, 10}, player);
    SceneObject* truck = body("Truck", {10, 0, 10}, 0);
    part("Trailer", truck, {0, 0, 10}, player);
    SceneObject* cab = body("Cab", {20, 0, 20}, player);
    // Local -10 under a cab at 20 puts the load at z 10, in front of the cab. It is on layer 0, so
    // player rays must pass it and meet the cab at 19.
    SceneObject* load = part("Load", cab, {0, 0, -10}, 0);
    box("Gate", {30, 0, 10}, player, true);
    SceneObject* post = box("Post", {30, 0, 20}, player);
    box("Renamed", {40, 0, 10}, 0)->setLayer(player);
    box("Left", {50, 0, 10}, player)->setLayer(0);
    box("Behind", {50, 0, 20}, player);
    box("Asleep", {60, 0, 10}, player)->getComponent<BoxCollider>()->setEnabled(false);
    SceneObject* returned = box("Returned", {70, 0, 10}, 0);
    returned->getComponent<BoxCollider>()->setEnabled(false);
    // The layer changes while the collider is off, so it has to be filed under its new layer when
    // it is switched on again.
    returned->setLayer(player);
    returned->getComponent<BoxCollider>()->setEnabled(true);
    engine->destroy(box("Gone", {80, 0, 10}, player));
    SceneObject* ground = object("Ground");
    ground->setLayer(player);
    ground->transform().setPosition({-500, 0, -500});
    auto* terrain = ground->addComponent<Terrain>();
    terrain->size = {100, 10, 100};
    // Level at 0.5 of 10 m, so the ray coming down from y 20 travels 15.
    terrain->setHeights(2, std::vector<float>(4, 0.5f));
    ground->addComponent<TerrainCollider>();
    frames(1);

    const Rigidbody* busBody = bus->getComponent<Rigidbody>();
    const Ray before[] = {
        {"a body on the layer", {0, 0, 0}, ahead, "Bus", 9},
        {"pointing away", {0, 0, 0}, -ahead, "nothing"},
        {"the body left out", {0, 0, 0}, ahead, "nothing", 0, true, busBody},
        {"another body left out", {0, 0, 0}, ahead, "Bus", 9, true, cab->getComponent<Rigidbody>()},
        {"a child on the layer, its body's own collider not", {10, 0, 0}, ahead, "Trailer", 19},
        {"a body on the layer, its child not", {20, 0, 0}, ahead, "Cab", 19},
        {"a trigger volume first", {30, 0, 0}, ahead, "Gate", 9},
        {"trigger volumes left out", {30, 0, 0}, ahead, "Post", 19, false},
        {"moved onto the layer", {40, 0, 0}, ahead, "Renamed", 9},
        {"moved off the layer", {50, 0, 0}, ahead, "Behind", 19},
        {"switched off", {60, 0, 0}, ahead, "nothing"},
        {"moved onto the layer while switched off", {70, 0, 0}, ahead, "Returned", 9},
        {"destroyed", {80, 0, 0}, ahead, "nothing"},
        {"a terrain on the layer", {-450, 20, -450}, {0, -1, 0}, "Ground", 15},
    };
    for (const Ray& r : before) expectBothPaths(r);
    EXPECT_EQ(PhysicsWorld::current().collidersOnLayers(Layers::bit(player)), 8);

    // The bus drives on, the cab's load and the trailer change layers, the post goes dark.
    bus->transform().setPosition({0, 0, 30});
    // The load now stands in front of the cab on the same layer, so the lane at x 20 must answer
    // with it at 9 instead of the cab at 19.
    load->setLayer(player);
    truck->findChild("Trailer")->setLayer(0);
    post->setActive(false);
    frames(1);
    // In the last case triggers are left out because the gate is still on in front of the post;
    // with it gone from view, a post that was still listed would show up.
    const Ray after[] = {
        {"a body that moved", {0, 0, 0}, ahead, "Bus", 29},
        {"a child moved off the layer", {10, 0, 0}, ahead, "nothing"},
        {"a child moved onto the layer", {20, 0, 0}, ahead, "Load", 9},
        {"its object switched off", {30, 0, 0}, ahead, "nothing", 0, false},
    };
    for (const Ray& r : after) expectBothPaths(r);

    // Several origins, tried in order.
    const Vec3 origins[] = {{60, 0, 0}, {20, 0, 0}, {0, 0, 0}};
    RaycastHit direct, walked;
    // The origin at x 60 faces the switched-off box and misses, so index 1 wins with the load; the
    // bus in lane 0 is further down the list and doesn't count.
    EXPECT_EQ(Physics::raycastFirst(origins, ahead, direct, 50, QueryFilter(kPlayer)), 1);
    EXPECT_EQ(Physics::raycastFirst(origins, ahead, walked, 50, QueryFilter(kPlayer | Layers::bit(kCrowd))), 1);
    EXPECT_EQ(direct.collider, walked.collider);
    EXPECT_EQ(direct.object(), load);
}

}  // namespace
}  // namespace lintas
