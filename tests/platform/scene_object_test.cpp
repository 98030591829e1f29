// Hierarchy, poses, lookups, the world's axes, random numbers and the frame's store commit.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Special derives from Marker so the lookups can be checked by base type: a search for Marker must
// also find a Special.
class Marker : public Component {};
class Special : public Marker {};

using SceneObjectTest = testing::EngineTest;

// Compares by axis with a tolerance, as rotations through quaternions and sines leave small float
// errors. EXPECT lets the other axes be reported when one fails.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(SceneObjectTest, AxesAndEulerOrderFollowTheWorldConventions) {
    // Positive yaw turns clockwise seen from above: north (z) turns to east (x).
    expectNear(math::fromEuler({0, 90, 0}) * math::kForward, {1, 0, 0});
    // Positive pitch tips the nose down.
    expectNear(math::fromEuler({90, 0, 0}) * math::kForward, {0, -1, 0});
    // z first, then x, then y: roll does not move the forward axis.
    expectNear(math::fromEuler({0, 90, 45}) * math::kForward, {1, 0, 0});
    // The round trip must give yaw 200 and not the equal angle -160, so toEuler's range goes
    // beyond 180.
    Vec3 e = math::toEuler(math::fromEuler({10, 200, 30}));
    expectNear(e, {10, 200, 30});
    // Turning from z to x about the up axis is positive, the same sense as positive yaw above. The
    // mirrored turn gives -90.
    EXPECT_NEAR(math::signedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-4);
    EXPECT_NEAR(math::signedAngle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90, 1e-4);
}

TEST_F(SceneObjectTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    SceneObject* parent = object("parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    SceneObject* a = object("a");
    a->transform().setPosition({0, 0, 5});
    // With true the world position stays at (0, 0, 5) and the local pose is recomputed. With
    // false, as for b below, the local pose stays and the object moves in the world.
    a->setParent(parent, true);
    expectNear(a->transform().position(), {0, 0, 5});
    SceneObject* b = object("b");
    b->transform().setPosition({0, 0, 5});
    b->setParent(parent, false);
    expectNear(b->transform().localPosition(), {0, 0, 5});
    expectNear(b->transform().position(), {15, 0, 0});  // 5 forward of a parent facing east
    // Children keep the order in which they were attached: a is 0 and b is 1. An index past the
    // end gives null.
    EXPECT_EQ(parent->child(1), b);
    EXPECT_EQ(parent->findChild("a"), a);
    EXPECT_EQ(parent->child(7), nullptr);
    // Without the second argument the world pose is kept, so b stays at x = 15 and becomes a root
    // of the scene again.
    b->setParent(nullptr);
    expectNear(b->transform().position(), {15, 0, 0});
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(engine->activeScene()->root("b"), b);
}

TEST_F(SceneObjectTest, ReparentingUnderAnInactiveParentDeactivates) {
    SceneObject* off = object("off");
    off->setActive(false);
    SceneObject* a = object("a");
    a->setParent(off);
    // The object's own flag is untouched. Activity in the hierarchy also depends on the parents.
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(a->activeInHierarchy());
    SceneObject* c = object("c");
    c->setParent(c);  // refused
    EXPECT_EQ(c->parent(), nullptr);
}

TEST_F(SceneObjectTest, LookupsByNameTagChildAndComponent) {
    SceneObject* car = object("Car");
    car->setTag("Player");
    SceneObject* hidden = object("Hidden car");
    hidden->setTag("Player");
    hidden->setActive(false);
    SceneObject* lamps = object("Lamps", car);
    SceneObject* front = object("Lampu_Depan", lamps);
    front->setActive(false);
    front->addComponent<Special>();
    lamps->addComponent<Marker>();

    EXPECT_EQ(engine->findWithTag("Player"), car);      // first active
    // Tags change and copies carry them; of several, the first in the scene's order is found.
    car->setTag("Untagged");
    EXPECT_EQ(engine->findWithTag("Player"), nullptr);
    hidden->setActive(true);
    EXPECT_EQ(engine->findWithTag("Player"), hidden);
    car->setTag("Player");
    EXPECT_EQ(engine->findWithTag("Player"), car);
    // The copy is made while the original is active. Once the original is off and car is retagged,
    // the twin is the one active Player left.
    SceneObject* twin = engine->instantiate(*hidden);
    hidden->setActive(false);
    car->setTag("Car");
    EXPECT_EQ(engine->findWithTag("Player"), twin);
    EXPECT_EQ(engine->findWithTag("Car"), car);
    engine->destroy(twin);
    car->setTag("Player");
    engine->destroy(car);
    EXPECT_EQ(engine->findWithTag("Player"), nullptr);  // destroyed this frame, inactive one skipped
    // Lets the destroyed car and its children go, so the names Lamps and Lampu_Depan used again
    // below find the new objects.
    frames(1);

    SceneObject* bus = object("Bus");
    SceneObject* l = object("Lamps", bus);
    SceneObject* f = object("Lampu_Depan", l);
    f->setActive(false);
    f->addComponent<Special>();
    EXPECT_EQ(engine->find("Lampu_Depan"), f);          // inactive objects are found by name
    EXPECT_EQ(bus->findChild("Lamps/Lampu_Depan"), f);
    // findChild follows a path from the object, while findInDescendants takes a bare name at a
    // depth the caller need not know.
    EXPECT_EQ(bus->findInDescendants("Lampu_Depan"), f);
    EXPECT_EQ(bus->getComponentInChildren<Marker>(), nullptr);  // only on an inactive child
    EXPECT_EQ(bus->getComponentInChildren<Marker>(true), f->getComponent<Special>());
    EXPECT_EQ(f->getComponents<Marker>().size(), 1u);
    // The search upwards starts at the object itself, and finds the component although f is
    // inactive.
    EXPECT_EQ(f->getComponentInParent<Special>(), f->getComponent<Special>());
    EXPECT_EQ(f->path(), "Bus/Lamps/Lampu_Depan");
}

TEST_F(SceneObjectTest, RandomRangesAreExclusiveForIntsInclusiveForFloatsAndSeeded) {
    Random::seed(42);
    std::vector<int> first;
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is left out for ints, so the results are 3, 4 and 5. sawMin and sawMax
        // check that both ends are reached.
        int v = Random::range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawMin |= v == 3;
        sawMax |= v == 5;
        if (i < 10) first.push_back(v);
        float f = Random::range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::range(5, 5), 5);
    Random::seed(42);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Random::range(3, 6), first[static_cast<std::size_t>(i)]);
        // The result is thrown away, but the draw is needed: the first loop drew a float after
        // each int, and the sequences would drift apart without it.
        Random::range(-1.0f, 1.0f);
    }
}

TEST_F(SceneObjectTest, ApplicationSettings) {
    Application::setQualityLevel(9);
    // Levels are clamped to 0..5: 9 becomes 5 and -2 becomes 0.
    EXPECT_EQ(Application::qualityLevel(), 5);
    Application::setQualityLevel(-2);
    EXPECT_EQ(Application::qualityLevel(), 0);
    Application::setTargetFrameRate(30);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_GT(Application::systemMemoryMB(), 0);
    EXPECT_STREQ(Application::productName, "Lintas");
}

TEST_F(SceneObjectTest, TheFrameCommitsTheStoresWrites) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("lintas-frame-store-" + std::to_string(::getpid()) + ".db");
    fs::remove(file);
    // The store is shared by the whole process, so this test has to put it back in memory before
    // it ends.
    Store::instance().open(file.string());
    Store::instance().setInt("Currency", 4500);
    EXPECT_EQ(Store::instance().pendingWrites(), 1u);
    frames(1);
    EXPECT_EQ(Store::instance().pendingWrites(), 0u);
    // A second store on the same file sees just what was committed to disk, not what the first one
    // holds in memory.
    Store reader;
    reader.open(file.string());
    EXPECT_EQ(reader.getInt("Currency"), 4500);
    reader.close();
    // Leaves the file before it is deleted. The -wal and -shm files are what SQLite keeps beside a
    // database in write-ahead mode.
    Store::instance().openInMemory();
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
}

}  // namespace
}  // namespace lintas
