#pragma once
// A view of the world. The render system takes every enabled camera on an active object once a
// frame, in order of depth: it runs the camera's pre-cull hooks, decides which renderers it sees,
// runs the pre-draw hooks, draws (nothing in headless mode) and runs the post-draw hooks. Hooks
// belong to a component: they run while it is enabled and are dropped once it is destroyed.
//
// Matrices: world-to-camera looks down the camera's forward axis with view-space z pointing back
// (the game's z forward is flipped), projection maps to clip space -w..w. Either can be replaced
// by one of the game's own until it is reset.

#include <functional>
#include <vector>

#include "platform/render/bounds.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace lintas {

class Camera : public Component {
public:
    using Hook = std::function<void(Camera&)>;

    static Camera* main();                                   // the first enabled camera tagged "MainCamera"
    static std::vector<Camera*> allCameras();                // enabled, on active objects, by depth

    // --- Matrices ---
    Mat4 worldToCameraMatrix() const;
    void setWorldToCameraMatrix(const Mat4& m);              // kept until reset
    void resetWorldToCameraMatrix();
    Mat4 projectionMatrix() const;
    void setProjectionMatrix(const Mat4& m);                 // kept until reset
    void resetProjectionMatrix();
    float aspect() const;                                    // width / height of what it draws into
    bool drawsLayer(int layer) const;                        // layer is in cullingMask
    Vec3 worldToScreenPoint(Vec3 world) const;               // pixels from the bottom left, z: metres ahead

    // --- Hooks around drawing ---
    void addPreCull(Component& owner, Hook hook);
    void addPreRender(Component& owner, Hook hook);
    void addPostRender(Component& owner, Hook hook);
    void runPreCull() { run(preCull_); }                     // by the render system's pass
    void runPreRender() { run(preRender_); }
    void runPostRender() { run(postRender_); }

    // --- Settings (scene fields) ---
    float fieldOfView = 60;       // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;   // half the height of the view, metres
    float depth = 0;              // lower draws first
    int cullingMask = -1;         // bit n: draws layer n
    Vec4 rect{0, 0, 1, 1};        // x, y, width, height as fractions of the screen
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    TexturePtr targetTexture;     // draws into this picture instead of the screen

    static void describe(Describe<Camera>& d);
    void onEnabled() override;
    void onDisabled() override;

private:
    struct OwnedHook {
        Ref<Component> owner;
        Hook hook;
    };
    void run(std::vector<OwnedHook>& hooks);
    Vec2 pixelSize() const;

    std::vector<OwnedHook> preCull_, preRender_, postRender_;
    bool customView_ = false, customProjection_ = false;
    Mat4 view_{1}, projection_{1};
};

}  // namespace lintas
