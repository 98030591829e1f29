#pragma once
// Pointer events: what a finger or the mouse does to an interface control. The UI system hands
// them to the first object, from the one hit up through its parents, that takes them: an
// EventTrigger (any event), a Selectable (press, release, click; drag for the dragged ones).

#include "platform/scene/scene_object.h"
#include "platform/ui/ui_event.h"

namespace lintas {

struct PointerEventData {
    int pointerId = -1;           // -1 the mouse, else the touch's finger id
    Vec2 position{0, 0};          // screen pixels from the bottom left
    Vec2 delta{0, 0};             // movement since the pointer's last event
    Vec2 pressPosition{0, 0};     // where it went down

    void use() { used_ = true; }  // a listener took care of it
    bool used() const { return used_; }

private:
    bool used_ = false;
};

// Scene bindings and code listeners for each pointer event on its object.
class EventTrigger : public Component {
public:
    UiEvent<PointerEventData&> pointerDown;
    UiEvent<PointerEventData&> pointerUp;
    UiEvent<PointerEventData&> pointerClick;   // released over the object it went down on
    UiEvent<PointerEventData&> beginDrag;      // moved past the drag threshold while down
    UiEvent<PointerEventData&> drag;           // each move while dragging
    UiEvent<PointerEventData&> endDrag;        // released after dragging

    static void describe(Describe<EventTrigger>& d);
};

}  // namespace lintas
