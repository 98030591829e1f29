/*
 * Generates heights from two noises, derives texture weights from the finished height grid, and
 * assembles both into a scene object. StartCreation runs these steps in that order, since the
 * weights need the slopes and normals of the stored heights. The two fill functions share a row
 * scheduler that splits work over threads without changing the values. The picture functions read
 * the heights back from a built terrain.
 */
#include "world/terrain_generator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <thread>

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/scene/engine.h"
#include "platform/window/window_loop.h"

namespace lintas {

namespace {

// Runs row(j) for every j below rows on `threads` threads, this one among them. Workers take rows a
// few at a time as they come free, so one held up on a busy machine keeps no share waiting.
template <typename Row>
void forEachRow(int rows, unsigned threads, const Row& row) {
    // Larger takes mean fewer visits to the shared counter, smaller ones a more even finish.
    constexpr int kRowsATake = 4;
    std::atomic<int> next{0};
    auto work = [&] {
        // fetch_add hands each block of rows to one thread only. With 10 rows the blocks start at
        // 0, 4 and 8, and the last is cut to rows 8 and 9.
        for (int first; (first = next.fetch_add(kRowsATake)) < rows;)
            for (int j = first; j < std::min(first + kRowsATake, rows); ++j) row(j);
    };
    // No more threads than rows, and at least one, so a request for 0 threads still does the work
    // on the caller.
    threads = std::clamp(threads, 1u, static_cast<unsigned>(std::max(rows, 1)));
    std::vector<std::thread> workers;
    for (unsigned w = 1; w < threads; ++w) workers.emplace_back(work);
    work();
    // row and next live on the caller's stack, so every worker must finish before this returns.
    for (std::thread& t : workers) t.join();
}

}  // namespace

void NoiseData::describe(Describe<NoiseData>& d) {
    d.field("seed", &NoiseData::seed)
        .field("octaves", &NoiseData::octaves)
        .field("frequency", &NoiseData::frequency)
        .field("amplitude", &NoiseData::amplitude);
}

// ---------------------------------------------------------------- heights

int TerrainGenerator::HeightMapSizeFor(int terrainSize) {
    // For 3000, half is 1500, between 1024 and 2048; the distances are 476 and 548, so 1024 wins
    // and the result is 1025. A tie, as with 3072, goes to the lower power. The floor of 1 keeps
    // bit_floor from returning 0.
    int half = std::max(terrainSize / 2, 1);
    unsigned below = std::bit_floor(static_cast<unsigned>(half));
    unsigned above = below << 1;
    unsigned closest = static_cast<unsigned>(half) - below <= above - static_cast<unsigned>(half) ? below : above;
    // A huge terrain would ask for more samples than a terrain can hold.
    return static_cast<int>(std::min<unsigned>(closest + 1, kMaxHeightMapSize));
}

std::vector<float> TerrainGenerator::FillHeights(int size, int terrainSize, const PerlinNoise& mountainNoise,
                                                 const PerlinNoise& plainNoise, const NoiseData& mountainData,
                                                 const NoiseData& plainData, unsigned threads) {
    if (size <= 0) return {};
    const auto n = static_cast<std::size_t>(size);
    // Whole-number division: 3000 / 1025 gives a step of 2 between neighbouring samples.
    const int step = terrainSize / size;
    std::vector<float> heights(n * n);
    std::vector<float> xs(n);
    // Sampling starts at step * (size - 1), not at the origin: with step 2 and size 1025, x runs
    // from 2048 to 4096. The rows below use the same offset for z.
    for (int i = 0; i < size; ++i) xs[static_cast<std::size_t>(i)] = static_cast<float>(step * (size - 1 + i));

    // Each call has its own buffers and writes only row j of heights, so the threads need no lock.
    forEachRow(size, threads, [&](int j) {
        std::vector<float> hills(n), plain(n);
        float z = static_cast<float>(step * (size - 1 + j));
        mountainNoise.FractalNoise2DRow(xs.data(), size, z, mountainData.octaves, mountainData.frequency,
                                        mountainData.amplitude, hills.data());
        plainNoise.FractalNoise2DRow(xs.data(), size, z, plainData.octaves, plainData.frequency, plainData.amplitude,
                                     plain.data());
        float* row = heights.data() + static_cast<std::size_t>(j) * n;
        // Negative mountain noise is cut to 0, so it never digs into the plain. Hills of -0.3 and
        // plain of 0.05 give 0 + 0.05 + 0.1 = 0.15. The sum is not clamped here.
        for (std::size_t i = 0; i < n; ++i) row[i] = std::max(0.0f, hills[i]) + plain[i] + 0.1f;
    });
    return heights;
}

// ---------------------------------------------------------------- texture weights

std::vector<float> TerrainGenerator::FillAlphaMaps(const HeightGrid& heights, int resolution, int layers, unsigned threads) {
    if (resolution <= 0 || layers < 4) return {};
    const int R = heights.resolution;
    const auto L = static_cast<std::size_t>(layers);
    // Integer division comes first: a resolution of 1025 gives 205.
    const float fiveth = static_cast<float>(R / 5);
    std::vector<float> weights(static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution) * L, 0.0f);
    auto fillRow = [&](int b) {
        for (int a = 0; a < resolution; ++a) {
            float u = static_cast<float>(a) / static_cast<float>(resolution);
            float v = static_cast<float>(b) / static_cast<float>(resolution);
            // Rounds to the nearest height sample. With 1024 cells over 1025 samples, the last
            // cell gives 1023.999, which rounds to 1024, the last index.
            float h = heights.height(static_cast<int>(std::lround(u * static_cast<float>(R))),
                                     static_cast<int>(std::lround(v * static_cast<float>(R)))) *
                      heights.size.y;
            Vec3 n = heights.interpolatedNormal(u, v);
            float s = heights.steepness(u, v);
            // In order: facing along +x, full once n.x reaches 1 / R; lowness, fading out over the
            // last unit below height R; flatness; and height times facing along +z. With R = 1025,
            // a steepness of 10 gives a flatness of 1 - 100 / 205, about 0.51, and from about 14.3
            // it is 0.
            float w[4] = {
                std::clamp(n.x * static_cast<float>(R), 0.0f, 1.0f),
                std::clamp(static_cast<float>(R) - h, 0.0f, 1.0f),
                1.0f - std::clamp(s * s / fiveth, 0.0f, 1.0f),
                h * std::clamp(n.z, 0.0f, 1.0f),
            };
            float sum = w[0] + w[1] + w[2] + w[3];
            float* cell = weights.data() + (static_cast<std::size_t>(b) * static_cast<std::size_t>(resolution) +
                                            static_cast<std::size_t>(a)) * L;
            // A cell where no rule holds would divide by zero; it takes the first texture.
            if (!(sum > 0) || !std::isfinite(sum)) {
                // The negated test also catches a NaN sum. The other weights are still 0 from the
                // allocation, so the cell sums to 1.
                cell[0] = 1;
                continue;
            }
            // Layers past the fourth keep weight 0.
            for (int l = 0; l < 4; ++l) cell[l] = w[l] / sum;
        }
    };
    forEachRow(resolution, threads, fillRow);
    return weights;
}

// ---------------------------------------------------------------- building

void TerrainGenerator::StartCreation() {
    // An object named "Terrain" already in the scene ends the run quietly, before any setting or
    // record changes.
    if (findObject("Terrain")) return;
    if (terrainLayers.size() < 4) {
        log::error("TerrainGenerator '" + object().path() + "': terrainLayers has " + std::to_string(terrainLayers.size()) +
                   " textures, it needs four");
        return;
    }
    _groundNoise = std::make_unique<PerlinNoise>(ground.seed);
    _mountainNoise = std::make_unique<PerlinNoise>(mountain.seed);
    // Must come before heightMapSize is replaced below: these two record the value it held before
    // the run.
    alphaMapSize = baseMapRes = heightMapSize;
    detailMapSize = terrainSize / 2;
    heightMapSize = HeightMapSizeFor(terrainSize);
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<float> heights = FillHeights(heightMapSize, terrainSize, *_mountainNoise, *_groundNoise, mountain, ground, threads);

    SceneObject* o = Engine::current().createObject("Terrain", object().parent());
    o->transform().setPosition(Vec3(0));
    auto* terrain = o->addComponent<Terrain>();
    terrain->size = Vec3(static_cast<float>(terrainSize), kTerrainHeight, static_cast<float>(terrainSize));
    terrain->textureLayers = terrainLayers;
    // Size and heights go in before the weights are made, because FillAlphaMaps reads them through
    // grid(). The heights vector is moved from and must not be used after this.
    terrain->setHeights(heightMapSize, std::move(heights));
    int layers = static_cast<int>(terrainLayers.size());
    terrain->setAlphamaps(kAlphaMapResolution, layers, FillAlphaMaps(terrain->grid(), kAlphaMapResolution, layers, threads));
    o->addComponent<TerrainCollider>();
    terrains = terrain;
    log::info("TerrainGenerator: built a " + std::to_string(terrainSize) + " m terrain of " + std::to_string(heightMapSize) +
              "² heights");
}

SceneObject* TerrainGenerator::TerrainBoundary(Terrain& terrain, Vec3 posOffset, Vec3 sizeOffset) {
    SceneObject* box = Engine::current().createObject("Terrain Boundary", &terrain.object());
    // Offsets are multiplied axis by axis: (0.5, 0, 0.5) on a 3000 by 150 by 3000 terrain moves
    // the box 1500 along x and z.
    box->transform().setPosition(terrain.transform().position() + posOffset * terrain.size);
    box->transform().setLocalScale(sizeOffset * terrain.size);
    // No renderer: the box is only ever felt, never seen.
    box->addComponent<BoxCollider>()->isTrigger = true;
    return box;
}

TexturePtr TerrainGenerator::GetTerrainHeightmap(const Terrain& terrain) {
    const int w = terrain.heightmapResolution();
    if (w <= 0) return nullptr;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(w) * 4);
    for (int p = 0; p < w; ++p) {
        for (int q = 0; q < w; ++q) {
            // heights[p][q] is the sample at x index q, z index p.
            auto grey = static_cast<std::uint8_t>(std::lround(std::clamp(terrain.height(q, p), 0.0f, 1.0f) * 255.0f));
            // The z index p becomes the picture's column and the x index q its row, so z runs
            // across the width. For w = 1025, p = 2, q = 1 the byte offset is (1025 + 2) * 4 =
            // 4108.
            std::uint8_t* px = rgba.data() + (static_cast<std::size_t>(q) * static_cast<std::size_t>(w) + static_cast<std::size_t>(p)) * 4;
            px[0] = px[1] = px[2] = grey;
            px[3] = 255;
        }
    }
    return Texture::fromPixels(w, w, std::move(rgba));
}

bool TerrainGenerator::SaveTerrainHeightmap(std::string path) {
    Terrain* terrain = terrains.get();
    if (!terrain) {
        log::error("TerrainGenerator '" + object().path() + "': no terrain to picture; run StartCreation first");
        return false;
    }
    TexturePtr picture = GetTerrainHeightmap(*terrain);
    std::string error;
    // A null picture stops the test before it is dereferenced; the message below then says there
    // are no heights instead of using the empty error.
    if (!picture || !writePng(path, picture->width(), picture->height(), picture->pixels(), error)) {
        log::error("TerrainGenerator '" + object().path() + "': " + (picture ? error : "the terrain has no heights"));
        return false;
    }
    return true;
}

void TerrainGenerator::describe(Describe<TerrainGenerator>& d) {
    d.field("terrainSize", &TerrainGenerator::terrainSize)
        .field("ground", &TerrainGenerator::ground)
        .field("mountain", &TerrainGenerator::mountain)
        .field("terrainLayers", &TerrainGenerator::terrainLayers)
        .field("heightMapSize", &TerrainGenerator::heightMapSize)
        .field("alphaMapSize", &TerrainGenerator::alphaMapSize)
        .field("baseMapRes", &TerrainGenerator::baseMapRes)
        .field("detailMapSize", &TerrainGenerator::detailMapSize)
        .field("terrains", &TerrainGenerator::terrains);
    d.op("StartCreation", &TerrainGenerator::StartCreation).op("SaveTerrainHeightmap", &TerrainGenerator::SaveTerrainHeightmap);
}

}  // namespace lintas
