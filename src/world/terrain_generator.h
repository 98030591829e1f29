#pragma once
// Builds a square terrain from two layers of gradient noise: a ground layer that rolls everywhere
// and a mountain layer that only ever adds height. Texture weights follow slope, height and facing.
// Nothing in play calls it; authoring tools and the console start it.
//
// Heights are fractions of kTerrainHeight. The static operations need no scene, so a tool can fill
// the heights and weights of a terrain and store them itself.

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/terrain.h"
#include "platform/reflect/describe.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "world/noise_data.h"
#include "world/perlin_noise.h"

namespace lintas {

class TerrainGenerator : public Component {
public:
    static constexpr float kTerrainHeight = 150;  // metres of a height fraction 1
    static constexpr int kAlphaMapResolution = 1024;
    static constexpr int kMaxHeightMapSize = 4097;

    // --- Settings (scene fields) ---
    int terrainSize = 3000;                  // side, metres
    NoiseData ground;                        // the rolling layer
    NoiseData mountain;                      // the layer that only adds
    std::vector<std::string> terrainLayers;  // texture resources, at least four
    int heightMapSize = 1024;                // before a run the base map resolution, after it the height map's

    // --- Recorded by a run ---
    int alphaMapSize = 0, baseMapRes = 0, detailMapSize = 0;
    Ref<Terrain> terrains;                   // the terrain the last run made

    // --- Operations ---
    void StartCreation();                    // builds "Terrain" beside this object, once per scene
    bool SaveTerrainHeightmap(std::string path);  // the grey picture of `terrains` as a PNG

    // --- Without a scene ---
    // size + 1 where size is the power of two closest to terrainSize / 2 (1025 for 3000 m).
    static int HeightMapSizeFor(int terrainSize);
    // size × size fractions, [z][x]; `threads` > 1 splits the rows, with the same values.
    static std::vector<float> FillHeights(int size, int terrainSize, const PerlinNoise& mountainNoise,
                                          const PerlinNoise& plainNoise, const NoiseData& mountainData,
                                          const NoiseData& plainData, unsigned threads = 1);
    // resolution² cells × layers weights, [z][x][layer], each cell summing to 1; layers >= 4.
    static std::vector<float> FillAlphaMaps(const HeightGrid& heights, int resolution, int layers, unsigned threads = 1);
    // An invisible trigger box under the terrain, placed and sized in fractions of the terrain's size.
    static SceneObject* TerrainBoundary(Terrain& terrain, Vec3 posOffset, Vec3 sizeOffset);
    // Grey levels of the heights: pixel (p, q) shows heights[p][q].
    static TexturePtr GetTerrainHeightmap(const Terrain& terrain);

    static void describe(Describe<TerrainGenerator>& d);

private:
    std::unique_ptr<PerlinNoise> _groundNoise, _mountainNoise;
};

}  // namespace lintas
