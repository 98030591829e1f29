#pragma once
// An interface binding: a button's click, a slider's change, a waypoint's call, written in a scene
// as {"object": "PanelKontrol/GameManager", "component": "GameManager", "call": "TombolHome",
// "arg": 1}. Invoking it calls the operation by name; a missing object or operation is logged.

#include <string>
#include <vector>

#include "platform/reflect/value.h"
#include "platform/scene/handle.h"

namespace lintas {

class SceneObject;

struct Binding {
    Ref<SceneObject> object;
    std::string component;  // type name; empty: every component of the object that answers
    std::string call;       // operation name
    Value argument;         // passed when the operation takes one

    void invoke() const;
    void invoke(const Value& eventArgument) const;  // for operations fed by the event (a slider's value)
};

void invokeAll(const std::vector<Binding>& bindings);
void invokeAll(const std::vector<Binding>& bindings, const Value& eventArgument);

}  // namespace lintas
