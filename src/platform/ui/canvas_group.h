#pragma once
// One opacity for a part of the interface, and whether its controls take touches. Groups multiply
// down the hierarchy unless one ignores the groups above it. Opacity only changes how the controls
// look: hidden ones still take touches while blocksRaycasts is on.

#include "platform/scene/scene_object.h"

namespace lintas {

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float a);                  // clamped to 0..1
    bool interactable = true;                // its controls answer
    bool blocksRaycasts = true;              // its graphics can be hit
    bool ignoreParentGroups = false;

    // What the groups above (and on) an object make of it.
    static float alphaAt(const SceneObject& o);
    static bool interactableAt(const SceneObject& o);
    static bool blocksRaycastsAt(const SceneObject& o);

    static void describe(Describe<CanvasGroup>& d);

private:
    float alpha_ = 1;
};

}  // namespace lintas
