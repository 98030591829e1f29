#pragma once
// A terrain: a square grid of heights (fractions of its height) over a size in metres, from its
// object's position along +x and +z, with texture-weight maps for painting it. Its TerrainCollider
// makes it solid; sampleHeight follows exactly the triangles that collider is made of.
//
// Heights are indexed [z][x]; weights [z][x][layer]. Rotation and scale of the object are ignored.
// A terrain's data lives in a binary file beside the scene (dataFile, a path under a content root):
//   "LTRD", u32 version 1, u32 height resolution R, u32 weight resolution A, u32 layer count L,
//   R×R u16 heights (fraction × 65535), A×A×L u8 weights (× 255), little-endian.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/describe.h"
#include "platform/scene/component.h"

namespace lintas {

// A terrain's heights apart from any scene object, so that tools can paint by slope and height
// before there is a scene: the grid a Terrain samples through, over the same size in metres.
struct HeightGrid {
    int resolution = 0;          // samples along each side
    Vec3 size{1000, 100, 1000};  // as Terrain::size
    const float* heights = nullptr;  // resolution² fractions, [z][x]

    float height(int x, int z) const;                 // the fraction at a sample; indices clamped
    Vec3 interpolatedNormal(float u, float v) const;  // u along x, v along z, each 0..1
    float steepness(float u, float v) const;          // degrees from level
    Vec3 cellSize() const;                            // metres between samples along x and z (y: 0)

private:
    Vec3 vertexNormal(int x, int z) const;
};

class Terrain : public Component {
public:
    // --- Settings (scene fields) ---
    Vec3 size{1000, 100, 1000};            // metres: x width, y the height of a fraction 1, z length
    std::string dataFile;                  // read when the terrain is created; "" keeps what code set
    std::vector<std::string> textureLayers;  // the texture resources the weights paint with

    // --- Heights ---
    int heightmapResolution() const { return resolution_; }
    const std::vector<float>& heights() const { return *heights_; }
    float height(int x, int z) const;                        // the fraction at a sample; indices clamped
    void setHeights(int resolution, std::vector<float> fractions);  // resolution² values, clamped 0..1
    float minHeight() const { return minHeight_; }           // the lowest and highest fraction
    float maxHeight() const { return maxHeight_; }

    // --- Texture weights ---
    int alphamapResolution() const { return alphaResolution_; }
    int alphamapLayers() const { return alphaLayers_; }
    float alphamap(int x, int z, int layer) const;           // 0 outside the map
    void setAlphamaps(int resolution, int layers, const std::vector<float>& weights);

    // --- Sampling ---
    float sampleHeight(Vec3 worldPosition) const;            // metres above the object's y, at that x, z
    Vec3 interpolatedNormal(float u, float v) const;         // u along x, v along z, each 0..1
    float steepness(float u, float v) const;                 // degrees from level
    Vec3 cellSize() const;                                   // metres between samples along x and z (y: 0)

    HeightGrid grid() const { return {resolution_, size, heights_->data()}; }

    // --- Files ---
    bool loadData(const std::string& path, std::string& error);
    bool saveData(const std::string& path, std::string& error) const;

    // --- For the collider ---
    std::shared_ptr<const std::vector<float>> heightData() const { return heights_; }
    std::uint64_t version() const { return version_; }      // moves on when heights or weights change

    static void describe(Describe<Terrain>& d);
    // Its data file is read and decoded on the thread that reads the scene file.
    static std::shared_ptr<const PreparedData> prepare(const nlohmann::json& fields, const std::vector<std::string>& contentRoots);
    void takePrepared(std::shared_ptr<const PreparedData> prepared) override;
    void onCreated() override;
    void onEnabled() override;                               // listed for drawing while enabled
    void onDisabled() override;
    void onDestroyed() override;                             // its grids freed off the frame

private:
    struct Data;
    static std::string findDataFile(const std::string& dataFile, const std::vector<std::string>& contentRoots);
    static bool readData(const std::string& path, Data& data, std::string& error);
    void useData(const Data& data);
    void heightsChanged();
    void measureHeights();

    int resolution_ = 0;
    std::shared_ptr<std::vector<float>> heights_ = std::make_shared<std::vector<float>>();
    float minHeight_ = 0, maxHeight_ = 0;
    int alphaResolution_ = 0;
    int alphaLayers_ = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> weights_ = std::make_shared<std::vector<std::uint8_t>>();
    std::uint64_t version_ = 1;
    std::shared_ptr<const PreparedData> prepared_;  // until created
};

// The file a Terrain reads, from bare grids (the world generator writes terrains with no engine).
bool writeTerrainData(const std::string& path, int resolution, const std::vector<float>& heights,
                      int alphaResolution, int alphaLayers, const std::vector<std::uint8_t>& weights,
                      std::string& error);

}  // namespace lintas
