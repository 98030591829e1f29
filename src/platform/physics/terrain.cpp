/*
 * Stores a terrain's height grid and texture weights, samples them, and writes and reads them as a
 * binary file. Heights are fractions from 0 to 1 of size.y, in rows along x; weights are one byte
 * per cell and layer. Changes raise version_, and new heights also refresh the object's terrain
 * colliders. For a scene, prepare() reads the file named by the fields, takePrepared() holds the
 * result, and onCreated() applies it or reads the file itself.
 */
#include "platform/physics/terrain.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"

namespace lintas {

namespace {

constexpr char kMagic[4] = {'L', 'T', 'R', 'D'};
constexpr std::uint32_t kFileVersion = 1;
// Bounds what readData() allocates: 8193 squared samples of two bytes come to about 134 MB.
constexpr std::uint32_t kMaxResolution = 8193;

// Writes the low byte first whatever the machine's own order: 513 becomes 1, 2, 0, 0.
void putU32(std::ostream& out, std::uint32_t v) {
    char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    out.write(b, 4);
}

bool getU32(std::istream& in, std::uint32_t& v) {
    // Unsigned, so bytes above 127 are not sign-extended when widened.
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
    v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- heights

float HeightGrid::height(int x, int z) const {
    if (resolution <= 0) return 0;
    // Indices outside the grid repeat the edge sample, so callers may ask for neighbours beyond
    // the border.
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    // Rows of x follow one another along z: with resolution 5, sample (3, 2) is at index 13.
    return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution) + static_cast<std::size_t>(x)];
}

float Terrain::height(int x, int z) const { return grid().height(x, z); }

void Terrain::setHeights(int resolution, std::vector<float> fractions) {
    // One cell needs two samples a side. The casts come before the product so that it cannot
    // overflow an int.
    if (resolution < 2 || static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution) != fractions.size()) {
        log::error("Terrain '" + object().name() + "': " + std::to_string(fractions.size()) +
                   " heights do not make a square grid of " + std::to_string(resolution));
        return;
    }
    // NaN and infinity become 0, since clamping does not remove a NaN.
    for (float& h : fractions) h = std::isfinite(h) ? std::clamp(h, 0.0f, 1.0f) : 0.0f;
    resolution_ = resolution;
    // A new array replaces the old one instead of overwriting it, so another holder of the shared
    // pointer keeps unchanged heights.
    heights_ = std::make_shared<std::vector<float>>(std::move(fractions));
    heightsChanged();
}

void Terrain::measureHeights() {
    auto [lo, hi] = std::minmax_element(heights_->begin(), heights_->end());
    // For an empty grid both iterators are the end and must not be read.
    minHeight_ = heights_->empty() ? 0 : *lo;
    maxHeight_ = heights_->empty() ? 0 : *hi;
}

void Terrain::heightsChanged() {
    measureHeights();
    ++version_;
    // Comes last, so colliders refresh against the new range and version.
    for (TerrainCollider* c : object().getComponents<TerrainCollider>()) c->refresh();
}

Vec3 HeightGrid::cellSize() const {
    if (resolution < 2) return Vec3(0);
    // There is one cell fewer than samples: 100 m at resolution 5 gives cells of 25 m.
    return {size.x / float(resolution - 1), 0, size.z / float(resolution - 1)};
}

Vec3 Terrain::cellSize() const { return grid().cellSize(); }

// ---------------------------------------------------------------- weights

float Terrain::alphamap(int x, int z, int layer) const {
    // Outside the map the weight is 0, unlike height(), which clamps. This also returns before
    // weights_ is touched when there are no weights.
    if (x < 0 || z < 0 || layer < 0 || x >= alphaResolution_ || z >= alphaResolution_ || layer >= alphaLayers_) return 0;
    // A cell's layers lie side by side: with 4 cells a side and 3 layers, cell (1, 2), layer 2 is
    // at (2 * 4 + 1) * 3 + 2 = 29.
    std::size_t i = (static_cast<std::size_t>(z) * static_cast<std::size_t>(alphaResolution_) + static_cast<std::size_t>(x)) *
                        static_cast<std::size_t>(alphaLayers_) +
                    static_cast<std::size_t>(layer);
    return (*weights_)[i] / 255.0f;
}

void Terrain::setAlphamaps(int resolution, int layers, const std::vector<float>& weights) {
    // Negative arguments count as 0 here, so they cannot wrap to huge sizes before the check below
    // refuses them.
    std::size_t want = static_cast<std::size_t>(std::max(resolution, 0)) * static_cast<std::size_t>(std::max(resolution, 0)) *
                       static_cast<std::size_t>(std::max(layers, 0));
    if (resolution < 1 || layers < 1 || weights.size() != want) {
        log::error("Terrain '" + object().name() + "': " + std::to_string(weights.size()) + " weights do not fill " +
                   std::to_string(resolution) + "² cells of " + std::to_string(layers) + " layers");
        return;
    }
    alphaResolution_ = resolution;
    alphaLayers_ = layers;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(want);
    // Rounded to the nearest of 256 steps: 0.5 is stored as 128 and reads back as about 0.502.
    // Layers are not made to sum to 1.
    for (std::size_t i = 0; i < want; ++i)
        (*bytes)[i] = static_cast<std::uint8_t>(std::lround(std::clamp(weights[i], 0.0f, 1.0f) * 255.0f));
    weights_ = std::move(bytes);
    // Weights do not alter the shape, so colliders are left alone.
    ++version_;
}

// ---------------------------------------------------------------- sampling

float Terrain::sampleHeight(Vec3 world) const {
    if (resolution_ < 2) return 0;
    // Only the position counts, not rotation or scale. The result is likewise a height above the
    // terrain's position, whose y the caller must add for a world height.
    Vec3 local = world - transform().position();
    float last = float(resolution_ - 1);
    float gx = std::clamp(local.x / size.x * last, 0.0f, last);
    float gz = std::clamp(local.z / size.z * last, 0.0f, last);
    // On the far edge the last cell is used, with a fraction of 1, so x + 1 stays in the grid: at
    // resolution 5, gx = 4 gives x = 3 and tx = 1.
    int x = std::min(int(gx), resolution_ - 2);
    int z = std::min(int(gz), resolution_ - 2);
    float tx = gx - float(x), tz = gz - float(z);
    // For example, tx = 0.25 and tz = 0.5 fall in the first triangle; corners h00 = 0.2, h10 = 0.4
    // and h01 = 0.6 give 0.2 + 0.05 + 0.2 = 0.45, or 18 m when size.y is 40.
    float h00 = height(x, z), h10 = height(x + 1, z), h01 = height(x, z + 1), h11 = height(x + 1, z + 1);
    // The cell's two triangles meet on the diagonal from (x + 1, z) to (x, z + 1).
    float h = tx + tz <= 1 ? h00 + (h10 - h00) * tx + (h01 - h00) * tz
                           : h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
    return h * size.y;
}

// Takes the slope between the neighbours on either side. Needs a resolution of at least 2 and a
// sample inside the grid, as interpolatedNormal() ensures; otherwise the spans can be zero.
Vec3 HeightGrid::vertexNormal(int x, int z) const {
    Vec3 cell = cellSize();
    int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, resolution - 1);
    int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, resolution - 1);
    // The span is two cells inside the grid and one at a border. A rise of 0.1 over two 25 m cells
    // with size.y 50 is 5 m in 50, so dx = 0.1.
    float dx = (height(x1, z) - height(x0, z)) * size.y / (float(x1 - x0) * cell.x);
    float dz = (height(x, z1) - height(x, z0)) * size.y / (float(z1 - z0) * cell.z);
    return glm::normalize(Vec3(-dx, 1, -dz));
}

// Blends the normals at the cell's four corners; u and v are fractions of the terrain's width and
// depth, clamped to 0 to 1. Without a full cell the ground counts as flat.
Vec3 HeightGrid::interpolatedNormal(float u, float v) const {
    if (resolution < 2) return {0, 1, 0};
    float last = float(resolution - 1);
    float gx = std::clamp(u, 0.0f, 1.0f) * last, gz = std::clamp(v, 0.0f, 1.0f) * last;
    int x = std::min(int(gx), resolution - 2), z = std::min(int(gz), resolution - 2);
    float tx = gx - float(x), tz = gz - float(z);
    Vec3 n = vertexNormal(x, z) * (1 - tx) * (1 - tz) + vertexNormal(x + 1, z) * tx * (1 - tz) +
             vertexNormal(x, z + 1) * (1 - tx) * tz + vertexNormal(x + 1, z + 1) * tx * tz;
    // A blend of unit vectors that differ is shorter than 1, so it is normalised again.
    return glm::normalize(n);
}

float HeightGrid::steepness(float u, float v) const {
    Vec3 n = interpolatedNormal(u, v);
    // The angle between normal and vertical: a rise of 1 in 1 gives n.y of about 0.707, so 45
    // degrees. Rounding can push n.y just past 1, where acos would return NaN.
    return std::acos(std::clamp(n.y, -1.0f, 1.0f)) * math::kRadToDeg;
}

Vec3 Terrain::interpolatedNormal(float u, float v) const { return grid().interpolatedNormal(u, v); }

float Terrain::steepness(float u, float v) const { return grid().steepness(u, v); }

// ---------------------------------------------------------------- files

bool Terrain::saveData(const std::string& path, std::string& error) const {
    return writeTerrainData(path, resolution_, *heights_, alphaResolution_, alphaLayers_, *weights_, error);
}

// Layout: the magic bytes, four 32-bit numbers, two bytes per height, then the weights as they
// are. With 3 samples a side and 2 by 2 cells of 2 layers that is 20 + 18 + 8 = 46 bytes. Any
// change to it must be matched in readData().
bool writeTerrainData(const std::string& path, int resolution, const std::vector<float>& heights,
                      int alphaResolution, int alphaLayers, const std::vector<std::uint8_t>& weights,
                      std::string& error) {
    // Opening empties an existing file, so a later failure does not leave the old contents in
    // place.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out.write(kMagic, 4);
    putU32(out, kFileVersion);
    putU32(out, static_cast<std::uint32_t>(resolution));
    putU32(out, static_cast<std::uint32_t>(alphaResolution));
    putU32(out, static_cast<std::uint32_t>(alphaLayers));
    std::vector<char> bytes;
    bytes.reserve(heights.size() * 2);
    for (float h : heights) {
        // 16 bits give steps of size.y / 65535, about 1.5 mm on 100 m. A height of 0.5 becomes
        // 32768, written as bytes 0 and 128.
        auto q = static_cast<std::uint16_t>(std::lround(std::clamp(h, 0.0f, 1.0f) * 65535.0f));
        bytes.push_back(char(q & 0xff));
        bytes.push_back(char(q >> 8));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.write(reinterpret_cast<const char*>(weights.data()), static_cast<std::streamsize>(weights.size()));
    // A stream that has failed stays failed, so one check covers all the writes above.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// What one read of a data file yields, held apart from any terrain so that it can be made before
// the terrain exists.
struct Terrain::Data : PreparedData {
    std::string dataFile;  // as the fields named it
    std::string error;     // why the file could not be used; "" when it was read
    int resolution = 0, alphaResolution = 0, alphaLayers = 0;
    std::shared_ptr<std::vector<float>> heights;
    std::shared_ptr<const std::vector<std::uint8_t>> weights;
    float minHeight = 0, maxHeight = 0;
};

// Fills data only once everything has been read and checked, so on failure its sizes and arrays
// are as they were.
bool Terrain::readData(const std::string& path, Data& data, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    char magic[4];
    std::uint32_t version = 0, r = 0, a = 0, layers = 0;
    if (!in.read(magic, 4) || !std::equal(magic, magic + 4, kMagic) || !getU32(in, version) || !getU32(in, r) ||
        !getU32(in, a) || !getU32(in, layers)) {
        error = path + " is not a terrain data file";
        return false;
    }
    if (version != kFileVersion) {
        error = path + " has terrain data version " + std::to_string(version) + ", not " + std::to_string(kFileVersion);
        return false;
    }
    // Checked before the sizes are used to allocate. Weights may be absent, with both numbers 0,
    // but a resolution without layers, or the reverse, is refused.
    if (r < 2 || r > kMaxResolution || a > kMaxResolution || layers > 64 || (a == 0) != (layers == 0)) {
        error = path + " has impossible sizes";
        return false;
    }
    std::vector<unsigned char> raw(static_cast<std::size_t>(r) * r * 2);
    auto weights = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(a) * a * layers);
    if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size())) ||
        !in.read(reinterpret_cast<char*>(weights->data()), static_cast<std::streamsize>(weights->size()))) {
        error = path + " ends early";
        return false;
    }
    auto heights = std::make_shared<std::vector<float>>(static_cast<std::size_t>(r) * r);
    // Starting at opposite extremes lets the first sample set both; there are at least four.
    // Finding the range here spares useData() a second pass.
    std::uint16_t lo = 0xffff, hi = 0;
    for (std::size_t i = 0; i < heights->size(); ++i) {
        // Low byte first, as written: bytes 0 and 128 give 32768, which reads back as about
        // 0.500008.
        auto q = std::uint16_t(raw[2 * i] | raw[2 * i + 1] << 8);
        lo = std::min(lo, q);
        hi = std::max(hi, q);
        (*heights)[i] = float(q) / 65535.0f;
    }
    data.resolution = static_cast<int>(r);
    data.heights = std::move(heights);
    data.alphaResolution = static_cast<int>(a);
    data.alphaLayers = static_cast<int>(layers);
    data.weights = std::move(weights);
    data.minHeight = float(lo) / 65535.0f;
    data.maxHeight = float(hi) / 65535.0f;
    return true;
}

// Shares the arrays instead of copying them, and takes the range already measured, so it does the
// rest of heightsChanged() itself.
void Terrain::useData(const Data& data) {
    resolution_ = data.resolution;
    heights_ = data.heights;
    alphaResolution_ = data.alphaResolution;
    alphaLayers_ = data.alphaLayers;
    weights_ = data.weights;
    minHeight_ = data.minHeight;
    maxHeight_ = data.maxHeight;
    ++version_;
    for (TerrainCollider* c : object().getComponents<TerrainCollider>()) c->refresh();
}

bool Terrain::loadData(const std::string& path, std::string& error) {
    Data data;
    // A failed read returns before useData(), so the terrain keeps what it had.
    if (!readData(path, data, error)) return false;
    useData(data);
    return true;
}

std::string Terrain::findDataFile(const std::string& dataFile, const std::vector<std::string>& contentRoots) {
    for (const std::string& root : contentRoots) {
        // The first root that has the file wins. An absolute dataFile replaces the root when
        // joined, so it is tried as it stands.
        std::filesystem::path candidate = std::filesystem::path(root) / dataFile;
        std::error_code ec;
        // With an error code, a path that cannot be examined counts as absent instead of throwing.
        if (std::filesystem::exists(candidate, ec)) return candidate.string();
    }
    // Found nowhere: the name is returned as given, so the open that follows fails or succeeds on
    // it and the error can name it.
    return dataFile;
}

// Static, working from the scene's fields alone. Null means no file is named; a failed read still
// returns a Data that carries its error, so onCreated() can report it without reading again.
std::shared_ptr<const PreparedData> Terrain::prepare(const nlohmann::json& fields, const std::vector<std::string>& contentRoots) {
    auto file = fields.find("dataFile");
    if (file == fields.end() || !file->is_string() || file->get_ref<const std::string&>().empty()) return nullptr;
    auto data = std::make_shared<Data>();
    data->dataFile = file->get<std::string>();
    // onCreated() takes an empty error for success, so a failure must have some text.
    if (!readData(findDataFile(data->dataFile, contentRoots), *data, data->error) && data->error.empty())
        data->error = "cannot read " + data->dataFile;
    return data;
}

void Terrain::takePrepared(std::shared_ptr<const PreparedData> prepared) { prepared_ = std::move(prepared); }

void Terrain::onCreated() {
    // Moved out of the member, so this reference to the prepared data is dropped on return, used
    // or not.
    std::shared_ptr<const PreparedData> prepared = std::move(prepared_);
    if (dataFile.empty()) return;
    // What was read with the scene file stands for the file only while the field still names it.
    if (auto* data = dynamic_cast<const Data*>(prepared.get()); data && data->dataFile == dataFile) {
        // Logged here because prepare() has no object whose path it could name.
        if (!data->error.empty()) log::error("Terrain '" + object().path() + "': " + data->error);
        else useData(*data);
        return;
    }
    // Reached when nothing was prepared, or when the field has named another file since.
    std::string error;
    if (!loadData(findDataFile(dataFile, Engine::current().contentRoots()), error))
        log::error("Terrain '" + object().path() + "': " + error);
}

void Terrain::onEnabled() { Engine::current().system<RenderSystem>().addTerrain(*this); }

void Terrain::onDisabled() {
    // Finds the render system without creating one, as this can run during shutdown.
    if (RenderSystem* r = Engine::current().findSystem<RenderSystem>()) r->removeTerrain(*this);
}

void Terrain::onDestroyed() {
    // Passes the arrays to the engine to release, as they can be large: at the highest resolution
    // the heights alone take about 268 MB. The terrain must not be sampled after this.
    Engine::current().freeOffFrame(std::move(heights_));
    Engine::current().freeOffFrame(std::move(weights_));
}

void Terrain::describe(Describe<Terrain>& d) {
    d.field("size", &Terrain::size).field("dataFile", &Terrain::dataFile).field("textureLayers", &Terrain::textureLayers);
    // Registers prepare() beside the fields, whose "dataFile" entry it looks up by that same name,
    // so the two must be renamed together.
    d.prepares(&Terrain::prepare);
}

}  // namespace lintas
