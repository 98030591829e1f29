// Terrains: sampled height on the collider's own triangles, normals and steepness, texture weights,
// the data file, and the height field as bodies, rays and sphere casts meet it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Builds terrains from a function of the sample indices and checks the numbers Terrain computes
// against the surface that rays and bodies meet. Heights are stored as fractions of size.y, and
// sampleHeight answers in metres above the terrain's own origin, so tests with a raised or sunken
// terrain add its y themselves.
class PhysicsTerrainTest : public testing::EngineTest {
protected:
    // A terrain of `res`² samples whose heights come from f(x index, z index).
    template <typename F>
    Terrain* terrain(int res, Vec3 size, Vec3 at, F f) {
        SceneObject* o = object("Terrain");
        o->transform().setPosition(at);
        auto* t = o->addComponent<Terrain>();
        t->size = size;
        std::vector<float> h(static_cast<std::size_t>(res * res));
        // Samples lie row by row with x running fastest: index z * res + x.
        for (int z = 0; z < res; ++z)
            for (int x = 0; x < res; ++x) h[static_cast<std::size_t>(z * res + x)] = f(x, z);
        t->setHeights(res, std::move(h));
        o->addComponent<TerrainCollider>();
        return t;
    }
    // Stays between 0.3 and 0.9: 0.5 plus or minus 0.2 from the waves, plus 0 to 0.2 from the
    // remainder. The remainder makes neighbouring samples jump, so cells are bent and their two
    // triangles really differ.
    static float hills(int x, int z) { return 0.5f + 0.2f * std::sin(x * 0.7f) * std::cos(z * 0.45f) + 0.05f * float((x * 7 + z * 3) % 5); }

    // Process id and test name keep tests that run at the same time out of each other's directory.
    // The path is noted in dirs for TearDown to delete.
    std::filesystem::path scratch() {
        auto dir = std::filesystem::temp_directory_path() /
                   ("lintas-terrain-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        dirs.push_back(dir);
        return dir;
    }
    void TearDown() override {
        // The base class goes first, so the directories are still there while it tears down.
        EngineTest::TearDown();
        for (auto& d : dirs) std::filesystem::remove_all(d);
    }
    std::vector<std::filesystem::path> dirs;
};

TEST_F(PhysicsTerrainTest, SampledHeightFollowsTheTwoTrianglesOfACell) {
    // One cell, corners 0 (x0 z0), 1 (x1 z0), 2 (x0 z1), 3 (x1 z1) tenths of 10 m over 10 x 10 m.
    Terrain* t = terrain(2, {10, 10, 10}, {100, 5, 200}, [](int x, int z) { return 0.1f * float(x + 2 * z); });
    // The function above gives a flat plane, with 0.3 at corner 3. Raising that corner to 0.6
    // folds the cell along its diagonal, so plain bilinear blending would be caught: it gives 2.25
    // at the centre, where the triangles give 1.5.
    t->setHeights(2, {0.0f, 0.1f, 0.2f, 0.6f});
    struct Case {
        float x, z, expect;
    };
    // Traced at (7.5, 7.5): from corner 3 at 6 m go back a quarter along x towards 2 and a quarter
    // along z towards 1, so 6 - 1 - 1.25 = 3.75. At (2.5, 2.5) it is 0 + 0.25 + 0.5 = 0.75.
    const Case cases[] = {
        {0, 0, 0},        {10, 0, 1},     {0, 10, 2},  {10, 10, 6},
        {2.5f, 2.5f, 0.75f},  // below the diagonal: the plane of corners 0, 1, 2
        {7.5f, 7.5f, 3.75f},  // above it: the plane of corners 1, 2, 3
        {5, 5, 1.5f},         // on the diagonal both agree
        {-50, 5, 1},          // outside: clamped to the edge
    };
    // The position is in world space, but its y has no effect, and the terrain's own y of 5 is not
    // part of the result.
    for (const Case& c : cases)
        EXPECT_NEAR(t->sampleHeight({100 + c.x, 1000, 200 + c.z}), c.expect, 1e-4) << c.x << ", " << c.z;
    EXPECT_FLOAT_EQ(t->height(1, 1), 0.6f);
    EXPECT_FLOAT_EQ(t->height(7, -3), 0.1f);  // indices clamped
    EXPECT_FLOAT_EQ(t->minHeight(), 0);
    EXPECT_FLOAT_EQ(t->maxHeight(), 0.6f);
}

TEST_F(PhysicsTerrainTest, SteepnessAndNormalOfSlopes) {
    // Rises 100 m over 100 m along x: 45 degrees; level along z.
    Terrain* slope = terrain(65, {100, 100, 100}, {0, 0, 0}, [](int x, int) { return float(x) / 64; });
    // Both arguments run from 0 to 1 across the terrain, and the answer is in degrees.
    EXPECT_NEAR(slope->steepness(0.5f, 0.5f), 45, 0.01f);
    // On the border there is no sample further out, and the slope must still come out whole, not
    // halved.
    EXPECT_NEAR(slope->steepness(0.0f, 0.3f), 45, 0.01f);
    Vec3 n = slope->interpolatedNormal(0.3f, 0.7f);
    // A rise of 1 per metre along x gives the direction (-1, 1, 0), which normalised is the root
    // of a half on both axes.
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(n.z, 0, 1e-4);
    EXPECT_NEAR(slope->sampleHeight({30, 0, 60}), 30, 1e-3);

    SceneObject* second = object("Flat");
    auto* flat = second->addComponent<Terrain>();
    flat->setHeights(3, std::vector<float>(9, 0.25f));
    EXPECT_NEAR(flat->steepness(0.4f, 0.9f), 0, 1e-4);
    EXPECT_EQ(flat->interpolatedNormal(0.5f, 0.5f), Vec3(0, 1, 0));
    // A terrain that was never given heights has resolution 0.
    Terrain empty;
    EXPECT_EQ(empty.heightmapResolution(), 0);
}

// Compares the collider with sampleHeight by brute force: random rays are walked in 1 cm steps
// until they dip under the sampled surface, and the physics hit has to be at that distance.
TEST_F(PhysicsTerrainTest, RaysMeetTheSurfaceFirstWhereItIs) {
    Terrain* t = terrain(129, {300, 40, 300}, {1000, -10, 0}, hills);
    // The fixed seed gives the same rays on each run, so a failing ray number can be looked at
    // again.
    std::mt19937 rng(7);
    // The dip is at least 0.05 rad below level, so all rays go down. They start at 45, above the
    // highest ground possible: 0.9 * 40 - 10 = 26.
    std::uniform_real_distribution<float> across(1000, 1300), along(0, 300), angle(0, 2 * math::kPi), dip(0.05f, 1.5f);
    int hits = 0;
    for (int i = 0; i < 150; ++i) {
        Vec3 from(across(rng), 45, along(rng));
        float a = angle(rng), d = dip(rng);
        // This vector has length 1, so the step s below can be compared with hit.distance as it
        // is.
        Vec3 dir(std::cos(a) * std::cos(d), -std::sin(d), std::sin(a) * std::cos(d));
        RaycastHit hit;
        bool any = Physics::raycast(from, dir, hit, 200);
        // Walk the ray in small steps: the first point under the surface is where it must hit.
        float first = -1;
        for (float s = 0; s < 200; s += 0.01f) {
            Vec3 p = from + dir * s;
            // Needed because sampleHeight clamps to the edge: without it, a ray beyond the border
            // would seem to hit ground that isn't there.
            bool inside = p.x >= 1000 && p.x <= 1300 && p.z >= 0 && p.z <= 300;
            if (inside && p.y <= t->sampleHeight(p) - 10) {
                first = s;
                break;
            }
        }
        // Both must agree on a miss too, as when a ray leaves over the border or runs out of its
        // 200 m.
        ASSERT_EQ(any, first >= 0) << "ray " << i;
        if (!any) continue;
        ++hits;
        EXPECT_NEAR(hit.distance, first, 0.05f) << "ray " << i;
        EXPECT_NEAR(hit.point.y, t->sampleHeight(hit.point) - 10, 1e-2) << "ray " << i;
        EXPECT_GT(hit.normal.y, 0);
        EXPECT_EQ(hit.collider, t->object().getComponent<TerrainCollider>());
    }
    // Makes sure the loop did not pass merely because most rays flew off the terrain.
    EXPECT_GT(hits, 50);
    RaycastHit up;
    EXPECT_FALSE(Physics::raycast({1100, 45, 100}, {0, 1, 0}, up, 100));
    EXPECT_FALSE(Physics::raycast({900, 45, 100}, {0, -1, 0}, up, 100));  // beside the terrain
    // Ten metres down from 45 ends at 35, still above the highest possible ground at 26.
    EXPECT_FALSE(Physics::raycast({1100, 45, 100}, {0, -1, 0}, up, 10));  // too short
}

TEST_F(PhysicsTerrainTest, BodiesAndSphereCastsMeetTheHeightField) {
    Terrain* t = terrain(65, {200, 30, 200}, {0, 0, 0}, hills);
    float ground = t->sampleHeight({50, 0, 50});
    SceneObject* ball = object("Ball");
    ball->transform().setPosition({50, ground + 3, 50});
    auto* rb = ball->addComponent<Rigidbody>();
    // Without rotation the ball can't roll away down a slope, so it comes to rest near where it
    // fell.
    rb->freezeRotation = true;
    ball->addComponent<SphereCollider>()->radius = 0.5f;
    dt = 0.02;
    frames(100);
    // It rests on the surface (in a hollow it may touch two slopes above the lowest point).
    Vec3 rest = ball->transform().position();
    // The checks are centred on the ball, so its own collider would answer them if its body were
    // not left out.
    QueryFilter notItself(Layers::kAll, rb);
    EXPECT_TRUE(Physics::checkSphere(rest, 0.55f, notItself));
    // Together the two radii bracket the ball's 0.5: the ground is between 0.4 and 0.55 from its
    // centre, so the ball neither hovers nor sinks in.
    EXPECT_FALSE(Physics::checkSphere(rest, 0.4f, notItself));
    EXPECT_GT(rest.y, t->sampleHeight(rest));
    EXPECT_LT(std::abs(rest.x - 50), 5.0f);
    EXPECT_LT(rb->speed(), 0.5f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({120, 60, 120}, 1, {0, -1, 0}, hit, 100, QueryFilter(Layers::kAll, rb)));
    EXPECT_NEAR(hit.point.y, t->sampleHeight(hit.point), 0.3f);
    EXPECT_TRUE(Physics::checkSphere({120, t->sampleHeight({120, 0, 120}), 120}, 0.5f));
    EXPECT_FALSE(Physics::checkSphere({120, t->sampleHeight({120, 0, 120}) + 2, 120}, 0.5f));
}

TEST_F(PhysicsTerrainTest, TextureWeightsAreKeptPerCellAndLayer) {
    Terrain* t = terrain(5, {10, 10, 10}, {0, 0, 0}, [](int, int) { return 0.0f; });
    // Ordered by z, then x, then layer: 3 * 3 cells with 2 weights each make 18 values, and the
    // pair in a cell adds up to 1. The grid is separate from the 5 * 5 height samples.
    std::vector<float> w(3 * 3 * 2);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) {
            w[static_cast<std::size_t>((z * 3 + x) * 2)] = 0.25f * float(x);
            w[static_cast<std::size_t>((z * 3 + x) * 2 + 1)] = 1 - 0.25f * float(x);
        }
    t->setAlphamaps(3, 2, w);
    EXPECT_EQ(t->alphamapResolution(), 3);
    EXPECT_EQ(t->alphamapLayers(), 2);
    // Arguments are x, z and layer. The tolerance is one step of an 8-bit value, which leaves room
    // for weights stored that coarsely.
    EXPECT_NEAR(t->alphamap(2, 1, 0), 0.5f, 1.0f / 255);
    EXPECT_NEAR(t->alphamap(2, 1, 1), 0.5f, 1.0f / 255);
    EXPECT_NEAR(t->alphamap(0, 2, 1), 1.0f, 1.0f / 255);
    // Outside the grid or the layers the weight is 0; indices are not clamped here as they are for
    // height().
    EXPECT_EQ(t->alphamap(3, 0, 0), 0);
    EXPECT_EQ(t->alphamap(0, 0, 2), 0);

    LogCapture log;
    // Three values where 18 are needed: the call logs an error and keeps the old weights. Heights
    // below behave the same, with 3 values for a 4 * 4 grid.
    t->setAlphamaps(3, 2, {1, 2, 3});
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "weights do not fill"));
    EXPECT_EQ(t->alphamapResolution(), 3);
    t->setHeights(4, {1, 2, 3});
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "do not make a square grid"));
    EXPECT_EQ(t->heightmapResolution(), 5);
}

TEST_F(PhysicsTerrainTest, DataFilesRoundTripAndBadOnesAreRefused) {
    Terrain* t = terrain(17, {100, 50, 100}, {0, 0, 0}, hills);
    std::vector<float> w(4 * 4 * 3, 0.0f);
    // Gives each cell full weight on a single layer, its cell number modulo 3, so mixed-up cells
    // or layers show after loading. Cell x 3, z 2 is number 11 and has layer 2.
    for (std::size_t i = 0; i < w.size(); i += 3) w[i + (i / 3) % 3] = 1;
    t->setAlphamaps(4, 3, w);
    std::filesystem::path dir = scratch();
    std::string error;
    ASSERT_TRUE(t->saveData((dir / "t.ltrd").string(), error)) << error;

    SceneObject* copyObject = object("Copy");
    auto* copy = copyObject->addComponent<Terrain>();
    ASSERT_TRUE(copy->loadData((dir / "t.ltrd").string(), error)) << error;
    ASSERT_EQ(copy->heightmapResolution(), 17);
    // The tolerance is one step of a 16-bit value, so heights need not come back bit for bit.
    for (std::size_t i = 0; i < t->heights().size(); ++i) EXPECT_NEAR(copy->heights()[i], t->heights()[i], 1.0f / 65535);
    EXPECT_EQ(copy->alphamapLayers(), 3);
    EXPECT_FLOAT_EQ(copy->alphamap(3, 2, (2 * 4 + 3) % 3), 1);

    auto write = [&](const std::string& name, const std::string& bytes) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the path is handed out.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    std::string good;
    {
        std::ifstream in(dir / "t.ltrd", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string wrongVersion = good;
    // Byte 4 comes right after the four-character tag that the magic case replaces.
    wrongVersion[4] = 9;
    struct Bad {
        std::string file, message;
    };
    // Damaged copies of a good file, each spoilt in one way, plus a path that doesn't exist, with
    // a part of the message that loadData must put into error.
    const Bad bad[] = {
        {write("short.ltrd", good.substr(0, good.size() - 7)), "ends early"},
        {write("magic.ltrd", "PNG!" + good.substr(4)), "not a terrain data file"},
        {write("version.ltrd", wrongVersion), "version 9"},
        {(dir / "missing.ltrd").string(), "cannot open"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(copy->loadData(b.file, error)) << b.file;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
    EXPECT_EQ(copy->heightmapResolution(), 17);  // a refused file leaves the terrain as it was
}

TEST_F(PhysicsTerrainTest, ATerrainReadsItsDataFileFromAContentRootWhenCreated) {
    Terrain* source = terrain(9, {40, 20, 40}, {0, 0, 0}, hills);
    std::filesystem::path dir = scratch();
    std::filesystem::create_directories(dir / "terrains");
    std::string error;
    ASSERT_TRUE(source->saveData((dir / "terrains" / "hills.ltrd").string(), error));
    engine->addContentRoot(dir.string());

    // The object is built outside the scene, so dataFile, size and position are all set before
    // adoptRoot brings it to life. The terrain reads its file at that moment, and the heights are
    // there on the next line without a frame.
    std::unique_ptr<SceneObject> made = engine->makeObject("Loaded");
    auto* loaded = made->addComponent<Terrain>();
    loaded->size = {40, 20, 40};
    loaded->dataFile = "terrains/hills.ltrd";
    made->transform().setPosition({500, 0, 0});
    made->addComponent<TerrainCollider>();
    engine->activeScene()->adoptRoot(std::move(made));
    EXPECT_EQ(loaded->heightmapResolution(), 9);
    RaycastHit hit;
    // World x 510 is 10 m into the terrain at 500, so the hit compares with the source at x 10.
    // Both terrains stand at y 0, so the sampled height is the world height.
    ASSERT_TRUE(Physics::raycast({510, 30, 10}, {0, -1, 0}, hit, 50));
    EXPECT_NEAR(hit.point.y, source->sampleHeight({10, 0, 10}), 1e-3);

    LogCapture log;
    std::unique_ptr<SceneObject> late = engine->makeObject("Late");
    // A file that can't be found is reported in the log; creating the object still goes through.
    late->addComponent<Terrain>()->dataFile = "terrains/none.ltrd";
    engine->activeScene()->adoptRoot(std::move(late));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "cannot open"));
}

TEST_F(PhysicsTerrainTest, ATerrainLoadedWithItsSceneHasItsDataReadWithTheFile) {
    Terrain* source = terrain(9, {40, 20, 40}, {0, 0, 0}, hills);
    std::filesystem::path dir = scratch();
    std::filesystem::create_directories(dir / "terrains");
    std::filesystem::create_directories(dir / "scenes");
    std::string error;
    ASSERT_TRUE(source->saveData((dir / "terrains" / "hills.ltrd").string(), error));
    std::ofstream(dir / "scenes" / "Hills.json") << R"({"format": 1, "scene": "Hills", "objects": [
        {"name": "Ground", "transform": {"position": [500, 0, 0]}, "components": [
            {"type": "Terrain", "size": [40, 20, 40], "dataFile": "terrains/hills.ltrd"}, {"type": "TerrainCollider"}]},
        {"name": "Broken", "components": [{"type": "Terrain", "dataFile": "terrains/broken.ltrd"}]}]})";
    // Begins with the right four characters and then stops, so it must be turned down as well.
    std::ofstream(dir / "terrains" / "broken.ltrd") << "LTRD";
    engine->addContentRoot(dir.string());

    engine->prepareScene("Hills");
    // Gives the prepared scene the frames it needs to finish reading, before the data file is
    // deleted below.
    frames(Engine::kReadFrames + 1);
    // Read with the scene file: the terrain needs the data file no more.
    std::filesystem::remove(dir / "terrains" / "hills.ltrd");
    // Capturing starts after the read-ahead, so the broken terrain's error has to be logged when
    // the scene is loaded, with the object's name in it.
    LogCapture log;
    SceneLoad load = engine->loadSceneAdditive("Hills");
    while (!load.done()) frames(1);
    auto* ground = engine->find("Ground")->getComponent<Terrain>();
    EXPECT_EQ(ground->heightmapResolution(), 9);
    EXPECT_NEAR(ground->maxHeight(), source->maxHeight(), 1e-4);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({510, 30, 10}, {0, -1, 0}, hit, 50));
    EXPECT_NEAR(hit.point.y, source->sampleHeight({10, 0, 10}), 1e-3);
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "Terrain 'Broken': "));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "is not a terrain data file"));
}

}  // namespace
}  // namespace lintas
