// The GL backend. Sections:
//   resources     meshes, textures, terrains and render targets on the GPU, kept by their source
//   pass          the multisampled screen picture, beginPass / endPass, reading the screen back
//   camera        drawCamera: gathering, shadows, sky, batches, terrains, lines, text, particles, glows
#include "platform/render/gl/gl_renderer.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>

#include "platform/log/log.h"
#include "platform/physics/terrain.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"

namespace lintas {

// Each row gives the draw distance in metres, the shadow map's side in texels and the samples per
// pixel. Levels outside the table are clamped: 7 reads row 5, -1 reads row 0, which has neither
// shadows nor multisampling.
QualitySettings qualitySettings(int level) {
    static constexpr QualitySettings table[6] = {
        {220, 0, 0}, {320, 1024, 0}, {450, 1024, 2}, {600, 2048, 4}, {800, 2048, 4}, {1100, 4096, 8}};
    return table[std::clamp(level, 0, 5)];
}

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Side of the square letter atlas in pixels; baking and quad lookup must use the same number, or
// the texture coordinates miss the letters.
constexpr int kFontAtlas = 512;
// Letter height in atlas pixels. Label layout works in these pixels and divides by this number to
// get to the label's own units.
constexpr float kFontPixels = 48;
constexpr int kMaxLamps = 8;
constexpr float kShadowReach = 90;  // metres around the camera the sun's shadows cover

const Vec3 kZenith{0.23f, 0.46f, 0.85f};
// Also the fog colour for perspective views, so that far geometry fades towards the sky's horizon.
const Vec3 kHorizon{0.74f, 0.84f, 0.94f};
const Vec3 kSkyAmbient{0.40f, 0.47f, 0.60f};
const Vec3 kGroundAmbient{0.30f, 0.27f, 0.22f};

// Filled by makeBuiltinTextures and read when labels are laid out. Entry i is character 32 + i, so
// 'A' (65) is entry 33. It is shared by every renderer in the process, as is fontBaked, which must
// be true before the entries are read.
stbtt_bakedchar glyphs[96];
bool fontBaked = false;

// Creates a texture and leaves it bound to the active unit. A null rgba only reserves storage;
// such a call must pass mipmaps = false, since no smaller levels are made for it and a mipmapped
// filter would find the texture incomplete. Four bytes a pixel keep each row a multiple of four,
// which suits GL's default row alignment at any width.
GLuint makeTexture(int w, int h, const std::uint8_t* rgba, bool repeat, bool linear, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    if (mipmaps && rgba) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : (linear ? GL_LINEAR : GL_NEAREST));
    // Magnification has no mipmapped modes, so this filter depends on linear alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    return t;
}

// The game keeps pictures first row first; GL samples v = 0 at the bottom row and reads the window
// bottom row first.
std::vector<std::uint8_t> flipRows(const std::vector<std::uint8_t>& rgba, int w, int h) {
    // Row y lands in row h - 1 - y: with four rows, 0 goes to 3 and 1 to 2. The input must hold w
    // * h * 4 bytes.
    std::vector<std::uint8_t> out(rgba.size());
    std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(h - 1 - y) * row, rgba.data() + static_cast<std::size_t>(y) * row, row);
    return out;
}

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }
Vec4 rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

// glUniform calls write to the program in use, so p.use() has to come before these helpers. A name
// the linked program lacks gives location -1, which GL ignores.
void setVec3(const GlProgram& p, const char* name, Vec3 v) { glUniform3fv(p.uniform(name), 1, glm::value_ptr(v)); }
void setVec4(const GlProgram& p, const char* name, Vec4 v) { glUniform4fv(p.uniform(name), 1, glm::value_ptr(v)); }
void setMat4(const GlProgram& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

// A small repeatable scatter for particles: the same particle lands in the same place each frame.
float hash01(std::uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    // Keeps the low 24 bits, which a float holds exactly, so the result runs from 0 to 1 with both
    // ends possible.
    return static_cast<float>(n & 0xffffffu) / static_cast<float>(0xffffff);
}

// Decides whether collect puts a renderer among the opaque or the blended draws. No material
// counts as opaque; otherwise the shader's name or a main colour with alpha below 0.999 makes it
// blended.
bool seeThrough(const Material* m) {
    if (!m) return false;
    if (m->shader().find("Transparent") != std::string::npos || m->shader().find("Fade") != std::string::npos) return true;
    return m->mainColor().a < 0.999f;
}

}  // namespace

// ---------------------------------------------------------------- resources

struct GlRenderer::GpuMesh {
    // The cache is keyed by the mesh's address, which a later mesh may get again. Comparing this
    // pointer with the mesh asked for tells the two apart, and its expiry lets beginPass drop the
    // entry.
    std::weak_ptr<Mesh> source;
    // The mesh's version at upload; a different number makes gpuMesh upload again.
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indices = 0;
    ~GpuMesh() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

// The GPU copy of a picture. A name of 0 marks a picture that could not be used, which
// boundTexture turns into the placeholder. Once renderTarget is set, a camera draws into the
// texture and version changes no longer cause an upload.
struct GlRenderer::GpuTexture {
    std::weak_ptr<Texture> source;
    std::uint64_t version = 0;
    GLuint name = 0;
    bool renderTarget = false;
    ~GpuTexture() { glDeleteTextures(1, &name); }
};

// The GPU copy of a terrain, with vertices and bounds already in world space. It holds no link to
// its source, so beginPass drops it by comparing keys with the list of live terrains.
struct GlRenderer::GpuTerrain {
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0, weights = 0;
    GLsizei indices = 0;
    Bounds bounds;
    ~GpuTerrain() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteTextures(1, &weights);
    }
};

// A framebuffer with colour and depth. With colorIsTexture the colour name belongs to a
// GpuTexture, so the destructor leaves it alone; otherwise colour is a renderbuffer owned here.
struct GlRenderer::Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool colorIsTexture = false;
    ~Target() {
        glDeleteFramebuffers(1, &fbo);
        if (!colorIsTexture) glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
};

// One draw: count instances of a mesh with one material, their matrices side by side from index
// first. The mesh pointer leads into meshes_ and holds only until that entry is rebuilt or
// dropped, so batches are gathered anew for each camera.
struct GlRenderer::Batch {
    GpuMesh* mesh;
    const Material* material;
    int first;   // in instanceData_
    int count;
    float distance;
};

// What one camera's drawing needs, worked out once at the start of drawCamera. The shadow pass
// takes a copy and swaps in the sun's viewProjection.
struct GlRenderer::View {
    Mat4 view, projection, viewProjection;
    Vec3 position, forward;
    float drawDistance;
    // Two distances from the camera in metres, the first being 30% of the second in perspective.
    Vec2 fog;
    bool perspective;
    bool inverted;
    bool shadows;
    Color background;
};

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    // On failure the half-made renderer is destroyed here and error holds the loader's message.
    if (!r->buildPrograms(error)) return nullptr;
    r->makeBuiltinTextures();
    // The core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes, as with the sky.
    glGenVertexArrays(1, &r->emptyVao_);
    glGenBuffers(1, &r->instanceVbo_);
    glGenVertexArrays(1, &r->unlitVao_);
    glGenBuffers(1, &r->unlitVbo_);
    glBindVertexArray(r->unlitVao_);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the buffer must
    // be bound before the pointers are set. After that flushUnlit only has to refill it.
    glBindBuffer(GL_ARRAY_BUFFER, r->unlitVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    return r;
}

// The caches are emptied by hand because their entries delete GL objects; the context must still
// be current when the renderer goes. GL ignores names that are 0, such as the shadow map's at a
// level without shadows.
GlRenderer::~GlRenderer() {
    meshes_.clear();
    textures_.clear();
    terrains_.clear();
    targets_.clear();
    scene_.reset();
    GLuint ts[] = {white_, black_, placeholder_, glow_, font_, shadowMap_};
    glDeleteTextures(static_cast<GLsizei>(std::size(ts)), ts);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &unlitVao_);
    GLuint bs[] = {instanceVbo_, unlitVbo_};
    glDeleteBuffers(2, bs);
}

// Stops at the first program that fails, so error describes that one. depth_ shares lit.vert with
// lit_, so the shadow pass reads the same vertex and instance attributes as the visible one.
bool GlRenderer::buildPrograms(std::string& error) {
    return lit_.build({"lit.vert"}, {"lighting.glsl", "lit.frag"}, error) &&
           depth_.build({"lit.vert"}, {"depth.frag"}, error) && sky_.build({"sky.vert"}, {"sky.frag"}, error) &&
           terrain_.build({"terrain.vert"}, {"lighting.glsl", "terrain.frag"}, error) &&
           unlit_.build({"unlit.vert"}, {"unlit.frag"}, error);
}

void GlRenderer::makeBuiltinTextures() {
    const std::uint8_t w[4] = {255, 255, 255, 255}, b[4] = {0, 0, 0, 255};
    white_ = makeTexture(1, 1, w, true, false, false);
    black_ = makeTexture(1, 1, b, true, false, false);
    // Magenta and black squares: a picture that could not be used, plain to see.
    std::vector<std::uint8_t> check(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Squares are two pixels wide: (2, 2) gives 1 + 1, even, so magenta; (3, 0) gives 1 +
            // 0, odd, so dark.
            bool on = ((x / 2) + (y / 2)) % 2 == 0;
            std::uint8_t* p = &check[static_cast<std::size_t>(y * 8 + x) * 4];
            p[0] = on ? 255 : 20, p[1] = on ? 0 : 20, p[2] = on ? 255 : 20, p[3] = 255;
        }
    placeholder_ = makeTexture(8, 8, check.data(), true, false, false);
    // A soft round glow for lamps and particles.
    constexpr int g = 64;
    std::vector<std::uint8_t> glow(g * g * 4);
    for (int y = 0; y < g; ++y)
        for (int x = 0; x < g; ++x) {
            // Pixel centres map to -1..1 across the picture: x = 0 gives about -0.984, x = 32
            // about 0.016.
            float dx = (static_cast<float>(x) + 0.5f) / g * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / g * 2 - 1;
            float d = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &glow[static_cast<std::size_t>(y * g + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Alpha falls with the square of the closeness to the centre: halfway out d is 0.5 and
            // alpha 64. It reaches 0 at the rim, so the quad's edges and corners do not show.
            p[3] = static_cast<std::uint8_t>(std::lround(255 * d * d));
        }
    glow_ = makeTexture(g, g, glow.data(), false, true, false);
    // The 3D text's letters, white with their coverage as alpha.
    std::ifstream in(kFontFile, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. A missing file
    // simply gives an empty vector.
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> coverage(kFontAtlas * kFontAtlas);
    // The bake returns a positive number only when all 96 characters fit; zero or a negative
    // number means some or all did not, and then the blocks are used instead.
    if (ttf.empty() || stbtt_BakeFontBitmap(ttf.data(), 0, kFontPixels, coverage.data(), kFontAtlas, kFontAtlas, 32, 96, glyphs) <= 0) {
        log::warning(std::string("No font for the labels in the world (") + kFontFile + "); they show as blocks");
        std::fill(coverage.begin(), coverage.end(), 255);
        fontBaked = false;
    } else {
        fontBaked = true;
    }
    std::vector<std::uint8_t> atlas(static_cast<std::size_t>(kFontAtlas) * kFontAtlas * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        atlas[i * 4] = atlas[i * 4 + 1] = atlas[i * 4 + 2] = 255;
        atlas[i * 4 + 3] = coverage[i];
    }
    // Uploaded without flipping, so the coordinates that stbtt_GetBakedQuad returns address the
    // atlas as they are.
    font_ = makeTexture(kFontAtlas, kFontAtlas, atlas.data(), false, true, false);
}

// Returns the GPU copy of a mesh, uploading it on first use or after a version change. Null comes
// back for no mesh or one without indices, and collect then skips the renderer.
GlRenderer::GpuMesh* GlRenderer::gpuMesh(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->indices().empty()) return nullptr;
    auto& slot = meshes_[mesh.get()];
    if (slot && slot->source.lock() == mesh && slot->version == mesh->version()) return slot.get();
    // Replacing the entry destroys the old GpuMesh, which frees its GL objects.
    slot = std::make_unique<GpuMesh>();
    slot->source = mesh;
    slot->version = mesh->version();
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& uv = mesh->uvs();
    const auto& uv2 = mesh->uv2s();
    // Interleaved: position, normal, uv, second uv.
    std::vector<float> data;
    data.reserve(v.size() * 10);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Short or absent arrays are filled in: normals point up, the first uv is zero and the
        // second uv repeats the first.
        Vec3 nn = i < n.size() ? n[i] : Vec3(0, 1, 0);
        Vec2 t = i < uv.size() ? uv[i] : Vec2(0);
        Vec2 t2 = i < uv2.size() ? uv2[i] : t;
        data.insert(data.end(), {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, t.x, t.y, t2.x, t2.y});
    }
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vbo);
    glGenBuffers(1, &slot->ibo);
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 10 * sizeof(float);
    const int sizes[4] = {3, 3, 2, 2}, offsets[4] = {0, 3, 6, 8};
    for (int a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(static_cast<GLuint>(a));
        glVertexAttribPointer(static_cast<GLuint>(a), sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(offsets[a]) * sizeof(float)));
    }
    // The index buffer binding is stored in the vertex array, so it must be made while slot->vao
    // is bound, and the array is unbound before anything else touches that binding.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
                 mesh->indices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Attributes 4 to 7 are the four columns of the model matrix and advance once per instance.
    // Their pointers are set in drawBatches, because each batch starts at another place in the
    // instance buffer.
    for (int c = 0; c < 4; ++c) {
        GLuint at = static_cast<GLuint>(4 + c);
        glEnableVertexAttribArray(at);
        glVertexAttribDivisor(at, 1);
    }
    glBindVertexArray(0);
    slot->indices = static_cast<GLsizei>(mesh->indices().size());
    return slot.get();
}

// Finds or uploads the GPU copy of a picture, leaving it bound to the active unit when it uploads.
// The texture must not be null; boundTexture checks that for its callers.
GlRenderer::GpuTexture& GlRenderer::gpuTexture(const TexturePtr& texture) {
    auto& slot = textures_[texture.get()];
    if (slot && slot->source.lock() == texture && (slot->renderTarget || slot->version == texture->version())) return *slot;
    if (!slot || slot->source.lock() != texture) {
        slot = std::make_unique<GpuTexture>();
        slot->source = texture;
    }
    // Stored before the picture is checked, so an unusable one is not looked at again until its
    // version changes.
    slot->version = texture->version();
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    int w = texture->width(), h = texture->height();
    // Both sizes are known to be positive before they are cast to unsigned, and the byte count
    // must match exactly, since the row flip and the upload read w * h * 4 bytes.
    bool usable = w > 0 && h > 0 && w <= most && h <= most &&
                  texture->pixels().size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (!usable) {
        // Warnings are kept by name, so pictures sharing a name give one warning between them.
        if (std::find(warned_.begin(), warned_.end(), texture->name()) == warned_.end()) {
            log::warning("The picture '" + texture->name() + "' (" + std::to_string(w) + "x" + std::to_string(h) +
                         ") cannot be drawn; a placeholder shows instead");
            warned_.push_back(texture->name());
        }
        glDeleteTextures(1, &slot->name);
        slot->name = 0;
        return *slot;
    }
    std::vector<std::uint8_t> rows = flipRows(texture->pixels(), w, h);
    // Point filtering takes its pixels from the full-size level, so smaller levels would go
    // unused.
    bool mip = texture->options.mipmaps && texture->filter != TextureFilter::Point;
    if (!slot->name) {
        slot->name = makeTexture(w, h, rows.data(), texture->wrap == TextureWrap::Repeat,
                                 texture->filter != TextureFilter::Point, mip);
    } else {
        // The contents are replaced under the same GL name, so the entry stays valid for whoever
        // looks it up.
        glBindTexture(GL_TEXTURE_2D, slot->name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    }
    return *slot;
}

// A missing picture gives the caller's fallback, an unusable one the placeholder. An upload may
// bind to the active unit, so callers choose the unit first and bind the returned name afterwards.
GLuint GlRenderer::boundTexture(const TexturePtr& texture, GLuint fallback) {
    if (!texture) return fallback;
    GLuint name = gpuTexture(texture).name;
    return name ? name : placeholder_;
}

unsigned GlRenderer::textureName(const Texture& texture) {
    // shared_from_this throws when no shared_ptr owns the texture. The const is cast away because
    // the cache takes a TexturePtr.
    return boundTexture(std::const_pointer_cast<Texture>(texture.shared_from_this()), placeholder_);
}

// Returns the terrain's grid and layer weights on the GPU, rebuilt when its version changes. A
// heightmap below 2 by 2 has no cell to draw and gives null.
GlRenderer::GpuTerrain* GlRenderer::gpuTerrain(Terrain& terrain) {
    int r = terrain.heightmapResolution();
    if (r < 2) return nullptr;
    auto& slot = terrains_[&terrain];
    if (slot && slot->version == terrain.version()) return slot.get();
    slot = std::make_unique<GpuTerrain>();
    slot->version = terrain.version();
    Vec3 origin = terrain.transform().position();
    Vec3 cell = terrain.cellSize();
    std::vector<float> data;
    data.reserve(static_cast<std::size_t>(r) * static_cast<std::size_t>(r) * 8);
    for (int z = 0; z < r; ++z)
        for (int x = 0; x < r; ++x) {
            // u and v run from 0 to 1 over the whole terrain: with r = 129, x = 64 gives 0.5.
            float u = static_cast<float>(x) / static_cast<float>(r - 1), v = static_cast<float>(z) / static_cast<float>(r - 1);
            // The terrain's position is baked in here, so drawTerrains passes no model matrix.
            // Heights are fractions of size.y.
            Vec3 p = origin + Vec3(cell.x * static_cast<float>(x), terrain.height(x, z) * terrain.size.y, cell.z * static_cast<float>(z));
            Vec3 n = terrain.interpolatedNormal(u, v);
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v});
        }
    std::vector<std::uint32_t> idx;
    idx.reserve(static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(r - 1) * 6);
    for (int z = 0; z + 1 < r; ++z)
        for (int x = 0; x + 1 < r; ++x) {
            auto at = [&](int xx, int zz) { return static_cast<std::uint32_t>(zz * r + xx); };
            // Two triangles a cell, sharing the diagonal. With r = 3 the first cell gives 0, 3, 1
            // and 1, 3, 4. Indices are 32 bits wide because a 257 by 257 grid already has more
            // vertices than 16 bits can number.
            idx.insert(idx.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    // Built from the lowest and highest points, for the frustum test in drawTerrains.
    slot->bounds = Bounds::fromMinMax(origin + Vec3(0, terrain.minHeight() * terrain.size.y, 0),
                                      origin + Vec3(terrain.size.x, terrain.maxHeight() * terrain.size.y, terrain.size.z));
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vbo);
    glGenBuffers(1, &slot->ibo);
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const int sizes[3] = {3, 3, 2}, offsets[3] = {0, 3, 6};
    for (int a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(static_cast<GLuint>(a));
        glVertexAttribPointer(static_cast<GLuint>(a), sizes[a], GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(offsets[a]) * sizeof(float)));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    slot->indices = static_cast<GLsizei>(idx.size());
    // The first four layers' weights; a terrain without weights is all first layer.
    int a = terrain.alphamapResolution();
    std::vector<std::uint8_t> w;
    if (a > 0) {
        // Starting from zero leaves channels beyond the terrain's own layers without weight.
        // Layers after the fourth have no channel and are left out; a weight of 0.5 is stored as
        // 128.
        w.resize(static_cast<std::size_t>(a) * static_cast<std::size_t>(a) * 4, 0);
        for (int z = 0; z < a; ++z)
            for (int x = 0; x < a; ++x)
                for (int l = 0; l < std::min(terrain.alphamapLayers(), 4); ++l)
                    w[(static_cast<std::size_t>(z) * static_cast<std::size_t>(a) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(l)] =
                        static_cast<std::uint8_t>(std::lround(terrain.alphamap(x, z, l) * 255));
    } else {
        // One texel stretched over the terrain by clamping, with all its weight in the first
        // channel.
        a = 1;
        w = {255, 0, 0, 0};
    }
    slot->weights = makeTexture(a, a, w.data(), false, true, false);
    return slot.get();
}

// Makes the multisampled screen picture, or keeps it when size and samples are unchanged.
void GlRenderer::ensureSceneTarget(int width, int height, int samples) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Clamped before the comparison: if 8 samples were asked for and the driver allows 4,
    // comparing the unclamped number would rebuild the target each frame.
    samples = std::min(samples, static_cast<int>(most));
    if (scene_ && scene_->width == width && scene_->height == height && scene_->samples == samples) return;
    scene_ = std::make_unique<Target>();
    scene_->width = width;
    scene_->height = height;
    scene_->samples = samples;
    glGenFramebuffers(1, &scene_->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_->fbo);
    glGenRenderbuffers(1, &scene_->color);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_->color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene_->color);
    glGenRenderbuffers(1, &scene_->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_->depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_->depth);
}

// Gives the framebuffer through which a camera draws into a picture. The target is kept while the
// GL name and size still match, and rebuilt otherwise.
GlRenderer::Target& GlRenderer::textureTarget(const TexturePtr& texture) {
    GpuTexture& t = gpuTexture(texture);
    auto& slot = targets_[texture.get()];
    if (slot && t.renderTarget && slot->color == t.name && slot->width == texture->width() && slot->height == texture->height())
        return *slot;
    // The picture becomes GL's own: the camera draws into it, its pixels are no longer uploaded.
    if (!t.name) t.name = makeTexture(std::max(texture->width(), 1), std::max(texture->height(), 1), nullptr, false, true, false);
    // From here on gpuTexture returns the entry as it is, so a version change does not upload over
    // what the camera drew.
    t.renderTarget = true;
    slot = std::make_unique<Target>();
    slot->width = std::max(texture->width(), 1);
    slot->height = std::max(texture->height(), 1);
    slot->colorIsTexture = true;
    slot->color = t.name;
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Fresh storage at the target's size; pixels uploaded earlier are given up.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, slot->width, slot->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture may have been made with a mipmapped filter, and drawing into level 0 would leave
    // its smaller levels out of date.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &slot->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, slot->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
    glGenRenderbuffers(1, &slot->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, slot->depth);
    // Single-sampled like the colour texture: attachments with different sample counts would make
    // the framebuffer incomplete.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, slot->width, slot->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, slot->depth);
    return *slot;
}

// Makes the shadow map when the quality level changes its size. Size 0 only frees it, leaving both
// names 0.
void GlRenderer::ensureShadowMap(int size) {
    if (size == shadowSize_) return;
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    shadowMap_ = shadowFbo_ = 0;
    shadowSize_ = size;
    if (size == 0) return;
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a sampler2DShadow lookup returns how the reference depth compares with
    // the stored one, not the stored depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The framebuffer has depth only, so colour output is switched off.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
}

// ---------------------------------------------------------------- pass

void GlRenderer::beginPass() {
    // Starts a frame: picks up screen size and quality, resizes the targets, drops stale GPU
    // copies and clears the whole screen picture to black. It must run before drawCamera, which
    // reads screen_, quality_ and scene_.
    passStart_ = std::chrono::steady_clock::now();
    RenderSystem& system = Engine::current().system<RenderSystem>();
    screen_ = system.screenSize();
    quality_ = Engine::current().qualityLevel();
    QualitySettings q = qualitySettings(quality_);
    ensureSceneTarget(std::max(1, static_cast<int>(screen_.x)), std::max(1, static_cast<int>(screen_.y)), q.samples);
    ensureShadowMap(q.shadowSize);
    // The first camera that can use shadows draws the map and later ones in the same pass reuse
    // it.
    shadowReady_ = false;
    sceneDrawn_ = false;
    stats_ = {};
    // Forget what went away with its scene.
    std::erase_if(meshes_, [](const auto& e) { return e.second->source.expired(); });
    std::erase_if(textures_, [&](const auto& e) {
        if (!e.second->source.expired()) return false;
        // The target draws into the texture's GL name, so it goes together with the texture; both
        // maps use the same key.
        targets_.erase(e.first);
        return true;
    });
    // Terrains are keyed by bare address, so entries whose terrain is gone are dropped before
    // drawTerrains looks any up.
    std::vector<Terrain*> live = system.terrains();
    std::erase_if(terrains_, [&](const auto& e) { return std::find(live.begin(), live.end(), e.first) == live.end(); });
    glBindFramebuffer(GL_FRAMEBUFFER, scene_->fbo);
    glViewport(0, 0, scene_->width, scene_->height);
    // glClear obeys the scissor rectangle, and here the whole picture has to be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::endPass() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // This blit also resolves the samples. From a multisampled source GL demands equal source and
    // destination sizes, so the picture cannot be scaled in this step.
    glBlitFramebuffer(0, 0, scene_->width, scene_->height, 0, 0, scene_->width, scene_->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    stats_.cpuMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - passStart_).count();
    // last_ keeps the finished frame's numbers while stats_ is reset and counted up again.
    last_ = stats_;
}

std::vector<std::uint8_t> GlRenderer::readScreen(int& width, int& height) const {
    width = std::max(1, static_cast<int>(screen_.x));
    height = std::max(1, static_cast<int>(screen_.y));
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Reads the window's back buffer, so it belongs after endPass and before the buffers are
    // swapped; after a swap the contents are undefined.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    return flipRows(rows, width, height);
}

// With instances of 1 or more the draw is indexed; with 0 it takes count vertices in order and
// ignores type and offset. Drawing goes through here so that the statistics stay right.
void GlRenderer::draw(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances, std::int64_t triangles) {
    if (instances > 0) glDrawElementsInstanced(mode, count, type, offset, instances);
    else glDrawArrays(mode, 0, count);
    ++stats_.drawCalls;
    stats_.triangles += triangles;
}

// ---------------------------------------------------------------- camera

void GlRenderer::drawCamera(const Camera& camera, const std::vector<Renderer*>& visible,
                            const std::vector<DebugLine>& debugLines) {
    // Draws one camera in a fixed order: lights and batches are prepared, the shadow map is drawn
    // if needed, then come sky, opaque meshes, terrains, blended meshes and finally the unlit
    // extras.
    RenderSystem& system = Engine::current().system<RenderSystem>();
    QualitySettings q = qualitySettings(quality_);
    View v;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.viewProjection = v.projection * v.view;
    Mat4 pose = glm::inverse(v.view);
    // The inverse view is the camera's pose: column 3 is its position and column 2 its z axis,
    // which points backwards and is therefore negated to get forward.
    v.position = Vec3(pose[3]);
    v.forward = -glm::normalize(Vec3(pose[2]));
    v.perspective = !camera.orthographic;
    // Quality shortens perspective views only; an orthographic camera keeps its own far plane.
    v.drawDistance = v.perspective ? std::min(q.drawDistance, camera.farClipPlane) : camera.farClipPlane;
    // A draw distance of 450 gives (135, 450). Orthographic views get distances far beyond their
    // geometry, which keeps fog out of them.
    v.fog = v.perspective ? Vec2(v.drawDistance * 0.3f, v.drawDistance) : Vec2(1e6f, 2e6f);
    v.inverted = system.invertCulling();
    v.background = camera.backgroundColor;

    int x = 0, y = 0, w = 0, h = 0;
    GLuint fbo = scene_->fbo;
    if (camera.targetTexture) {
        Target& t = textureTarget(camera.targetTexture);
        fbo = t.fbo;
        w = t.width, h = t.height;
    } else {
        // On a 1920 by 1080 screen a rect of (0.5, 0, 0.5, 1) gives x = 960 and w = 960, the right
        // half. GL counts y from the bottom.
        x = static_cast<int>(std::lround(camera.rect.x * screen_.x));
        y = static_cast<int>(std::lround(camera.rect.y * screen_.y));
        w = static_cast<int>(std::lround(camera.rect.z * screen_.x));
        h = static_cast<int>(std::lround(camera.rect.w * screen_.y));
    }
    if (w <= 0 || h <= 0) return;

    // setupLights sets the sun's direction and shadow switch and collect fills opaque_ and the
    // instance buffer; drawShadowMap needs both, so they come first.
    setupLights(v);
    collect(v, visible);
    v.shadows = false;
    // Orthographic cameras and those drawing into a texture get no shadows, and so never decide
    // where the shared map is centred.
    if (q.shadowSize > 0 && sunShadows_ && v.perspective && !camera.targetTexture) {
        if (!shadowReady_) drawShadowMap(v);
        v.shadows = shadowReady_;
    }

    // Bound only now, because building a texture target or drawing the shadow map binds other
    // framebuffers and changes the viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(x, y, w, h);
    // The viewport does not limit glClear but the scissor does; without it, a camera covering part
    // of the screen would wipe what earlier cameras drew.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // glClear also obeys the write masks: with depth writing off, the depth buffer would keep its
    // old contents.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (v.perspective) drawSky(v);

    // Triangles face the side from which they run clockwise in the game's axes: on screen too.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(v.inverted ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);
    drawBatches(v, opaque_, false);
    drawTerrains(v);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are tested against the opaque depth but write none, so one does not cut
    // away another drawn after it.
    glDepthMask(GL_FALSE);
    drawBatches(v, transparent_, false);
    drawUnlit(v, debugLines);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    sceneDrawn_ = true;
}

// Chooses the lights for this camera. The first directional light is the sun and further ones are
// ignored; lights of other types compete for the kMaxLamps places.
void GlRenderer::setupLights(const View& view) {
    RenderSystem& system = Engine::current().system<RenderSystem>();
    const Light* sun = nullptr;
    struct Lamp {
        float distance;
        const Light* light;
    };
    std::vector<Lamp> lamps;
    for (const Light* l : system.lights()) {
        if (l->type == LightType::Directional) {
            if (!sun) sun = l;
        } else {
            // Ranked by the distance to the edge of the light's reach, so a strong far lamp can
            // beat a weak near one: 30 m away with range 25 gives 5, 10 m away with range 2 gives
            // 8.
            lamps.push_back({glm::length(l->transform().position() - view.position) - l->range, l});
        }
    }
    if (sun) {
        // The light shines along its forward axis; sunDir_ is the opposite, pointing towards the
        // sun.
        sunDir_ = -glm::normalize(sun->transform().rotation() * math::kForward);
        sunColor_ = rgb(sun->color) * sun->intensity;
        sunShadows_ = sun->shadows;
    } else {
        // An afternoon sun from the south-west when the scene brings none of its own.
        sunDir_ = -glm::normalize(math::fromEuler({48, 35, 0}) * math::kForward);
        sunColor_ = {1.0f, 0.95f, 0.86f};
        sunShadows_ = true;
    }
    std::sort(lamps.begin(), lamps.end(), [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
    pointPos_.clear();
    pointColor_.clear();
    for (const Lamp& l : lamps) {
        if (static_cast<int>(pointPos_.size()) >= kMaxLamps) break;
        // Position and range share one vector, and the range is kept above zero.
        pointPos_.emplace_back(l.light->transform().position(), std::max(l.light->range, 0.01f));
        pointColor_.push_back(rgba(l.light->color) * l.light->intensity);
    }
}

// Sets the lighting, fog and shadow uniforms that lit_ and terrain_ have in common. The program
// must already be in use, and setupLights must have run for this view.
void GlRenderer::setLightUniforms(const GlProgram& p, const View& view) const {
    setVec3(p, "uSunDir", sunDir_);
    setVec3(p, "uSunColor", sunColor_);
    setVec3(p, "uSkyAmbient", kSkyAmbient);
    setVec3(p, "uGroundAmbient", kGroundAmbient);
    setVec3(p, "uCameraPos", view.position);
    // Orthographic views draw no sky, so their fog takes the background colour instead of the
    // horizon's.
    setVec3(p, "uFogColor", view.perspective ? kHorizon : rgb(view.background));
    glUniform2f(p.uniform("uFog"), view.fog.x, view.fog.y);
    glUniform1i(p.uniform("uPointCount"), static_cast<GLint>(pointPos_.size()));
    // With no lamps there is no element 0 whose address could be taken; the count of 0 above is
    // enough.
    if (!pointPos_.empty()) {
        glUniform4fv(p.uniform("uPointPos"), static_cast<GLsizei>(pointPos_.size()), glm::value_ptr(pointPos_[0]));
        glUniform4fv(p.uniform("uPointColor"), static_cast<GLsizei>(pointColor_.size()), glm::value_ptr(pointColor_[0]));
    }
    setMat4(p, "uShadowMatrix", shadowMatrix_);
    glUniform1f(p.uniform("uShadowOn"), view.shadows ? 1.0f : 0.0f);
    // The size of one shadow texel in texture coordinates, 1/2048 for a 2048 map.
    glUniform1f(p.uniform("uShadowTexel"), shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    // Unit 7 lies clear of units 0 to 4, which the materials and terrain layers use. The sampler
    // is set even with shadows off, because GL rejects a draw in which samplers of different types
    // share a unit.
    glActiveTexture(GL_TEXTURE7);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glUniform1i(p.uniform("uShadowMap"), 7);
    // Later code binds its first texture without choosing a unit, so unit 0 is made active again.
    glActiveTexture(GL_TEXTURE0);
}

// Sorts the visible renderers into lines, labels, opaque and blended meshes, notes the glows, and
// uploads all the instance matrices at once. Its results last until the next camera's call.
void GlRenderer::collect(const View& view, const std::vector<Renderer*>& visible) {
    struct Item {
        GpuMesh* mesh;
        const Material* material;
        Mat4 model;
        float distance;
    };
    std::vector<Item> solid, clear;
    lines_.clear();
    texts_.clear();
    glows_.clear();
    for (Renderer* r : visible) {
        Bounds b = r->bounds();
        float distance = glm::length(b.center - view.position);
        // The bounds count as a sphere: at 460 m with a radius of 20 the near side is 440 m away,
        // so it is kept at a draw distance of 450.
        if (distance - glm::length(b.extents) > view.drawDistance) continue;
        // Lines and labels carry no mesh and are drawn later by drawUnlit, so they leave the loop
        // before the MeshFilter lookup.
        if (auto* line = dynamic_cast<LineRenderer*>(r)) {
            lines_.push_back(line);
            continue;
        }
        if (auto* text = dynamic_cast<TextMesh*>(r)) {
            texts_.push_back(text);
            continue;
        }
        const MeshFilter* filter = r->object().getComponent<MeshFilter>();
        GpuMesh* mesh = filter ? gpuMesh(filter->mesh) : nullptr;
        if (!mesh) continue;
        const Material* m = r->sharedMaterial().get();
        Item item{mesh, m, r->transform().localToWorld(), distance};
        (seeThrough(m) ? clear : solid).push_back(item);
        if (m) {
            Color e = m->color("_EmissionColor");
            float strength = std::max({e.r, e.g, e.b});
            // Emission whose strongest channel passes 0.2 earns a halo. Its size follows the
            // bounds, held between 0.5 and 4: a radius of 0.5 gives 1.5.
            if (strength > 0.2f)
                glows_.push_back({b.center, std::clamp(glm::length(b.extents) * 3.0f, 0.5f, 4.0f), Vec3(e.r, e.g, e.b)});
        }
    }
    // Same material, then same mesh, side by side: each run is one instanced draw.
    std::sort(solid.begin(), solid.end(), [](const Item& a, const Item& b) {
        // Pointer order has no meaning in itself; it only brings equal materials and meshes
        // together.
        return a.material != b.material ? a.material < b.material : a.mesh < b.mesh;
    });
    // Farthest first, since blending gives the right picture only when nearer surfaces go over
    // farther ones.
    std::sort(clear.begin(), clear.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    instanceData_.clear();
    opaque_.clear();
    transparent_.clear();
    // Appends the matrices in item order and records where each batch starts. With grouping, items
    // A, A, B become batches (first 0, count 2) and (first 2, count 1). Only neighbours are
    // merged, hence the sort before.
    auto batch = [&](const std::vector<Item>& items, std::vector<Batch>& out, bool group) {
        for (const Item& it : items) {
            if (group && !out.empty() && out.back().mesh == it.mesh && out.back().material == it.material) {
                ++out.back().count;
            } else {
                out.push_back({it.mesh, it.material, static_cast<int>(instanceData_.size()), 1, it.distance});
            }
            instanceData_.push_back(it.model);
        }
    };
    batch(solid, opaque_, instancing);
    // Blended items get one draw each, in their sorted order, with matrices following the opaque
    // ones in the same buffer.
    batch(clear, transparent_, false);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(Mat4)), instanceData_.data(),
                 GL_STREAM_DRAW);
}

// Draws this camera's opaque batches as seen from the sun into the shadow map. It expects
// ensureShadowMap to have made a map of non-zero size, and it leaves its own framebuffer and
// viewport set.
void GlRenderer::drawShadowMap(const View& view) {
    // The sun looks at a square around the ground ahead of the camera, snapped to whole texels
    // so that shadows do not shimmer as the camera moves.
    float reach = kShadowReach;
    // The centre lies up to 0.6 * 90 = 54 m ahead. The forward vector is flattened without being
    // lengthened again, so looking down pulls the square back under the camera.
    Vec3 centre = view.position + Vec3(view.forward.x, 0, view.forward.z) * (reach * 0.6f);
    // lookAt fails when up is parallel to the viewing direction, so an almost vertical sun uses
    // the z axis instead.
    Vec3 up = std::abs(sunDir_.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 look = glm::lookAt(centre + sunDir_ * 400.0f, centre, up);
    float texel = 2 * reach / static_cast<float>(shadowSize_);
    Vec4 c = look * Vec4(centre, 1);
    Vec2 snap(std::floor(c.x / texel) * texel - c.x, std::floor(c.y / texel) * texel - c.y);
    look = glm::translate(Mat4(1), Vec3(snap, 0)) * look;
    // The sun's eye sits 400 m from the centre, so planes at 1 and 900 cover 399 m towards the sun
    // and 500 m beyond the centre.
    shadowMatrix_ = glm::ortho(-reach, reach, -reach, reach, 1.0f, 900.0f) * look;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Both sides of a triangle are drawn, so open or thin meshes cast shadows whichever way they
    // face the sun.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the sun; without it, rounding would make lit
    // surfaces shadow themselves in stripes.
    glPolygonOffset(1.5f, 3.0f);
    // A depth-only drawBatches reads nothing of the view but viewProjection, so the rest may stay
    // the camera's.
    View sunView = view;
    sunView.viewProjection = shadowMatrix_;
    drawBatches(sunView, opaque_, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowReady_ = true;
}

// Covers the view with a single triangle drawn without vertex data. Depth writing is off, so the
// sky leaves the cleared depth as it is and geometry drawn after it is not hidden. Face culling
// stays off on return; drawCamera turns it on next.
void GlRenderer::drawSky(const View& view) {
    sky_.use();
    setMat4(sky_, "uInverseViewProjection", glm::inverse(view.viewProjection));
    setVec3(sky_, "uZenith", kZenith);
    setVec3(sky_, "uHorizon", kHorizon);
    setVec3(sky_, "uSunDir", sunDir_);
    setVec3(sky_, "uSunColor", sunColor_);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    draw(GL_TRIANGLES, 3, 0, nullptr, 0, 1);
    glDepthMask(GL_TRUE);
}

// Draws batches with either the lit or the depth program. The instance buffer must still hold the
// matrices from the collect call that made these batches.
void GlRenderer::drawBatches(const View& view, std::vector<Batch>& batches, bool depthOnly) {
    if (batches.empty()) return;
    const GlProgram& p = depthOnly ? depth_ : lit_;
    p.use();
    setMat4(p, "uViewProjection", view.viewProjection);
    if (!depthOnly) {
        setLightUniforms(p, view);
        glUniform1i(p.uniform("uMainTex"), 0);
        glUniform1i(p.uniform("uEmissionMap"), 1);
        glUniform1f(p.uniform("uFront"), 1.0f);
    }
    // A null material is a valid value, so null cannot mean that none is set yet. This address
    // matches no material, which makes the first batch set its uniforms; it is compared but never
    // followed.
    const Material* current = reinterpret_cast<const Material*>(&batches);  // none yet
    for (const Batch& b : batches) {
        // Batches sorted by material change these uniforms and textures only where the material
        // changes. The depth pass needs none of them.
        if (!depthOnly && b.material != current) {
            current = b.material;
            const Material* m = b.material;
            Color color = m ? m->mainColor() : Color{0.75f, 0.75f, 0.75f, 1};
            setVec4(p, "uColor", rgba(color));
            // Scale in x and y, offset in z and w; the default leaves the coordinates unchanged.
            Vec4 st = m && m->hasProperty("_MainTex_ST") ? m->vector("_MainTex_ST") : Vec4(1, 1, 0, 0);
            setVec4(p, "uMainTexST", st);
            glUniform1f(p.uniform("uMainUv2"), m && m->getFloat("_UVSec") > 0.5f ? 1.0f : 0.0f);
            Vec4 est = m && m->hasProperty("_EmissionMapScaleOffset") ? m->vector("_EmissionMapScaleOffset") : Vec4(1, 1, 0, 0);
            setVec4(p, "uEmissionST", est);
            setVec3(p, "uEmissionColor", m ? rgb(m->color("_EmissionColor")) : Vec3(0));
            glUniform1f(p.uniform("uGloss"), m && m->hasProperty("_Glossiness") ? m->getFloat("_Glossiness") : 0.25f);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m ? boundTexture(m->mainTexture(), white_) : white_);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, m ? boundTexture(m->texture("_EmissionMap"), white_) : white_);
            glActiveTexture(GL_TEXTURE0);
        }
        glBindVertexArray(b.mesh->vao);
        // The pointers are set again for each batch because they live in the mesh's vertex array,
        // which another batch may have pointed elsewhere. Column c starts at first * 64 + c * 16
        // bytes: for first = 3 and c = 2 that is 224.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(static_cast<GLuint>(4 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.first) * sizeof(Mat4) +
                                                          static_cast<std::uintptr_t>(c) * sizeof(Vec4)));
        // A mesh of 36 indices drawn 10 times counts as 120 triangles.
        draw(GL_TRIANGLES, b.mesh->indices, GL_UNSIGNED_INT, nullptr, b.count,
             static_cast<std::int64_t>(b.mesh->indices / 3) * b.count);
    }
}

// Draws the terrains the render system lists. They do not come through the visible renderers, so
// each one is tested against the frustum here.
void GlRenderer::drawTerrains(const View& view) {
    std::vector<Terrain*> list = Engine::current().system<RenderSystem>().terrains();
    if (list.empty()) return;
    Frustum frustum(view.viewProjection);
    terrain_.use();
    setMat4(terrain_, "uViewProjection", view.viewProjection);
    setLightUniforms(terrain_, view);
    // Grass, earth, rock and sand tints for layers without a picture.
    static const Vec4 tints[4] = {{0.36f, 0.52f, 0.24f, 1}, {0.45f, 0.36f, 0.26f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.8f, 0.74f, 0.55f, 1}};
    for (Terrain* t : list) {
        GpuTerrain* g = gpuTerrain(*t);
        if (!g || !frustum.intersects(g->bounds)) continue;
        Vec4 tint[4];
        for (int l = 0; l < 4; ++l) {
            TexturePtr picture;
            if (l < static_cast<int>(t->textureLayers.size()))
                picture = Engine::current().system<RenderSystem>().texture(t->textureLayers[static_cast<std::size_t>(l)]);
            // A layer with a picture is left untinted; one without gets a white texture coloured
            // by its tint.
            tint[l] = picture ? Vec4(1) : tints[l];
            // Layers take units 1 to 4; unit 0 is for the weights.
            glActiveTexture(GL_TEXTURE1 + static_cast<GLenum>(l));
            glBindTexture(GL_TEXTURE_2D, picture ? boundTexture(picture, white_) : white_);
            std::string name = "uLayer" + std::to_string(l);
            glUniform1i(terrain_.uniform(name.c_str()), 1 + l);
        }
        glUniform4fv(terrain_.uniform("uTint"), 4, glm::value_ptr(tint[0]));
        // Unit 0 is chosen again before the weights are bound, and stays active for the next
        // terrain, whose upload may bind textures.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g->weights);
        glUniform1i(terrain_.uniform("uWeights"), 0);
        glUniform1f(terrain_.uniform("uTile"), 12.0f);
        glBindVertexArray(g->vao);
        glDisable(GL_CULL_FACE);
        draw(GL_TRIANGLES, g->indices, GL_UNSIGNED_INT, nullptr, 1, g->indices / 3);
        // Culling is switched off just for the terrain; the blended meshes drawn afterwards rely
        // on it being on.
        glEnable(GL_CULL_FACE);
    }
}

// Draws the vertices gathered in unlitVertices_ in one call and empties the list. Everything
// gathered since the last flush shares one texture, blend mode and fog amount, so callers flush
// before any of these changes. The blend function stays as set here.
void GlRenderer::flushUnlit(GLuint texture, GLenum mode, bool additive, float fog, const View& view) {
    if (unlitVertices_.empty()) return;
    unlit_.use();
    setMat4(unlit_, "uViewProjection", view.viewProjection);
    setVec3(unlit_, "uCameraPos", view.position);
    setVec3(unlit_, "uFogColor", view.perspective ? kHorizon : rgb(view.background));
    glUniform2f(unlit_.uniform("uFog"), view.fog.x, view.fog.y);
    glUniform1f(unlit_.uniform("uFogAmount"), fog);
    glUniform1i(unlit_.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(unlitVao_);
    glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unlitVertices_.size() * sizeof(Vertex)), unlitVertices_.data(),
                 GL_STREAM_DRAW);
    GLsizei n = static_cast<GLsizei>(unlitVertices_.size());
    // Lines count as a draw call but add no triangles.
    draw(mode, n, 0, nullptr, 0, mode == GL_TRIANGLES ? n / 3 : 0);
    unlitVertices_.clear();
}

// Draws ribbons, labels, particles, halos and debug lines, each group gathered and then flushed
// with its own texture. It expects blending on and depth writing off, as drawCamera leaves them,
// and turns culling off until its end because these flat shapes show from both sides.
void GlRenderer::drawUnlit(const View& view, const std::vector<DebugLine>& debugLines) {
    glDisable(GL_CULL_FACE);
    // Columns 0 and 1 of the inverse view are the camera's right and up axes in the world, on
    // which particles and halos are spread to face it.
    Vec3 right = glm::normalize(Vec3(glm::inverse(view.view)[0]));
    Vec3 up = glm::normalize(Vec3(glm::inverse(view.view)[1]));
    // Corners go round the quad and are split into a-b-c and a-c-d. Colour ca is for a and b, cb
    // for c and d, which lets a ribbon change colour along its length.
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 ca, Vec4 cb, Vec2 uva = {0, 0}, Vec2 uvc = {1, 1}) {
        Vertex va{a, ca, uva}, vb{b, ca, {uvc.x, uva.y}}, vc{c, cb, uvc}, vd{d, cb, {uva.x, uvc.y}};
        unlitVertices_.insert(unlitVertices_.end(), {va, vb, vc, va, vc, vd});
    };

    // Lines: ribbons facing the camera, as wide as the renderer says, coloured from start to end.
    for (Renderer* r : lines_) {
        auto* line = static_cast<LineRenderer*>(r);
        std::vector<Vec3> points = line->positions();
        if (!line->useWorldSpace)
            for (Vec3& p : points) p = Vec3(line->transform().localToWorld() * Vec4(p, 1));
        // A closed line repeats its first point; with two points that would only retrace the same
        // segment.
        if (line->loop && points.size() > 2) points.push_back(points.front());
        std::size_t n = points.size();
        if (n < 2) continue;
        Color tint = line->sharedMaterial() ? line->sharedMaterial()->mainColor() : Color{};
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // Width and colour follow the point's number, not the distance along the line: of five
            // points, segment 1 runs from 0.25 to 0.5.
            float t0 = static_cast<float>(i) / static_cast<float>(n - 1), t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            auto widthAt = [&](float t) { return glm::mix(line->startWidth, line->endWidth, t) * 0.5f; };
            auto colorAt = [&](float t) { return glm::mix(rgba(line->startColor), rgba(line->endColor), t) * rgba(tint); };
            Vec3 a = points[i], b = points[i + 1];
            Vec3 along = b - a;
            // A segment of no length has no direction to build a ribbon from.
            if (glm::length(along) < 1e-5f) continue;
            // Square to both the segment and the line of sight, so the ribbon shows its full
            // width. Looking straight along the segment the product vanishes, and the camera's
            // right axis takes over.
            Vec3 side = glm::cross(along, (a + b) * 0.5f - view.position);
            if (glm::length(side) < 1e-6f) side = right;
            side = glm::normalize(side);
            quad(a - side * widthAt(t0), a + side * widthAt(t0), b + side * widthAt(t1), b - side * widthAt(t1), colorAt(t0),
                 colorAt(t1));
        }
    }
    flushUnlit(white_, GL_TRIANGLES, false, 1, view);

    // Labels: the baked letters laid out on the object's own x-y plane, readable from its -z side.
    for (Renderer* r : texts_) {
        auto* label = static_cast<TextMesh*>(r);
        std::string shown = label->plainText();
        // Font size 13 is the unit and a size of 0 counts as 13: characterSize 0.1 with fontSize
        // 26 gives a line height of 0.2.
        float lineHeight = label->characterSize * static_cast<float>(label->fontSize > 0 ? label->fontSize : 13) / 13.0f;
        float scale = lineHeight / kFontPixels;
        Bounds box = label->localBounds();
        Mat4 m = label->transform().localToWorld();
        Vec4 color = rgba(label->color);
        std::vector<std::string> rows(1);
        for (char ch : shown) {
            if (ch == '\n') rows.emplace_back();
            else rows.back() += ch;
        }
        float top = box.center.y + box.extents.y;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            float width = 0;
            for (char ch : rows[row]) {
                // The cast keeps bytes above 127 from turning negative; they fall outside the
                // atlas and are drawn as blocks.
                int c = static_cast<unsigned char>(ch);
                // These advances must match the ones used for drawing below, or centred and
                // right-aligned rows shift.
                width += (c >= 32 && c < 128 && fontBaked) ? glyphs[c - 32].xadvance : kFontPixels * 0.5f;
            }
            float left = box.center.x - box.extents.x;
            if (label->alignment == TextAlignment::Center) left = box.center.x - width * scale * 0.5f;
            if (label->alignment == TextAlignment::Right) left = box.center.x + box.extents.x - width * scale;
            // The first baseline is 0.8 of a line height below the top of the box; with a
            // lineSpacing of 1 the second is at 1.8.
            float penX = 0, baseline = top - (static_cast<float>(row) * label->lineSpacing + 0.8f) * lineHeight;
            for (char ch : rows[row]) {
                int c = static_cast<unsigned char>(ch);
                float x0, y0, x1, y1;
                Vec2 uv0, uv1;
                if (c >= 32 && c < 128 && fontBaked) {
                    stbtt_aligned_quad g;
                    float px = penX, py = 0;
                    stbtt_GetBakedQuad(glyphs, kFontAtlas, kFontAtlas, c - 32, &px, &py, &g, 1);
                    // The baked quad's y grows downwards and the label's upwards, so y changes
                    // sign and top and bottom swap, with t swapped to match.
                    x0 = g.x0, x1 = g.x1, y0 = -g.y1, y1 = -g.y0;
                    uv0 = {g.s0, g.t1}, uv1 = {g.s1, g.t0};
                    penX = px;
                } else {
                    x0 = penX + 2, x1 = penX + kFontPixels * 0.45f, y0 = 0, y1 = kFontPixels * 0.7f;
                    uv0 = uv1 = {0.5f, 0.5f};
                    penX += kFontPixels * 0.5f;
                }
                auto at = [&](float gx, float gy) {
                    return Vec3(m * Vec4(left + gx * scale, baseline + gy * scale, 0, 1));
                };
                quad(at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1), color, color, uv0, uv1);
            }
        }
    }
    flushUnlit(fontBaked ? font_ : white_, GL_TRIANGLES, false, 1, view);

    // Particles: each one's path follows from when it was born, so the picture needs no state.
    for (ParticleSystem* ps : Engine::current().system<RenderSystem>().particleSystems()) {
        // A paused system is still drawn, from the time it stopped at; a stopped one is not.
        if (!ps->isPlaying() && !ps->isPaused()) continue;
        float rate = std::max(ps->emissionRate, 0.0f), life = std::max(ps->startLifetime, 0.01f), now = ps->time();
        if (rate <= 0) continue;
        // A system that does not loop emits nothing after its duration, though particles born
        // before then live out their time.
        float emitUntil = ps->loop ? now : std::min(now, ps->duration);
        int last = static_cast<int>(std::floor(emitUntil * rate));
        // Particle i is born at i / rate, so only those from the last lifetime are visited. Rate
        // 10, lifetime 2 and time 5.03 give 31 to 50, twenty particles.
        int first = std::max(0, static_cast<int>(std::ceil((now - life) * rate)));
        // Bounds the work at very high rates by keeping only the newest 2001.
        first = std::max(first, last - 2000);
        Vec3 origin = ps->transform().position();
        Quat turn = ps->transform().rotation();
        Vec4 color = rgba(ps->startColor);
        // The system's address sets its scatter apart from other systems' and stays the same while
        // it lives.
        auto seed = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(ps) >> 4);
        for (int i = first; i <= last; ++i) {
            float born = static_cast<float>(i) / rate, age = now - born;
            if (age < 0 || age > life) continue;
            // Each particle uses three numbers, k to k + 2, for spin, tilt and size, so steps of
            // three keep neighbours from sharing any.
            auto k = static_cast<std::uint32_t>(i) * 3u + seed;
            // A cone of 25 degrees about the system's forward axis.
            float spin = hash01(k) * 2 * math::kPi, tilt = hash01(k + 1) * 25 * math::kDegToRad;
            Vec3 dir = turn * Vec3(std::sin(tilt) * std::cos(spin), std::sin(tilt) * std::sin(spin), std::cos(tilt));
            // A straight path from the system's present position and rotation, so moving the
            // system carries its living particles along.
            Vec3 at = origin + dir * ps->startSpeed * age;
            // Half the side of the quad, varied from 0.8 to 1.2 of the set size.
            float s = ps->startSize * 0.5f * (0.8f + 0.4f * hash01(k + 2));
            Vec4 c = color;
            // Fades evenly to nothing: halfway through its life a particle has half its alpha.
            c.a *= 1 - age / life;
            quad(at - right * s - up * s, at + right * s - up * s, at + right * s + up * s, at - right * s + up * s, c, c);
        }
    }
    flushUnlit(glow_, GL_TRIANGLES, false, 1, view);

    // Lamp glows: soft halos over lit lamps, undimmed by fog, added onto what lies behind.
    for (const Glow& g : glows_) {
        Vec3 towards = glm::normalize(view.position - g.position);
        // Moved 0.3 m towards the camera, so that the lamp's own surface is less likely to hide
        // the halo.
        Vec3 at = g.position + towards * 0.3f;
        float s = g.size;
        Vec4 c(g.color, 0.55f);
        quad(at - right * s - up * s, at + right * s - up * s, at + right * s + up * s, at - right * s + up * s, c, c);
    }
    glDepthMask(GL_FALSE);
    flushUnlit(glow_, GL_TRIANGLES, true, 0, view);

    for (const DebugLine& l : debugLines) {
        Vec4 c = rgba(l.color);
        // Each line is a pair of vertices; on the plain white texture any coordinate would give
        // the same colour.
        unlitVertices_.push_back({l.from, c, {0.5f, 0.5f}});
        unlitVertices_.push_back({l.to, c, {0.5f, 0.5f}});
    }
    // This flush also puts the blend function back to ordinary blending if there are lines to
    // draw; drawCamera sets it again for each camera in any case.
    flushUnlit(white_, GL_LINES, false, 0, view);
    glEnable(GL_CULL_FACE);
}

}  // namespace lintas
