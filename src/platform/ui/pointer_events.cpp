/*
 * Ties each of EventTrigger's six events to the name under which a scene file lists its bindings,
 * through UiEvent's FieldCodec.
 */
#include "platform/ui/pointer_events.h"

namespace lintas {

void EventTrigger::describe(Describe<EventTrigger>& d) {
    d.field("pointerDown", &EventTrigger::pointerDown)
        .field("pointerUp", &EventTrigger::pointerUp)
        .field("pointerClick", &EventTrigger::pointerClick)
        .field("beginDrag", &EventTrigger::beginDrag)
        .field("drag", &EventTrigger::drag)
        .field("endDrag", &EventTrigger::endDrag);
}

}  // namespace lintas
