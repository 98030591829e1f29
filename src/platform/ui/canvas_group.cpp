/*
 * Works out what the canvas groups on an object and its ancestors add up to: the product of their
 * opacities, and whether all of them allow interaction and raycasts. Each query walks the parents
 * afresh and stores nothing.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

namespace lintas {
namespace {

// Visits the enabled groups from the object up, until one that ignores those above it.
template <typename F>
void upwards(const SceneObject& o, F&& f) {
    for (const SceneObject* at = &o; at; at = at->parent())
        for (CanvasGroup* g : at->getComponents<CanvasGroup>()) {
            // A disabled group neither counts nor stops the walk.
            if (!g->enabled()) continue;
            f(*g);
            // Tested after f, so the group that ends the walk still counts itself.
            if (g->ignoreParentGroups) return;
        }
}

}  // namespace

void CanvasGroup::setAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

float CanvasGroup::alphaAt(const SceneObject& o) {
    float a = 1;
    // 0.5 inside 0.8 gives 0.4; with no groups the result stays 1.
    upwards(o, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::interactableAt(const SceneObject& o) {
    bool yes = true;
    upwards(o, [&](const CanvasGroup& g) { yes = yes && g.interactable; });
    return yes;
}

bool CanvasGroup::blocksRaycastsAt(const SceneObject& o) {
    bool yes = true;
    upwards(o, [&](const CanvasGroup& g) { yes = yes && g.blocksRaycasts; });
    return yes;
}

void CanvasGroup::describe(Describe<CanvasGroup>& d) {
    d.field("alpha", &CanvasGroup::alpha_)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace lintas
