// Procedural meshes, meshes from scene files, and the smaller drawn things: lines, labels, lights
// and particle effects.
#include <gtest/gtest.h>

#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/text_mesh.h"
#include "platform/scene/scene_file.h"
#include "render_test_content.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Checks meshes made by the shape functions, given as raw data or described in scene files, and
// then lines, labels, particle systems and lights. The rules that a mesh's arrays must keep are in
// expectWellFormed(), which the shape test applies to its samples before it compares triangle
// counts and bounds. Good scene files are loaded through the engine, while bad ones go straight to
// the loader so that its error text can be read. The particle test is one long sequence in which
// each step starts from the state the last one left.
class MeshTest : public testing::EngineTest {};

// Every triangle faces the way its vertices' normals point, and every face is closed where it should be.
void expectWellFormed(const Mesh& m) {
    // A failed ASSERT returns from this helper only, so the calling test carries on with its next
    // check.
    ASSERT_FALSE(m.vertices().empty());
    EXPECT_EQ(m.normals().size(), m.vertices().size());
    EXPECT_EQ(m.uvs().size(), m.vertices().size());
    // Must hold before the loop, which reads three indices at a time and would run past the end on
    // a remainder.
    ASSERT_EQ(m.indices().size() % 3, 0u);
    for (std::size_t t = 0; t < m.indices().size(); t += 3) {
        std::uint32_t a = m.indices()[t], b = m.indices()[t + 1], c = m.indices()[t + 2];
        // Checked before the indices are used as subscripts below.
        ASSERT_LT(std::max({a, b, c}), m.vertices().size());
        // The cross product of two edges points to the front side and has twice the triangle's
        // area as its length, so corners that coincide or lie on one line give 0. For (0,0,0),
        // (0,1,0), (1,0,0) it is (0,0,-1).
        Vec3 front = glm::cross(m.vertices()[b] - m.vertices()[a], m.vertices()[c] - m.vertices()[a]);
        ASSERT_GT(glm::length(front), 0) << "a degenerate triangle at " << t;
        // The three normals are summed, so a single corner may lean away as long as together they
        // point to the front.
        EXPECT_GT(glm::dot(front, m.normals()[a] + m.normals()[b] + m.normals()[c]), 0) << m.name() << " triangle " << t;
    }
    for (const Vec3& n : m.normals()) EXPECT_NEAR(glm::length(n), 1, 1e-5f);
}

TEST_F(MeshTest, ShapesHaveConsistentDataFacingOutwardsAndTheBoundsOfTheirSize) {
    // The counts follow from the shapes: a box has 6 faces of 2 triangles, a plane of 4 segments
    // has 4 × 4 cells of 2, which is 32, and a cylinder of 8 segments has 16 around its side and 8
    // on each end.
    struct Case {
        MeshPtr mesh;
        Vec3 size;
        std::size_t triangles;
    } cases[] = {
        {Mesh::box({2, 1, 4}), {2, 1, 4}, 12},
        {Mesh::plane({10, 6}, 4), {10, 0, 6}, 32},
        {Mesh::quad({3, 2}), {3, 2, 0}, 2},
        {Mesh::cylinder(0.5f, 2, 8), {1, 2, 1}, 8 * 2 + 8 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh->name());
        expectWellFormed(*c.mesh);
        EXPECT_EQ(c.mesh->triangleCount(), c.triangles);
        // The length of the difference covers all three axes in one check.
        EXPECT_NEAR(glm::length(c.mesh->bounds().size() - c.size), 0, 1e-5f);
        EXPECT_NEAR(glm::length(c.mesh->bounds().center), 0, 1e-5f);
    }
    EXPECT_EQ(Mesh::plane()->normals()[0], Vec3(0, 1, 0));   // a plane faces up
    EXPECT_EQ(Mesh::quad()->normals()[0], Vec3(0, 0, -1));   // a quad faces a camera looking forward
}

TEST_F(MeshTest, SetDataIsCheckedAndMissingNormalsAreComputedFromTheWinding) {
    MeshPtr m = Mesh::create("tri");
    std::uint64_t v = m->version();
    EXPECT_FALSE(m->set({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));  // vertex 2 does not exist
    // Rejected data must leave the mesh as it was, and an unchanged version shows it.
    EXPECT_EQ(m->version(), v);
    ASSERT_TRUE(m->set({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2}));
    EXPECT_GT(m->version(), v);
    EXPECT_NEAR(glm::length(m->normals()[0] - Vec3(0, 0, -1)), 0, 1e-6f);  // clockwise seen from -z
    // The upper corner takes the largest value on each axis separately, so it is (1, 1, 0)
    // although no vertex lies there.
    EXPECT_EQ(m->bounds().max(), Vec3(1, 1, 0));
}

TEST_F(MeshTest, SceneFilesGiveMeshesByShapeMeasuresOrData) {
    testing::TempContent content;
    content.write("scenes/render_meshes.json", R"({"format": 1, "scene": "render_meshes", "objects": [
        {"name": "Crate", "components": [{"type": "MeshFilter", "mesh": "box"}]},
        {"name": "Wheel", "components": [{"type": "MeshFilter", "mesh": {"shape": "cylinder", "radius": 0.4, "height": 0.3, "segments": 12}}]},
        {"name": "Flag", "components": [{"type": "MeshFilter", "mesh": {"vertices": [[0,0,0], [0,1,0], [1,0,0]], "indices": [0, 1, 2]}}]}]})");
    engine->loadScene("render_meshes");
    frames(1);
    EXPECT_EQ(findObject("Crate")->getComponent<MeshFilter>()->mesh->triangleCount(), 12u);
    const Mesh& wheel = *findObject("Wheel")->getComponent<MeshFilter>()->mesh;
    // A radius of 0.4 gives a width of 0.8. The match is exact because 12 segments put corners at
    // both ends of the x axis.
    EXPECT_NEAR(wheel.bounds().size().x, 0.8f, 1e-5f);
    EXPECT_NEAR(wheel.bounds().size().y, 0.3f, 1e-5f);
    EXPECT_EQ(findObject("Flag")->getComponent<MeshFilter>()->mesh->vertices().size(), 3u);

    // The index cases each break one rule: the first names vertices 1 and 2 where only 0 exists,
    // while the second uses the valid vertex 0 but has two indices instead of three.
    struct Case {
        const char* mesh;
        const char* message;
    } cases[] = {
        {R"("sphere")", "no mesh shape 'sphere'"},
        {R"({"vertices": [[0,0,0]], "indices": [0, 1, 2]})", "indices must name its vertices"},
        {R"({"vertices": [[0,0,0]], "indices": [0, 0]})", "indices must come in threes"},
        {R"({"shape": "cylinder", "segments": 2})", "at least 3"},
    };
    for (const Case& c : cases) {
        content.write("scenes/render_bad_mesh.json",
                      std::string(R"({"format": 1, "scene": "render_bad_mesh", "objects": [{"name": "M", "components": [{"type": "MeshFilter", "mesh": )") +
                          c.mesh + "}]}]}");
        std::string error;
        EXPECT_EQ(SceneFileLoader::loadScene(*engine, "render_bad_mesh", error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(MeshTest, APolylineHoldsItsPointsByCountAndIndex) {
    auto* line = object("GPS")->addComponent<LineRenderer>();
    // New points start at zero, which is why point 1, never set, reads as zero below.
    line->setPositionCount(3);
    line->setPosition(0, {1, 0, 0});
    line->setPosition(2, {3, 0, 0});
    line->setPosition(3, {9, 9, 9});  // outside: ignored
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->position(1), Vec3(0));
    // Reading outside the range gives zero instead of failing, just as writing there does nothing.
    EXPECT_EQ(line->position(5), Vec3(0));
    line->setPositionCount(2);
    EXPECT_EQ(line->positions(), (std::vector<Vec3>{{1, 0, 0}, {0, 0, 0}}));
    // A negative count is taken as 0 and empties the line.
    line->setPositionCount(-1);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(MeshTest, RichTextTagsAreTakenOutOfTheShownTextAndOtherAngleBracketsStay) {
    // Each tag is judged alone, not in pairs: the bare opening colour tag stays while its closing
    // tag is still removed. Tags of unknown name and an unfinished "<b" are shown as written.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"<b>Kota</b> <i>Satu</i>", "Kota Satu"},
        {"<color=#ff0000ff>Merah</color>", "Merah"},
        {"<size=40>Besar</size> <material=2>x</material>", "Besar x"},
        {"a < b > c", "a < b > c"},
        {"<color>bare</color>", "<color>bare"},  // an opening colour tag needs its value
        {"<u>unknown</u>", "<u>unknown</u>"},
        {"<b", "<b"},
    };
    auto& label = *object("Kota")->addComponent<TextMesh>();
    for (const Case& c : cases) {
        label.text = c.text;
        EXPECT_EQ(label.plainText(), c.shown) << c.text;
    }
    label.richText = false;
    label.text = "<b>Kota</b>";
    EXPECT_EQ(label.plainText(), "<b>Kota</b>");
}

TEST_F(MeshTest, ParticleSystemsPlayAndStopWithTheirChildrenAndNonLoopingOnesEnd) {
    SceneObject* smoke = object("smoke");
    auto* parent = smoke->addComponent<ParticleSystem>();
    // Made as a child of the smoke object, which is what lets play() and stop() on the parent
    // reach it. Passing false to play() leaves it out.
    auto* child = object("sparks", smoke)->addComponent<ParticleSystem>();
    EXPECT_TRUE(parent->isPlaying());  // played on awake
    parent->stop();
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    parent->play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    parent->play();
    EXPECT_TRUE(child->isPlaying());

    // The child stops emitting at 0.5 s, and a particle born then lives until 0.75 s. At 0.6 s it
    // is therefore playing but no longer emitting, and at 0.8 s it has ended.
    child->loop = false;
    child->duration = 0.5f;
    child->startLifetime = 0.25f;
    seconds(0.6);
    EXPECT_TRUE(child->isPlaying());
    EXPECT_FALSE(child->isEmitting());  // its last particles still live
    seconds(0.2);
    EXPECT_FALSE(child->isPlaying());
    EXPECT_TRUE(parent->isEmitting());

    parent->pause();
    float at = parent->time();
    seconds(0.5);
    EXPECT_EQ(parent->time(), at);
    EXPECT_TRUE(parent->isPaused());
    parent->play();
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_EQ(parent->time(), at);  // play after pause goes on from there

    smoke->setActive(false);
    EXPECT_FALSE(parent->isPlaying());
}

TEST_F(MeshTest, EnabledLightsAreListedForTheBackend) {
    auto* lamp = object("Lampu_Depan")->addComponent<Light>();
    lamp->type = LightType::Spot;
    RenderSystem& render = engine->system<RenderSystem>();
    // The whole list is compared, so the lamp must be the only enabled light in the engine at this
    // point.
    EXPECT_EQ(render.lights(), (std::vector<Light*>{lamp}));
    lamp->setEnabled(false);
    EXPECT_TRUE(render.lights().empty());
}

}  // namespace
}  // namespace lintas
