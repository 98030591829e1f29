#pragma once
// Controls the player works: buttons and sliders. A control answers only while it is interactable,
// enabled, on an active object, and every opacity group above it lets its controls answer.
//
// In a scene file a button's click and a slider's change name the operations they call:
//   { "type": "Button", "onClick": [{"object": "GameManager", "component": "GameManager", "call": "TombolHome"}] }
//   { "type": "Slider", "minValue": -5, "maxValue": 5, "value": 0,
//     "onValueChanged": [{"object": "Camber", "component": "CamberManager", "call": "SetFront"}] }
// A slider's binding whose operation takes a number gets the new value.

#include "platform/scene/scene_object.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

namespace lintas {

class Selectable : public Component {
public:
    bool interactable = true;
    bool isInteractable() const;                       // answers now

    // From the UI system, for pointers over it.
    virtual void pointerDown(PointerEventData&) {}
    virtual void click(PointerEventData&) {}
    virtual bool takesDrag() const { return false; }
    virtual void drag(PointerEventData&) {}

    static void describe(Describe<Selectable>& d);
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    void press();                                      // a click: onClick when interactable

    void click(PointerEventData&) override { press(); }
    static void describe(Describe<Button>& d);
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float value() const { return value_; }
    void setValue(float v);                            // clamped (and whole when wholeNumbers); onValueChanged if it changed
    void setValueWithoutNotify(float v);
    float normalizedValue() const;                     // 0 at minValue, 1 at maxValue
    void setNormalizedValue(float t);

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    UiEvent<float> onValueChanged;

    void pointerDown(PointerEventData& e) override { follow(e); }
    bool takesDrag() const override { return true; }
    void drag(PointerEventData& e) override { follow(e); }
    static void describe(Describe<Slider>& d);
    void onCreated() override;

private:
    float fit(float v) const;
    void follow(const PointerEventData& e);            // the value under the pointer
    float value_ = 0;
};

}  // namespace lintas
