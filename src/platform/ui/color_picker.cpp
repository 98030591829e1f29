/*
 * Converts between RGB and hue, saturation and brightness, and keeps a picker's colour in step
 * with those three. Pointer input and setHue() change them and go through fromHsv(); setColor()
 * works the other way. Both send the event only when the colour differs.
 */
#include "platform/ui/color_picker.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace lintas {

Color hsvToColor(float h, float s, float v) {
    h = h - std::floor(h);
    float x = h * 6;
    // A tiny negative hue can round to exactly 1 above, making x 6; the remainder brings it back
    // to sector 0, red.
    int sector = static_cast<int>(x) % 6;
    float f = x - std::floor(x);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

void colorToHsv(Color c, float& h, float& s, float& v) {
    float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    v = hi;
    s = hi > 0 ? d / hi : 0;
    // Greys leave here, before the divisions by d.
    if (d <= 0) {
        h = 0;
        return;
    }
    if (hi == c.r) h = std::fmod((c.g - c.b) / d, 6.0f);
    else if (hi == c.g) h = (c.b - c.r) / d + 2;
    else h = (c.r - c.g) / d + 4;
    h /= 6;
    // Magenta (1, 0, 1) gives -1, then -0.167, and ends as 0.833.
    if (h < 0) h += 1;
}

void ColorPicker::setColor(Color c) {
    float h, s, v;
    colorToHsv(c, h, s, v);
    // A grey has no hue of its own: keep the one the picker shows.
    if (s > 0) hue_ = h;
    saturation_ = s;
    brightness_ = v;
    if (c == color_) return;
    color_ = c;
    onValueChanged.invoke(color_);
}

void ColorPicker::setHue(float h) {
    hue_ = h - std::floor(h);
    fromHsv();
}

void ColorPicker::fromHsv() {
    Color c = hsvToColor(hue_, saturation_, brightness_);
    // hsvToColor() returns alpha 1, so the present alpha is put back.
    c.a = color_.a;
    if (c == color_) return;
    color_ = c;
    onValueChanged.invoke(color_);
}

void ColorPicker::pick(const PointerEventData& e) {
    if (!isInteractable()) return;
    const RectTransform* r = object().getComponent<RectTransform>();
    if (!r) return;
    Vec2 n = glm::clamp(r->normalizedPoint(e.position), Vec2(0), Vec2(1));
    saturation_ = n.x;
    brightness_ = n.y;
    fromHsv();
}

// describe() registers the colour but not the other three, so they are derived here.
void ColorPicker::onCreated() {
    float h;
    colorToHsv(color_, h, saturation_, brightness_);
    if (saturation_ > 0) hue_ = h;
}

void ColorPicker::describe(Describe<ColorPicker>& d) {
    d.inherits<Selectable>().field("color", &ColorPicker::color_).field("onValueChanged", &ColorPicker::onValueChanged);
    d.op("SetHue", &ColorPicker::setHue);
}

}  // namespace lintas
