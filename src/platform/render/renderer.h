#pragma once
// What draws a scene object: a renderer with its list of materials. The materials are shared
// (sharedMaterial: the very object other renderers and the menu's lists hold) until game code asks
// for material(): then this renderer gets its own copy, made once, and changes to it show on this
// renderer alone. Visibility is decided once a frame by the render system: a renderer is visible
// when it is enabled, its object active, and its bounds meet the view of some enabled camera that
// draws its layer.

#include <vector>

#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"

namespace lintas {

class Mesh;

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
    bool isVisible() const { return visible_; }                // seen by some camera in the last pass
    virtual Bounds bounds() const;                             // in the world
    virtual Bounds localBounds() const = 0;                    // in the object's own axes

    static void describe(Describe<Renderer>& d);
    void onEnabled() override;
    void onDisabled() override;
    void setVisible(bool v) { visible_ = v; }                  // by the render system's pass

private:
    friend class RenderSystem;
    std::vector<MaterialPtr> materials_;
    std::vector<bool> own_;
    bool visible_ = false;
    bool listed_ = false;  // in the render system's list
};

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer : public Renderer {
public:
    Bounds localBounds() const override;                       // the mesh's; a point without one
    const Mesh* mesh() const;                                  // the MeshFilter's mesh, or nullptr

    static void describe(Describe<MeshRenderer>& d);
};

}  // namespace lintas
