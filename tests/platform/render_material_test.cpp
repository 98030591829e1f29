// Materials: named properties, shared ones versus a renderer's own copy, material files that every
// scene of an engine shares.
#include <gtest/gtest.h>

#include <array>

#include "platform/log/log.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_file.h"
#include "render_test_content.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Checks materials as sets of named values that count their changes, as objects which several
// renderers can share, and as files looked up by name. The helper lens() builds an object with a
// box mesh and a renderer around a given shared material, and the tests then compare which
// pointers the renderer hands back. Reading sharedMaterial() leaves the sharing as it is, while
// material() and materials() put copies in its place, so the order of these calls decides what
// later checks see. The tests of files write JSON and pictures into a TempContent before asking
// for anything by name.
class MaterialTest : public testing::EngineTest {
protected:
    MeshRenderer* lens(const std::string& name, MaterialPtr m) {
        SceneObject* o = object(name);
        o->addComponent<MeshFilter>()->mesh = Mesh::box();
        auto* r = o->addComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    }
};

TEST_F(MaterialTest, PropertiesReadBackByNameAndUnsetOnesHaveDefaults) {
    MaterialPtr m = Material::create("Lamp", "Emissive");
    EXPECT_EQ(m->shader(), "Emissive");
    EXPECT_EQ(m->mainColor(), Color{});  // white until set
    // An unset colour other than the main one reads as all zeros, alpha included. That is also a
    // legal value, so only hasProperty() tells an unset property from one set to zero.
    EXPECT_EQ(m->color("_EmissionColor"), (Color{0, 0, 0, 0}));
    EXPECT_EQ(m->texture("_EmissionMap"), nullptr);
    EXPECT_EQ(m->vector("_EmissionMapScaleOffset"), Vec4(0));
    EXPECT_EQ(m->getFloat("_Glossiness"), 0);
    EXPECT_FALSE(m->hasProperty("_EmissionMap"));

    // Taken before the writes below. The check only asks for a larger number, so it does not fix
    // how much each setter adds.
    std::uint64_t v = m->version();
    TexturePtr atlas = Texture::create(4, 4);
    m->setTexture("_EmissionMap", atlas);
    m->setColor("_EmissionColor", {1, 0.5f, 0, 1});
    m->setVector("_EmissionMapScaleOffset", {0.25f, 0.5f, 0.75f, 0});
    m->setFloat("_Glossiness", 0.3f);
    m->setMainTexture(atlas);
    EXPECT_GT(m->version(), v);
    EXPECT_EQ(m->texture("_EmissionMap"), atlas);
    EXPECT_EQ(m->mainTexture(), atlas);
    // The main texture is stored under the name "_MainTex", so both ways of asking reach the same
    // value.
    EXPECT_EQ(m->texture("_MainTex"), atlas);
    EXPECT_EQ(m->color("_EmissionColor"), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(m->vector("_EmissionMapScaleOffset"), Vec4(0.25f, 0.5f, 0.75f, 0));
    EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.3f);
    EXPECT_TRUE(m->hasProperty("_EmissionMap"));
}

TEST_F(MaterialTest, ARendererGetsItsOwnCopyOnFirstWriteAccessAndOthersKeepTheShared) {
    MaterialPtr shared = Material::create("StroboOff");
    MeshRenderer* a = lens("a", shared);
    MeshRenderer* b = lens("b", shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_FALSE(a->ownsMaterial());

    MaterialPtr own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "StroboOff (Instance)");
    EXPECT_EQ(a->material(), own);  // made once
    // The copy takes the slot of the material it came from, so from here on sharedMaterial()
    // returns the copy too. Code that needs the original must have kept its own pointer, as this
    // test does.
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_TRUE(a->ownsMaterial());

    // The separation is checked both ways: a write to the copy must not reach the shared material,
    // and the later write to the shared one must not reach the copy.
    own->setColor("_EmissionColor", {1, 0, 0, 1});
    EXPECT_EQ(shared->color("_EmissionColor"), (Color{0, 0, 0, 0}));
    EXPECT_EQ(b->sharedMaterial(), shared);
    shared->setMainColor({0, 0, 1, 1});
    EXPECT_EQ(own->mainColor(), Color{});  // a copy, not a view

    // Switching lamp lenses: the shared material is put back, and a new copy is made on demand.
    a->setSharedMaterial(shared);
    EXPECT_FALSE(a->ownsMaterial());
    // The test still holds the first copy, so its address cannot be used again and a different
    // pointer really means a new object.
    EXPECT_NE(a->material(), own);

    // A copy of the object shares what the original draws with until it asks for its own.
    SceneObject* copy = instantiate(b->object());
    // The object of b is copied, not that of a, because b has never asked for a material of its
    // own. The call to c->material() below must then leave b on the shared one.
    auto* c = copy->getComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), shared);
    EXPECT_NE(c->material(), shared);
    EXPECT_EQ(b->sharedMaterial(), shared);

    SceneObject* bare = object("bare");
    // With no material set there is nothing to copy, so the result is null and not an empty
    // material.
    EXPECT_EQ(bare->addComponent<MeshRenderer>()->material(), nullptr);
}

TEST_F(MaterialTest, AllMaterialsOfARendererCanBeCopiedAtOnce) {
    MeshRenderer* r = lens("body", nullptr);
    MaterialPtr body = Material::create("Body"), glass = Material::create("Glass");
    // Replaces the whole list, so the null that lens() put in is gone and the renderer has two
    // slots.
    r->setSharedMaterials({body, glass});
    std::vector<MaterialPtr> own = r->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], body);
    EXPECT_NE(own[1], glass);
    EXPECT_TRUE(r->ownsMaterial(1));
    // Comparing the vectors compares pointers, so a second call must return the same copies and
    // not make new ones.
    EXPECT_EQ(r->materials(), own);
}

TEST_F(MaterialTest, AMaterialFileIsOneObjectForEveryRendererAndSceneOfTheEngine) {
    testing::TempContent content;
    content.writePng("textures/Livery/Livery-0.png", 2, 2, [](int, int) { return Rgba{255, 255, 255, 255}; });
    content.writePng("textures/Livery/Livery-5.png", 2, 2, [](int, int) { return Rgba{255, 0, 0, 255}; });
    content.write("materials/vehicles/bus-body.json", R"({"format": 1, "material": {
        "shader": "Standard", "textures": {"_MainTex": "Livery/Livery-0"},
        "colors": {"_Color": "#ff8000", "_EmissionColor": [0, 0, 0]},
        "vectors": {"_EmissionMapScaleOffset": [1, 1, 0, 0]}, "floats": {"_Glossiness": 0.5}}})");
    content.write("scenes/render_garage.json", R"({"format": 1, "scene": "render_garage", "objects": [
        {"name": "Bus", "components": [{"type": "MeshFilter", "mesh": "box"},
                                       {"type": "MeshRenderer", "materials": ["vehicles/bus-body"]}]}]})");
    content.write("scenes/render_road.json", R"({"format": 1, "scene": "render_road", "objects": [
        {"name": "Bus on the road", "components": [{"type": "MeshFilter", "mesh": "box"},
             {"type": "MeshRenderer", "materials": ["vehicles/bus-body", {"shader": "Glass", "colors": {"_Color": [1, 1, 1, 0.3]}}]}]}]})");

    MaterialPtr body = Material::resource("vehicles/bus-body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name(), "vehicles/bus-body");
    // The file gives "#ff8000", whose green byte 80 is 128 in decimal, so the channel is 128 /
    // 255, about 0.502.
    EXPECT_NEAR(body->mainColor().g, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(body->getFloat("_Glossiness"), 0.5f);
    EXPECT_EQ(body->mainTexture(), Texture::resource("Livery/Livery-0"));

    engine->loadScene("render_garage");
    frames(1);
    auto* shown = findObject("Bus")->getComponent<MeshRenderer>();
    EXPECT_EQ(shown->sharedMaterial(), body);
    // Changes the shared object itself, not a renderer's copy. The file still names Livery-0, so
    // finding Livery-5 in the next scene proves that the material was not read again.
    body->setMainTexture(Texture::resource("Livery/Livery-5"));  // the livery chosen in the menu

    engine->loadScene("render_road");
    frames(1);
    auto* driven = findObject("Bus on the road")->getComponent<MeshRenderer>();
    // The second entry in the scene file is a material written in place instead of a name. The
    // size is asserted first because slot 1 is read below.
    ASSERT_EQ(driven->sharedMaterials().size(), 2u);
    EXPECT_EQ(driven->sharedMaterial(), body);
    EXPECT_EQ(driven->sharedMaterial()->mainTexture()->name(), "Livery/Livery-5");
    EXPECT_EQ(driven->sharedMaterials()[1]->shader(), "Glass");
}

TEST_F(MaterialTest, BadMaterialsAreClearErrors) {
    testing::TempContent content;
    content.write("materials/broken.json", R"({"format": 1, "material": {"colors": {"_Color": "red"}}})");
    content.write("materials/no-format.json", R"({"material": {}})");
    // Only log lines after this mark are searched, so messages from earlier tests cannot satisfy
    // the checks.
    std::size_t mark = log::capturedCount();
    EXPECT_EQ(Material::resource("broken"), nullptr);
    EXPECT_TRUE(log::containsSince(mark, "broken.json: material 'broken': expected a colour"));
    EXPECT_EQ(Material::resource("no-format"), nullptr);
    EXPECT_EQ(Material::resource("absent"), nullptr);
    EXPECT_TRUE(log::containsSince(mark, "No material 'absent'"));

    struct Case {
        const char* materials;
        const char* message;
    } cases[] = {
        {R"(["absent"])", "no material 'absent' in materials/"},
        {R"([{"textures": {"_MainTex": "nowhere"}}])", "no picture 'nowhere'"},
        {R"([{"colour": {}}])", "a material has no 'colour'"},
        {R"([12])", "expected the name of a material"},
    };
    // Every round overwrites the same scene file with another materials list. The loader is called
    // directly because it hands back the error text, which must tell both what is wrong and that
    // it concerns the materials.
    for (const Case& c : cases) {
        content.write("scenes/render_bad.json",
                      std::string(R"({"format": 1, "scene": "render_bad", "objects": [{"name": "Lens", "components": [{"type": "MeshRenderer", "materials": )") +
                          c.materials + "}]}]}");
        std::string error;
        EXPECT_EQ(SceneFileLoader::loadScene(*engine, "render_bad", error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("materials"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace lintas
