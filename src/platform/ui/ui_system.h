#pragma once
// The interface's pointer handling. Each frame it takes the mouse and the touches from the input
// system (or a caller hands them over with pointerDown / pointerMove / pointerUp) and passes the
// events to the controls under them:
//
//   down  → the top raycast target under it; the first object from there up that takes pointer
//           events gets pointerDown, the first that takes drags becomes the drag target
//   move  → past dragThreshold pixels from where it went down: beginDrag, then drag on each move
//   up    → pointerUp; a click when released over the object it went down on; endDrag if dragging
//
// Raycast targets are enabled graphics with raycastTarget, on active objects below an enabled
// canvas, not under an opacity group that stops raycasts, whose own colour is not fully
// transparent (a faded-out fade layer lets touches through; a faded opacity group does not); the
// top one is that of the canvas with the highest sortingOrder, and within a canvas the one drawn
// last (later in the hierarchy).

#include <map>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/ui/pointer_events.h"

namespace lintas {

class Canvas;
class Graphic;

class UiSystem : public EngineSystem {
public:
    static constexpr int kMouse = -1;  // the mouse's pointer id; touches use their finger ids

    // --- Pointers ---
    void pointerDown(int pointerId, Vec2 position);
    void pointerMove(int pointerId, Vec2 position);
    void pointerUp(int pointerId, Vec2 position);
    // The mouse, or the touch with that finger id, is over a raycast target.
    bool isPointerOverControl(int pointerId = kMouse) const;
    Graphic* raycast(Vec2 screenPoint) const;              // the top raycast target there, or nullptr
    float dragThreshold = 10;                              // pixels a press moves before it drags
    bool isPressed(const SceneObject& o) const;            // a pointer went down on it and is still down
    SceneObject* hoveredControl() const;                   // the object the mouse would press now, or nullptr

    // --- Canvases ---
    std::vector<Canvas*> canvases() const;                 // enabled root canvases, top first
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);

    void beginFrame() override;                            // the input system's mouse and touches

private:
    struct Pointer {
        Vec2 position{0, 0}, pressPosition{0, 0};
        bool down = false, dragging = false;
        Ref<SceneObject> pressed, dragged;
    };
    PointerEventData event(int id, const Pointer& p, Vec2 delta) const;

    std::map<int, Pointer> pointers_;
    std::vector<Ref<Canvas>> canvases_;
    bool mouseHeld_ = false;
};

}  // namespace lintas
