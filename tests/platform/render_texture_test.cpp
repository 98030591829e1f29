// Textures made from pixels, read from picture files and taken from the content by resource path.
#include <gtest/gtest.h>

#include <array>

#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "render_test_content.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Checks textures made from raw bytes, read from picture files and fetched by resource path.
// Pixels are four bytes each, with the rows from the top, and they read back as colours from 0 to
// 1. Bad input gives a null texture or leaves the existing one unchanged, and the tests tell the
// second case by the version number. The later tests compare pointers to see when the cache
// returns the same texture, and use weak pointers to see when a scene change lets one go.
class TextureTest : public testing::EngineTest {};

TEST_F(TextureTest, MadeFromPixelsItReadsBackWhatWasWrittenAndCountsChanges) {
    // Four pixels of 4 bytes need 16 bytes, so 15 are refused.
    EXPECT_EQ(Texture::fromPixels(2, 2, std::vector<std::uint8_t>(15)), nullptr);  // one byte short
    TexturePtr t = Texture::fromPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 1);
    EXPECT_EQ(t->pixel(0, 0), (Color{1, 0, 0, 1}));
    EXPECT_NEAR(t->pixel(1, 0).a, 128 / 255.0f, 1e-6f);
    // Each coordinate is clamped on its own: x goes from 7 to 1 and y from -3 to 0. Only reading
    // clamps, since a write outside is dropped, as shown below.
    EXPECT_EQ(t->pixel(7, -3), t->pixel(1, 0));  // clamped to the edge

    std::uint64_t v = t->version();
    t->setPixel(0, 0, {0, 1, 0, 1});
    EXPECT_GT(t->version(), v);
    EXPECT_EQ(t->pixel(0, 0), (Color{0, 1, 0, 1}));
    v = t->version();
    t->setPixel(2, 0, {0, 0, 0, 0});            // outside: nothing
    t->setPixels(std::vector<std::uint8_t>(3));  // wrong size: nothing
    EXPECT_EQ(t->version(), v);

    TexturePtr c = t->copy();
    c->setPixel(0, 0, {0, 0, 1, 1});
    EXPECT_EQ(t->pixel(0, 0), (Color{0, 1, 0, 1}));  // the copy has pixels of its own

    TexturePtr filled = Texture::create(3, 2, {0, 0, 1, 1});
    EXPECT_EQ(filled->pixels().size(), 24u);
    EXPECT_EQ(filled->pixel(2, 1), (Color{0, 0, 1, 1}));
}

TEST_F(TextureTest, APictureFileIsReadRowsFromTheTopAndScaledDownToItsLimit) {
    testing::TempContent content;
    // Red fills the left half and blue the top half, so the four corners all differ and a picture
    // flipped either way would be noticed.
    std::string file = content.writePng("pic.png", 64, 32, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x < 32 ? 255 : 0), 0, static_cast<std::uint8_t>(y < 16 ? 255 : 0), 255};
    });
    TexturePtr t = Texture::fromFile(file);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "pic");
    EXPECT_EQ(t->width(), 64);
    EXPECT_EQ(t->height(), 32);
    EXPECT_EQ(t->pixel(0, 0), (Color{1, 0, 1, 1}));    // top left
    EXPECT_EQ(t->pixel(63, 31), (Color{0, 0, 0, 1}));  // bottom right

    TextureOptions small;
    // The longer side is brought down to the limit and the other keeps the proportion: 64 × 32
    // becomes 16 × 8.
    small.maxSize = 16;
    small.readable = false;
    TexturePtr s = Texture::fromFile(file, small);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width(), 16);
    EXPECT_EQ(s->height(), 8);
    EXPECT_FALSE(s->options.readable);
    // In the small picture the halves meet at column 8 and row 4. The sampled pixels lie well away
    // from there, so blending at the borders cannot affect them.
    EXPECT_NEAR(s->pixel(1, 1).r, 1, 0.02f);
    EXPECT_NEAR(s->pixel(14, 6).b, 0, 0.02f);

    TextureOptions roomy;
    roomy.maxSize = 1024;
    EXPECT_EQ(Texture::fromFile(file, roomy)->width(), 64);  // never scaled up

    std::size_t mark = log::capturedCount();
    EXPECT_EQ(Texture::fromFile(content.path("missing.png")), nullptr);
    content.write("not-a-picture.png", "hello");
    EXPECT_EQ(Texture::fromFile(content.path("not-a-picture.png")), nullptr);
    EXPECT_TRUE(log::containsSince(mark, "Cannot read the picture"));
}

TEST_F(TextureTest, AResourcePathIsLookedUpUnderTexturesOnceAndNeverOutsideIt) {
    testing::TempContent content;
    content.writePng("textures/Test/Picture-5.png", 4, 4, [](int, int) { return Rgba{10, 20, 30, 255}; });
    // A real picture beside the textures folder, so the null results below come from refusing the
    // path and not from a missing file.
    content.writePng("secret.png", 4, 4, [](int, int) { return Rgba{0, 0, 0, 255}; });
    TexturePtr a = Texture::resource("Test/Picture-5");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Test/Picture-5");
    EXPECT_EQ(Texture::resource("Test/Picture-5"), a);
    EXPECT_EQ(Texture::resource("Test/Picture-6"), nullptr);
    EXPECT_EQ(Texture::resource("../secret"), nullptr);
    // An absolute path is refused as well. It has no extension because resource names are given
    // without one.
    EXPECT_EQ(Texture::resource(content.path("secret")), nullptr);
}

TEST_F(TextureTest, ASceneChangeLetsGoOfPicturesNothingElseHolds) {
    testing::TempContent content;
    for (const char* name : {"Held", "Dropped", "OnMaterial"})
        content.writePng(std::string("textures/Test/") + name + ".png", 2, 2, [](int, int) { return Rgba{1, 2, 3, 255}; });
    content.write("scenes/Next.json", R"({"format": 1, "scene": "Next", "objects": []})");
    TexturePtr held = Texture::resource("Test/Held");
    // The returned pointer is gone at the end of this statement and a weak one holds nothing, so
    // the test itself does not keep this picture alive.
    std::weak_ptr<Texture> dropped = Texture::resource("Test/Dropped");
    MaterialPtr material = Material::create("Test");
    material->setMainTexture(Texture::resource("Test/OnMaterial"));
    std::weak_ptr<Texture> onMaterial = material->mainTexture();
    ASSERT_FALSE(dropped.expired());  // the cache alone keeps it until the scene changes

    engine->loadScene("Next");
    frames(2);

    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(Texture::resource("Test/Held"), held);
    // Here the material is the only holder outside the cache. Had the picture been let go, lock()
    // would give null and differ from the one read again.
    EXPECT_EQ(Texture::resource("Test/OnMaterial"), onMaterial.lock());
    TexturePtr again = Texture::resource("Test/Dropped");  // read afresh when asked for again
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), "Test/Dropped");
}

}  // namespace
}  // namespace lintas
