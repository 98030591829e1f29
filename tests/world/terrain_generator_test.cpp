// The terrain generator: the height map's size, the two noise layers and the clamped mountain term,
// the same heights on one thread and on many, texture weights, the built terrain in a scene, the
// trigger box and the grey picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/renderer.h"
#include "support/engine_fixture.h"
#include "world/terrain_generator.h"

namespace lintas {
namespace {

TEST(TerrainGeneratorSizes, HeightMapIsThePowerOfTwoClosestToHalfTheSidePlusOne) {
    // For 3000 half the side is 1500, which is 476 from 1024 and 548 from 2048, giving 1024 + 1.
    // For 96 half is 48, midway between 32 and 64, and the tie goes to the lower. Sides too small
    // to halve, zero and negative ones give the minimum of 2, and huge ones stop at the cap.
    const int cases[][2] = {{3000, 1025}, {2000, 1025}, {1500, 513}, {100, 65}, {96, 33}, {2, 2}, {0, 2}, {-50, 2},
                            {1 << 30, TerrainGenerator::kMaxHeightMapSize}};
    for (auto [side, want] : cases) EXPECT_EQ(TerrainGenerator::HeightMapSizeFor(side), want) << side;
}

TEST(TerrainGeneratorHeights, A3000MetreTerrainSamplesItsNoiseEveryTwoMetresOnA1025Grid) {
    // The fields are seed, octaves, frequency divisor and amplitude, as their use in the expected
    // heights below shows.
    NoiseData mountainData{5, 3, 1200, 0.5f}, groundData{3, 3, 800, 0.1f};
    PerlinNoise mountain(mountainData.seed), ground(groundData.seed);
    const int size = TerrainGenerator::HeightMapSizeFor(3000);
    ASSERT_EQ(size, 1025);
    std::vector<float> h = TerrainGenerator::FillHeights(size, 3000, mountain, ground, mountainData, groundData);
    ASSERT_EQ(h.size(), 1025u * 1025u);
    // Sample (i, j) is noise at (2 (1024 + i), 2 (1024 + j)), stored [j][i].
    const int at[][2] = {{0, 0}, {1024, 0}, {0, 1024}, {1024, 1024}, {17, 900}};
    for (auto [i, j] : at) {
        float x = float(2 * (1024 + i)), z = float(2 * (1024 + j));
        // The terms are added in this order because the comparison is exact; another grouping
        // could round differently.
        float want = std::max(0.0f, mountain.FractalNoise2D(x, z, 3, 1200, 0.5f)) + ground.FractalNoise2D(x, z, 3, 800, 0.1f) + 0.1f;
        EXPECT_EQ(h[static_cast<std::size_t>(j) * 1025 + static_cast<std::size_t>(i)], want) << i << ", " << j;
    }

    // Seven does not divide 1025 rows evenly, so the work cannot be split into equal shares and a
    // row lost or doubled at a border would show.
    std::vector<float> spread = TerrainGenerator::FillHeights(size, 3000, mountain, ground, mountainData, groundData, 7);
    // The sizes must agree before memcmp, which reads the same number of bytes from both vectors.
    // It compares bits, so even a changed sign of zero would count.
    ASSERT_EQ(spread.size(), h.size());
    EXPECT_EQ(std::memcmp(spread.data(), h.data(), h.size() * sizeof(float)), 0) << "threads changed the heights";
    EXPECT_TRUE(TerrainGenerator::FillHeights(0, 3000, mountain, ground, mountainData, groundData).empty());
}

TEST(TerrainGeneratorHeights, TheMountainLayerOnlyEverAddsHeight) {
    NoiseData mountainData{8, 4, 150, 2.0f}, groundData{2, 2, 90, 0.05f};
    PerlinNoise mountain(mountainData.seed), ground(groundData.seed);
    // The step is again 2, so both noise coordinates run from 2 * 128 = 256 to 2 * 256 = 512.
    const int size = 129, side = 258;
    std::vector<float> h = TerrainGenerator::FillHeights(size, side, mountain, ground, mountainData, groundData);
    int clamped = 0, raised = 0;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            float x = float(2 * (size - 1 + i)), z = float(2 * (size - 1 + j));
            // The 0.1 is a fixed base height and not the ground amplitude, which is 0.05 here. In
            // the test above the two happen to be equal.
            float floor = ground.FractalNoise2D(x, z, 2, 90, 0.05f) + 0.1f;
            float v = h[static_cast<std::size_t>(j * size + i)];
            // This holds without a tolerance: adding a term that is zero or more before the same
            // later additions cannot round to a smaller result.
            ASSERT_GE(v, floor) << i << ", " << j;
            if (mountain.FractalNoise2D(x, z, 4, 150, 2.0f) < 0) {
                // A negative mountain value is clamped to 0, and 0 plus the ground is the ground
                // exactly, so equality is expected and not just closeness.
                EXPECT_EQ(v, floor);
                ++clamped;
            } else if (v > floor) {
                ++raised;
            }
        }
    // The test is worth something only if both branches occur often: each needs more than 16641 /
    // 5 = 3328 samples. A change of seed or scale above can break this without any fault in the
    // generator.
    EXPECT_GT(clamped, size * size / 5) << "the fixture should dip the mountain layer below zero often";
    EXPECT_GT(raised, size * size / 5);
}

TEST(TerrainGeneratorWeights, EachCellSumsToOneAndACellNoRuleFitsTakesTheFirstTexture) {
    // The grid holds a plain pointer into h, so the vector must outlive the grid and must not be
    // resized while it is in use.
    auto grid = [](int r, float size, std::vector<float>& h) { return HeightGrid{r, Vec3(size, 150, size), h.data()}; };
    {
        // Flat and low: only the low-ground and the level rules hold, half each.
        std::vector<float> h(8 * 8, 0.0f);
        // The result is a flat array of cells with the layers of one cell side by side: 4 * 4
        // cells of 5 weights make 80 values. The fifth layer has no rule and stays at zero.
        std::vector<float> w = TerrainGenerator::FillAlphaMaps(grid(8, 8, h), 4, 5);
        ASSERT_EQ(w.size(), 4u * 4u * 5u);
        for (std::size_t c = 0; c < 16; ++c) {
            const float* cell = &w[c * 5];
            EXPECT_FLOAT_EQ(cell[0], 0);
            EXPECT_FLOAT_EQ(cell[1], 0.5f);
            EXPECT_FLOAT_EQ(cell[2], 0.5f);
            EXPECT_FLOAT_EQ(cell[3], 0);
            EXPECT_FLOAT_EQ(cell[4], 0);
        }
    }
    {
        // High, steep and facing away from +x and +z: no rule gives weight, which would be 0 / 0.
        std::vector<float> h(8 * 8);
        // Heights rise from 0.8 to 0.94 towards +x and +z, so the surface normal leans towards -x
        // and -z.
        for (int z = 0; z < 8; ++z)
            for (int x = 0; x < 8; ++x) h[static_cast<std::size_t>(z * 8 + x)] = 0.8f + 0.01f * float(x + z);
        std::vector<float> w = TerrainGenerator::FillAlphaMaps(grid(8, 8, h), 4, 4);
        for (std::size_t c = 0; c < 16; ++c) {
            // With a weight sum of zero there is nothing to divide by, so the whole weight goes to
            // layer 0. A NaN would fail both of these checks.
            EXPECT_EQ(w[c * 4], 1.0f) << c;
            EXPECT_EQ(w[c * 4 + 1] + w[c * 4 + 2] + w[c * 4 + 3], 0.0f) << c;
        }
    }
    {
        // Rolling terrain: every cell is a finite split summing to one.
        std::vector<float> h(65 * 65);
        for (int z = 0; z < 65; ++z)
            for (int x = 0; x < 65; ++x) h[static_cast<std::size_t>(z * 65 + x)] = 0.3f + 0.2f * std::sin(0.2f * float(x)) * std::cos(0.15f * float(z));
        std::vector<float> w = TerrainGenerator::FillAlphaMaps(grid(65, 128, h), 32, 4);
        for (std::size_t c = 0; c < 32 * 32; ++c) {
            float sum = 0;
            for (int l = 0; l < 4; ++l) {
                ASSERT_TRUE(std::isfinite(w[c * 4 + l]));
                sum += w[c * 4 + l];
            }
            // The weights are rounded separately when they are divided by their sum, so the total
            // may miss 1 by a few units in the last place.
            EXPECT_NEAR(sum, 1.0f, 1e-5f) << c;
        }
        EXPECT_EQ(TerrainGenerator::FillAlphaMaps(grid(65, 128, h), 32, 4, 5), w) << "threads changed the weights";
    }
    EXPECT_TRUE(TerrainGenerator::FillAlphaMaps(HeightGrid{}, 4, 3).empty()) << "fewer than four layers";
}

class TerrainGeneratorTest : public testing::EngineTest {};

TEST_F(TerrainGeneratorTest, StartCreationBuildsOneTerrainBesideTheGeneratorFromTheSceneSettings) {
    engine->loadScene("Terrain Workshop");
    frames(1);
    SceneObject* holder = engine->find("Generator");
    ASSERT_NE(holder, nullptr);
    auto* gen = holder->getComponent<TerrainGenerator>();
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->mountain.octaves, 4);
    EXPECT_EQ(gen->ground.amplitude, 0.05f);

    gen->StartCreation();
    SceneObject* made = engine->find("Terrain");
    ASSERT_NE(made, nullptr);
    // The terrain is placed under the World object and not under the generator that builds it.
    EXPECT_EQ(made->parent(), engine->find("World"));
    EXPECT_EQ(made->transform().position(), Vec3(0));
    auto* terrain = made->getComponent<Terrain>();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(gen->terrains.get(), terrain);
    EXPECT_NE(made->getComponent<TerrainCollider>(), nullptr);
    // Half of 600 is 300, which is nearer to 256 than to 512, hence 257 samples a side.
    EXPECT_EQ(gen->heightMapSize, 257);
    EXPECT_EQ(gen->alphaMapSize, 512);
    EXPECT_EQ(gen->baseMapRes, 512);
    EXPECT_EQ(gen->detailMapSize, 300);
    EXPECT_EQ(terrain->heightmapResolution(), 257);
    EXPECT_EQ(terrain->size, Vec3(600, 150, 600));
    // The terrain's own alphamap resolution is 1024 while the generator's alphaMapSize is 512. The
    // two are separate numbers, and both are pinned here.
    EXPECT_EQ(terrain->alphamapResolution(), 1024);
    EXPECT_EQ(terrain->alphamapLayers(), 4);
    EXPECT_EQ(terrain->textureLayers, gen->terrainLayers);

    // The seeds 11 for the mountains and 7 for the ground are repeated here by hand, so the
    // scene's settings and this line have to change together.
    PerlinNoise m(11), g(7);
    std::vector<float> want = TerrainGenerator::FillHeights(257, 600, m, g, gen->mountain, gen->ground);
    EXPECT_EQ(terrain->heights(), want);
    // Heights are fractions of the terrain's 150 units, so 0.05 asks for at least 7.5 units
    // between the lowest and the highest point.
    EXPECT_GT(terrain->maxHeight(), terrain->minHeight() + 0.05f) << "the settings should make hills";
    // The ground stands where the heights say: a ray from above meets it there.
    EXPECT_NEAR(terrain->sampleHeight(Vec3(300, 0, 300)), terrain->height(128, 128) * 150, 1e-3f);

    gen->StartCreation();
    frames(1);
    int terrains = 0;
    // Counting the children by name is needed because a lookup by name gives one object and could
    // not reveal a second terrain.
    for (const auto& c : engine->find("World")->children()) terrains += c->name() == "Terrain";
    EXPECT_EQ(terrains, 1) << "a second run must not build another terrain";
}

TEST_F(TerrainGeneratorTest, TooFewTextureLayersIsAnErrorAndBuildsNothing) {
    SceneObject* o = object("Generator");
    auto* gen = o->addComponent<TerrainGenerator>();
    gen->terrainLayers = {"ground/grass", "ground/rock"};
    LogCapture log;
    gen->StartCreation();
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "terrainLayers has 2 textures, it needs four"));
    // The layer count has to be checked before any object is created, or a half-built terrain
    // would remain in the scene.
    EXPECT_EQ(engine->find("Terrain"), nullptr);
    // With no terrain built there is nothing to draw, and saving reports that by returning false.
    EXPECT_FALSE(gen->SaveTerrainHeightmap((std::filesystem::temp_directory_path() / "never.png").string()));
}

TEST_F(TerrainGeneratorTest, BoundaryIsAnInvisibleTriggerBoxInFractionsOfTheTerrain) {
    SceneObject* o = object("Ground");
    o->transform().setPosition({3000, 0, 0});
    auto* terrain = o->addComponent<Terrain>();
    terrain->size = {3000, 150, 3000};
    // The first triple places the box and the second sizes it, both as fractions of the terrain.
    // The place is (0.5 * 3000, 0.5 * 150, 1 * 3000) = (1500, 75, 3000) plus the terrain's
    // position at x 3000; the size is (3000, 2 * 150, 0.01 * 3000).
    SceneObject* box = TerrainGenerator::TerrainBoundary(*terrain, {0.5f, 0.5f, 1.0f}, {1.0f, 2.0f, 0.01f});
    EXPECT_EQ(box->parent(), o);
    EXPECT_EQ(box->transform().position(), Vec3(4500, 75, 3000));
    EXPECT_EQ(box->transform().localScale(), Vec3(3000, 300, 30));
    auto* collider = box->getComponent<BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger);
    // Without a renderer the box is not drawn, and as a trigger it reports contact without
    // blocking.
    EXPECT_EQ(box->getComponent<MeshRenderer>(), nullptr);
}

TEST_F(TerrainGeneratorTest, HeightmapPictureIsGreyLevelsOfTheHeightsWrittenAsPng) {
    SceneObject* holder = object("Generator");
    auto* gen = holder->addComponent<TerrainGenerator>();
    SceneObject* o = object("Ground");
    auto* terrain = o->addComponent<Terrain>();
    // [z][x]: z 0 is 0, 0.2, 0.4; z 1 is 0.6, 0.8, 1; z 2 is 1, 1, 1.
    terrain->setHeights(3, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f, 1.0f});
    // SaveTerrainHeightmap takes no terrain argument and works on this field, so it must be set
    // before the save below.
    gen->terrains = terrain;
    TexturePtr picture = TerrainGenerator::GetTerrainHeightmap(*terrain);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), 3);
    // Pixel (p, q) shows heights[p][q]: the first column is the first row of heights.
    const std::uint8_t column0[3] = {0, 51, 102};
    for (int q = 0; q < 3; ++q) {
        // Pixels are stored row by row with four bytes each, so the first pixel of row q starts at
        // byte q * 3 * 4.
        const std::uint8_t* px = &picture->pixels()[static_cast<std::size_t>(q * 3) * 4];
        EXPECT_EQ(px[0], column0[q]) << q;
        EXPECT_EQ(px[1], px[0]);
        EXPECT_EQ(px[2], px[0]);
        EXPECT_EQ(px[3], 255);
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lintas-heightmap-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(gen->SaveTerrainHeightmap((dir / "heights.png").string()));
    TexturePtr read = Texture::fromFile((dir / "heights.png").string());
    ASSERT_NE(read, nullptr);
    // PNG is lossless, so reading the file back must give the same bytes, in the same row order
    // and with the same alpha.
    EXPECT_EQ(read->pixels(), picture->pixels());
    LogCapture log;
    // The folder "missing" does not exist and saving does not create it: the call logs an error
    // and returns false.
    EXPECT_FALSE(gen->SaveTerrainHeightmap((dir / "missing" / "heights.png").string()));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "cannot write"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lintas
