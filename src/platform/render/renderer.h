#pragma once
// What draws a scene object: a renderer with its list of materials. The materials are shared
// (sharedMaterial: the very object other renderers and the menu's lists hold) until game code asks
// for material(): then this renderer gets its own copy, made once, and changes to it show on this
// renderer alone. Visibility is as of the render system's last pass: a renderer is visible when it
// is enabled, its object active (both since before that pass), and its bounds meet the view of some
// camera of that pass that draws its layer. Headless it is worked out on the first ask after a pass.

#include <cstdint>
#include <vector>

#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"

namespace lintas {

class Mesh;
class RenderSystem;

class Renderer : public Component {
public:
    // --- Materials ---
    const MaterialPtr& sharedMaterial() const;                 // the first material, or empty
    void setSharedMaterial(MaterialPtr material);              // becomes the first material, shared
    MaterialPtr material();                                    // this renderer's own copy of the first
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialPtr> materials);
    std::vector<MaterialPtr> materials();                      // own copies of all
    bool ownsMaterial(std::size_t index = 0) const;            // that one is this renderer's own copy

    // --- Visibility ---
    bool isVisible() const;                                    // seen by some camera in the last pass
    virtual Bounds bounds() const;                             // in the world
    virtual Bounds localBounds() const = 0;                    // in the object's own axes

    static void describe(Describe<Renderer>& d);
    void onCreated() override;
    void onDestroyed() override;  // the system drops it at its next pass

private:
    friend class RenderSystem;
    std::vector<MaterialPtr> materials_;
    std::vector<bool> own_;
    RenderSystem* system_ = nullptr;   // the one that lists it, once listed
    mutable std::uint64_t visibleAtPass_ = 0;  // the pass visible_ answers for
    mutable bool visible_ = false;
};

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer : public Renderer {
public:
    Bounds localBounds() const override;                       // the mesh's; a point without one
    const Mesh* mesh() const;                                  // the MeshFilter's mesh, or nullptr

    static void describe(Describe<MeshRenderer>& d);
};

}  // namespace lintas
