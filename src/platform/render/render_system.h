#pragma once
// Drawing, as state: the render system keeps the enabled renderers, cameras and lights, the
// engine's textures and materials by resource name, the debug lines of the frame, and runs one pass
// a frame (at the end of the frame headless, at the draw step with a window):
//
//   for each enabled camera by depth: pre-cull hooks → its view is taken → pre-draw hooks → the
//   backend draws what that view sees → post-draw hooks.
//
// Without a backend (headless) nothing is drawn and nothing is culled: a renderer's isVisible is
// worked out against the pass's views when someone asks. Everything else happens the same way.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"

namespace lintas {

class Camera;
class Light;
class ParticleSystem;
class Renderer;
class Terrain;

struct DebugLine {
    Vec3 from, to;
    Color color;
    float secondsLeft = 0;  // 0: this frame only
};

// Draws what a camera sees; a window build gives one.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void beginPass() {}                             // before the first camera of a pass
    virtual void endPass() {}                               // after the last
    virtual void drawCamera(const Camera& camera, const std::vector<Renderer*>& visible,
                            const std::vector<DebugLine>& debugLines) = 0;
};

class RenderSystem : public EngineSystem {
public:
    // --- Resources, loaded once and kept while anything holds them ---
    TexturePtr texture(const std::string& path);            // textures/PATH.(png|jpg|jpeg|tga|bmp)
    MaterialPtr material(const std::string& name);          // materials/NAME.json

    // --- What draws ---
    std::vector<Camera*> cameras() const;                   // enabled ones, by depth
    std::vector<Renderer*> renderers() const;               // enabled ones
    std::vector<Light*> lights() const;                     // enabled ones
    std::vector<Terrain*> terrains() const;                 // enabled ones
    std::vector<ParticleSystem*> particleSystems() const;   // enabled ones
    void render();                                          // one pass (see the top of this file)
    std::uint64_t passCount() const { return passes_; }     // passes so far
    std::uint64_t switchOnsAtLastPass() const { return passSwitchOns_; }  // the engine's count as it began
    bool seenInLastPass(const Renderer& r) const;           // its bounds now meet a view of the last pass
    // Whether something drawn in that box may be seen: false only when the last pass had views and
    // none of them meets it.
    bool mayBeSeen(const Bounds& b) const;
    Vec2 screenSize() const;                                // pixels, as the input system has it
    void setBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
    RenderBackend* backend() const { return backend_.get(); }

    // --- Render state the hooks of a pass may change ---
    bool invertCulling() const { return invertCulling_; }   // triangles face the other way
    void setInvertCulling(bool on) { invertCulling_ = on; }

    // --- Debug lines: kept and drawn only while showDebugLines is on ---
    bool showDebugLines = false;
    void addDebugLine(Vec3 from, Vec3 to, Color color = {}, float seconds = 0);
    const std::vector<DebugLine>& debugLines() const { return debugLines_; }  // for the next pass

    // Called by the components.
    void addRenderer(Renderer& r);
    void forgetRenderer();  // a listed one was destroyed: the next pass takes it off the list
    void addCamera(Camera& c);
    void removeCamera(Camera& c);
    void addLight(Light& l);
    void removeLight(Light& l);
    void addTerrain(Terrain& t);
    void removeTerrain(Terrain& t);
    void addParticleSystem(ParticleSystem& p);
    void removeParticleSystem(ParticleSystem& p);

    void endFrame() override;                               // the pass, headless
    void draw() override;                                   // the pass, with a window
    // A scene change lets go of the pictures only this cache still holds, so pictures picked at
    // random each start (a traffic van's livery) do not pile up over a long session.
    void sceneObjectsDestroyed() override;

private:
    template <typename T>
    static std::vector<T*> live(const std::vector<Ref<T>>& list);

    // What a camera of the last pass saw through.
    struct View {
        Frustum frustum;
        std::uint32_t layers;  // its culling mask
        bool draws(int layer) const { return layer >= 0 && layer < 32 && ((layers >> layer) & 1u); }
    };

    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<Terrain>> terrains_;
    std::vector<Ref<ParticleSystem>> particles_;
    std::unordered_map<std::string, TexturePtr> textures_;
    std::unordered_map<std::string, MaterialPtr> materials_;
    std::vector<DebugLine> debugLines_;
    std::vector<View> views_;
    std::uint64_t passes_ = 0;
    std::uint64_t passSwitchOns_ = 0;
    std::unique_ptr<RenderBackend> backend_;
    bool invertCulling_ = false;
    std::size_t renderersGone_ = 0;  // listed renderers destroyed since the last sweep began
    static constexpr std::size_t kSweptPerPass = 512;
    bool sweeping_ = false;
    std::size_t sweepRead_ = 0, sweepWrite_ = 0;  // entries looked at, and kept, by the sweep
    void sweepRenderers();
};

}  // namespace lintas
