#pragma once
// The drawing backend of the window: a forward renderer over OpenGL 3.3 core, using only what
// GLES 3.0 also has. The render system hands it each camera's culled renderers; it draws, for
// every camera by depth:
//
//   shadow map (the first camera on the screen: the sun's view around it)
//   → sky (perspective cameras; others clear to their background colour)
//   → opaque meshes, one instanced draw per mesh and material → terrains
//   → see-through meshes, far to near → lines, 3D text, particles → lamp glows
//
// Screen cameras draw into one multisampled picture that endPass() resolves onto the window.
// Quality 0..5 sets the draw distance (fog closes it), the shadow map size and the samples.
// Textures live on the GPU bottom row first (v = 0 at the bottom, as the meshes' uvs and the
// interface read them), and cameras draw into theirs the same way up.

#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/gl_program.h"
#include "platform/render/render_system.h"

namespace lintas {

class Mesh;
class Terrain;

// What a pass cost, for the bench and the frame counter.
struct RenderStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    double cpuMicros = 0;  // from the start of the pass to the picture on the window, before the swap
};

// What the quality level changes.
struct QualitySettings {
    float drawDistance;   // metres; fog hides what lies beyond
    int shadowSize;       // pixels of the sun's shadow map; 0: no shadows
    int samples;          // anti-aliasing samples; 0: none
};
QualitySettings qualitySettings(int level);

class GlRenderer : public RenderBackend {
public:
    // Compiles the shaders under content/shaders; nullptr, with error naming file and line, when one fails.
    static std::unique_ptr<GlRenderer> create(std::string& error);
    ~GlRenderer() override;

    void beginPass() override;
    void endPass() override;
    void drawCamera(const Camera& camera, const std::vector<Renderer*>& visible,
                    const std::vector<DebugLine>& debugLines) override;

    unsigned textureName(const Texture& texture);       // the GL texture, uploaded when it changed
    // The window's picture as RGBA rows from the top; call before the swap.
    std::vector<std::uint8_t> readScreen(int& width, int& height) const;
    const RenderStats& lastPassStats() const { return last_; }
    bool instancing = true;                              // false: one draw per renderer

private:
    struct GpuMesh;
    struct GpuTexture;
    struct GpuTerrain;
    struct Target;
    struct Batch;
    struct View;

    GlRenderer() = default;
    bool buildPrograms(std::string& error);
    void makeBuiltinTextures();
    GpuMesh* gpuMesh(const std::shared_ptr<Mesh>& mesh);
    GpuTexture& gpuTexture(const TexturePtr& texture);
    GLuint boundTexture(const TexturePtr& texture, GLuint fallback);
    GpuTerrain* gpuTerrain(Terrain& terrain);
    void ensureSceneTarget(int width, int height, int samples);
    Target& textureTarget(const TexturePtr& texture);
    void ensureShadowMap(int size);

    void setupLights(const View& view);
    void setLightUniforms(const GlProgram& p, const View& view) const;
    void collect(const View& view, const std::vector<Renderer*>& visible);
    void drawShadowMap(const View& view);
    void drawSky(const View& view);
    void drawBatches(const View& view, std::vector<Batch>& batches, bool depthOnly);
    void drawTerrains(const View& view);
    void drawUnlit(const View& view, const std::vector<DebugLine>& debugLines);
    void flushUnlit(GLuint texture, GLenum mode, bool additive, float fog, const View& view);
    void draw(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances, std::int64_t triangles);

    GlProgram lit_, depth_, sky_, terrain_, unlit_;
    GLuint emptyVao_ = 0, unlitVao_ = 0, unlitVbo_ = 0, instanceVbo_ = 0;
    GLuint white_ = 0, black_ = 0, placeholder_ = 0, glow_ = 0, font_ = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
    std::unordered_map<const Terrain*, std::unique_ptr<GpuTerrain>> terrains_;
    std::unordered_map<const Texture*, std::unique_ptr<Target>> targets_;
    std::unique_ptr<Target> scene_;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowSize_ = 0;
    bool shadowReady_ = false;
    Mat4 shadowMatrix_{1};
    int quality_ = 3;
    Vec2 screen_{0, 0};
    bool sceneDrawn_ = false;

    // Gathered per camera.
    std::vector<Batch> opaque_, transparent_;
    std::vector<Renderer*> lines_, texts_;
    std::vector<Mat4> instanceData_;
    struct Vertex {
        Vec3 position;
        Vec4 color;
        Vec2 uv;
    };
    std::vector<Vertex> unlitVertices_;
    struct Glow {
        Vec3 position;
        float size;
        Vec3 color;
    };
    std::vector<Glow> glows_;
    Vec3 sunDir_{0, 1, 0}, sunColor_{1, 1, 1};
    bool sunShadows_ = true;
    std::vector<Vec4> pointPos_, pointColor_;

    RenderStats stats_, last_;
    std::chrono::steady_clock::time_point passStart_;
    std::vector<std::string> warned_;  // textures already reported as unusable
};

}  // namespace lintas
