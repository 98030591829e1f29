#pragma once
// A colour picker: a hue, and a square of its colours in which the pointer picks saturation
// (left to right) and brightness (bottom to top). Each new colour is sent to onValueChanged.

#include "platform/ui/selectable.h"

namespace lintas {

class ColorPicker : public Selectable {
public:
    Color color() const { return color_; }
    void setColor(Color c);                  // onValueChanged if it changed
    float hue() const { return hue_; }       // 0..1 round the colour wheel
    void setHue(float h);                    // keeps saturation and brightness
    float saturation() const { return saturation_; }
    float brightness() const { return brightness_; }

    UiEvent<Color> onValueChanged;

    void pointerDown(PointerEventData& e) override { pick(e); }
    bool takesDrag() const override { return true; }
    void drag(PointerEventData& e) override { pick(e); }
    static void describe(Describe<ColorPicker>& d);
    void onCreated() override;              // hue, saturation and brightness of the scene's colour

private:
    void pick(const PointerEventData& e);
    void fromHsv();
    Color color_{1, 0, 0, 1};
    float hue_ = 0, saturation_ = 1, brightness_ = 1;
};

Color hsvToColor(float h, float s, float v);                        // alpha 1
void colorToHsv(Color c, float& h, float& s, float& v);

}  // namespace lintas
