/*
 * Keeps one Pointer record for the mouse and for each finger between frames and turns their
 * changes into calls on EventTrigger and Selectable. beginFrame reads the mouse button and the
 * touch phases and calls pointerDown, pointerMove or pointerUp. The press picks the objects that
 * get the rest of the gesture, wherever the pointer goes after that. Hit tests gather their
 * targets anew on each call, so a change in the hierarchy counts at once.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace lintas {
namespace {

EventTrigger* triggerOn(const SceneObject& o) {
    EventTrigger* t = o.getComponent<EventTrigger>();
    return t && t->isActiveAndEnabled() ? t : nullptr;
}

Selectable* selectableOn(const SceneObject& o) {
    Selectable* s = o.getComponent<Selectable>();
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

// The first object from `o` up that takes pointer events (or drags).
SceneObject* handlerFrom(SceneObject* o, bool drags) {
    // An active EventTrigger ends the search for either kind, while a Selectable that takes no
    // drags is passed over when drags is set, so press and drag can go to different objects.
    // Interactability is not asked: a greyed control still catches the press instead of its
    // parent.
    for (; o; o = o->parent()) {
        if (triggerOn(*o)) return o;
        if (Selectable* s = selectableOn(*o); s && (!drags || s->takesDrag())) return o;
    }
    return nullptr;
}

// The raycast targets below o in the order they are drawn.
void collectTargets(SceneObject& o, bool blocked, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy()) return;
    if (const Canvas* c = o.getComponent<Canvas>(); c && !c->enabled()) return;
    for (CanvasGroup* g : o.getComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // A group with ignoreParentGroups replaces the inherited answer; the others can only add a
        // block. Under a group with blocksRaycasts false, blocked is true, and a child group with
        // both flags true sets it back to false.
        blocked = g->ignoreParentGroups ? !g->blocksRaycasts : blocked || !g->blocksRaycasts;
    }
    // The children are visited even when this object is blocked, as a group further down may lift
    // the block.
    if (!blocked)
        for (Graphic* g : o.getComponents<Graphic>())
            if (g->enabled() && g->raycastTarget && g->color.a > 0 && g->rectTransform()) out.push_back(g);
    for (const auto& child : o.children()) collectTargets(*child, blocked, out);
}

}  // namespace

PointerEventData UiSystem::event(int id, const Pointer& p, Vec2 delta) const {
    PointerEventData e;
    e.pointerId = id;
    e.position = p.position;
    e.pressPosition = p.pressPosition;
    e.delta = delta;
    return e;
}

void UiSystem::pointerDown(int id, Vec2 position) {
    Pointer& p = pointers_[id];
    p.position = p.pressPosition = position;
    p.down = true;
    p.dragging = false;
    Graphic* hit = raycast(position);
    SceneObject* pressed = hit ? handlerFrom(&hit->object(), false) : nullptr;
    SceneObject* dragged = hit ? handlerFrom(&hit->object(), true) : nullptr;
    p.pressed = pressed;
    p.dragged = dragged;
    // Whatever takes drags also takes presses, so there is no drag target here either. The record
    // still counts as down until the release.
    if (!pressed) return;
    PointerEventData e = event(id, p, Vec2(0));
    if (EventTrigger* t = triggerOn(*pressed)) t->pointerDown.invoke(e);
    if (Selectable* s = selectableOn(*pressed); s && s->isInteractable()) s->pointerDown(e);
}

void UiSystem::pointerMove(int id, Vec2 position) {
    Pointer& p = pointers_[id];
    Vec2 delta = position - p.position;
    if (delta == Vec2(0)) return;
    p.position = position;
    SceneObject* dragged = p.dragged.get();
    if (!p.down || !dragged) return;
    PointerEventData e = event(id, p, delta);
    if (!p.dragging) {
        // Measured from the press point, not the last position. With a threshold of 10, a press at
        // x 100 moved to 106 sends nothing; moved on to 112 it is 12 away, and beginDrag and drag
        // both carry a delta of 6, the last step alone.
        if (glm::length(position - p.pressPosition) < dragThreshold) return;
        p.dragging = true;
        if (EventTrigger* t = triggerOn(*dragged)) t->beginDrag.invoke(e);
    }
    if (EventTrigger* t = triggerOn(*dragged)) t->drag.invoke(e);
    if (Selectable* s = selectableOn(*dragged); s && s->isInteractable()) s->drag(e);
}

void UiSystem::pointerUp(int id, Vec2 position) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down) return;
    Pointer& p = it->second;
    Vec2 delta = position - p.position;
    p.position = position;
    PointerEventData e = event(id, p, delta);
    if (SceneObject* pressed = p.pressed.get()) {
        if (EventTrigger* t = triggerOn(*pressed)) t->pointerUp.invoke(e);
        Graphic* hit = raycast(position);
        // The release may land on another graphic of the same control than the press did, and a
        // drag in between does not cancel the click.
        if (hit && hit->object().isChildOf(*pressed)) {
            if (EventTrigger* t = triggerOn(*pressed)) t->pointerClick.invoke(e);
            if (Selectable* s = selectableOn(*pressed); s && s->isInteractable()) s->click(e);
        }
    }
    if (SceneObject* dragged = p.dragged.get(); dragged && p.dragging)
        if (EventTrigger* t = triggerOn(*dragged)) t->endDrag.invoke(e);
    // The mouse keeps its position, which the hover queries read between presses; a lifted finger
    // is nowhere, so its record goes.
    if (id == kMouse) {
        p = Pointer{};
        p.position = position;
    } else {
        pointers_.erase(id);
    }
}

bool UiSystem::isPointerOverControl(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && raycast(it->second.position) != nullptr;
}

// Compares with the object captured at the press, so it stays true while the held pointer slides
// off the control.
bool UiSystem::isPressed(const SceneObject& o) const {
    for (const auto& [id, p] : pointers_)
        if (p.down && p.pressed.get() == &o) return true;
    return false;
}

SceneObject* UiSystem::hoveredControl() const {
    auto it = pointers_.find(kMouse);
    if (it == pointers_.end()) return nullptr;
    Graphic* hit = raycast(it->second.position);
    return hit ? handlerFrom(&hit->object(), false) : nullptr;
}

Graphic* UiSystem::raycast(Vec2 point) const {
    std::vector<Graphic*> targets;
    for (Canvas* c : canvases()) {
        targets.clear();
        collectTargets(c->object(), false, targets);
        for (auto g = targets.rbegin(); g != targets.rend(); ++g)
            if ((*g)->rectTransform()->contains(point)) return *g;
    }
    return nullptr;
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    // Walking backwards before a stable sort puts the later added canvas first among equals: A
    // with order 0, B with 5 and C with 0, added in that turn, come out as B, C, A.
    for (auto r = canvases_.rbegin(); r != canvases_.rend(); ++r)
        if (Canvas* c = r->get(); c && c->isActiveAndEnabled() && c->isRoot()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return out;
}

void UiSystem::addCanvas(Canvas& c) {
    Ref<Canvas> r(&c);
    if (std::find(canvases_.begin(), canvases_.end(), r) == canvases_.end()) canvases_.push_back(r);
}

void UiSystem::removeCanvas(Canvas& c) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

void UiSystem::beginFrame() {
    const InputSystem& in = Engine::current().system<InputSystem>();
    Vec2 mouse = in.mousePosition();
    bool held = in.mouseButton(0);
    if (held && !mouseHeld_) pointerDown(kMouse, mouse);
    else if (!held && mouseHeld_) pointerUp(kMouse, mouse);
    else pointerMove(kMouse, mouse);
    mouseHeld_ = held;

    for (const Touch& t : in.touches()) {
        switch (t.phase) {
            case TouchPhase::Began: pointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: pointerMove(t.fingerId, t.position); break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (auto it = pointers_.find(t.fingerId); it == pointers_.end() || !it->second.down)
                    pointerDown(t.fingerId, t.position);  // down and up between two frames: a tap
                pointerUp(t.fingerId, t.position);
                break;
        }
    }
}

}  // namespace lintas
