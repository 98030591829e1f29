/*
 * Colours one or two graphics from a table and remembers the index applied, which toggling and
 * re-enabling start from. onCreated fills in missing graphics first, since setColor does nothing
 * without one.
 */
#include "driving/color_img.h"

namespace lintas {

void ColorImg::onCreated() {
    if (!image) image = object().getComponent<Image>();
    if (!image && !rawImage) rawImage = object().getComponent<RawImage>();
    // The plain image takes precedence when both graphics are set; an empty table has no entry 0
    // to fill.
    if (updateIndexZero && !colors.empty()) {
        if (image) colors[0] = image->color;
        else if (rawImage) colors[0] = rawImage->color;
    }
}

void ColorImg::onEnabled() {
    if (updateOnEnable) setColor(indexColor);
}

void ColorImg::setColor(int index) {
    // An index outside the table is ignored, leaving both the colour and the remembered index
    // unchanged.
    if (!isActive || index < 0 || index >= static_cast<int>(colors.size())) return;
    if (image) {
        image->color = colors[index];
        indexColor = index;
    }
    if (rawImage) {
        rawImage->color = colors[index];
        indexColor = index;
    }
}

void ColorImg::toogleColor() {
    // From index 3 the next toggle gives 0, then 1.
    if (colors.size() >= 2) setColor(indexColor == 0 ? 1 : 0);
}

void ColorImg::describe(Describe<ColorImg>& d) {
    d.field("isActive", &ColorImg::isActive)
        .field("image", &ColorImg::image)
        .field("rawImage", &ColorImg::rawImage)
        .field("updateOnEnable", &ColorImg::updateOnEnable)
        .field("updateIndexZero", &ColorImg::updateIndexZero)
        .field("indexColor", &ColorImg::indexColor)
        .field("colors", &ColorImg::colors)
        .op("setColor", &ColorImg::setColor)
        .op("toogleColor", &ColorImg::toogleColor);
}

}  // namespace lintas
