/*
 * Holds the rules by which buttons and sliders answer. A pointer press or drag on a slider goes
 * through follow(), which turns the position into a share of the range, then through
 * setNormalizedValue() and setValue(), where the value is fitted and a change announced. Every
 * store to value_ here passes through fit().
 */
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace lintas {

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::interactableAt(object());
}

void Button::press() {
    if (isInteractable()) onClick.invoke();
}

float Slider::fit(float v) const {
    // The ends may be given either way round; std::clamp needs them in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    float fitted = fit(v);
    // Compared after fitting, so drags within one whole step stay silent. The value is stored
    // before the event, so a listener that sets the same value again ends here instead of looping.
    if (fitted == value_) return;
    value_ = fitted;
    onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = fit(v); }

float Slider::normalizedValue() const {
    // Reversed ends work too: from 5 to -5, a value of 0 gives -5 / -10 = 0.5.
    return maxValue == minValue ? 0.0f : std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::follow(const PointerEventData& e) {
    if (!isInteractable()) return;
    const RectTransform* r = object().getComponent<RectTransform>();
    if (!r) return;
    // May lie outside 0..1 when a drag leaves the rectangle; setNormalizedValue() clamps it.
    // RightToLeft at 0.25 across a 0..10 slider gives 0.75, so 7.5.
    Vec2 n = r->normalizedPoint(e.position);
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight: t = n.x; break;
        case SliderDirection::RightToLeft: t = 1 - n.x; break;
        case SliderDirection::BottomToTop: t = n.y; break;
        case SliderDirection::TopToBottom: t = 1 - n.y; break;
    }
    setNormalizedValue(t);
}

// The described field writes value_ directly, past the setter, so it is fitted here, without an
// event.
void Slider::onCreated() { value_ = fit(value_); }

void Selectable::describe(Describe<Selectable>& d) { d.field("interactable", &Selectable::interactable); }

void Button::describe(Describe<Button>& d) {
    d.inherits<Selectable>().field("onClick", &Button::onClick);
    d.op("Press", &Button::press);
}

void Slider::describe(Describe<Slider>& d) {
    d.inherits<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction)
        .field("onValueChanged", &Slider::onValueChanged);
    d.op("SetValue", &Slider::setValue);
}

}  // namespace lintas
