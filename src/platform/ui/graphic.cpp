/*
 * Answers questions about a graphic from its object's current state, keeping no copy, and lists
 * under scene names the fields and the one operation that Describe exposes for each kind of
 * graphic.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace lintas {

RectTransform* Graphic::rectTransform() const { return object().getComponent<RectTransform>(); }

// Worked out afresh on each call: a colour alpha of 0.8 under groups that come to 0.5 gives 0.4.
float Graphic::shownAlpha() const { return color.a * CanvasGroup::alphaAt(object()); }

// The stored text keeps its tags; only the returned copy loses them.
std::string Text::plainText() const { return richText ? stripRichText(text) : text; }

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Graphic::describe(Describe<Graphic>& d) {
    d.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void Text::describe(Describe<Text>& d) {
    d.inherits<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("richText", &Text::richText);
}

void Image::describe(Describe<Image>& d) {
    d.inherits<Graphic>()
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount_)
        .field("preserveAspect", &Image::preserveAspect)
        .field("sliceBorder", &Image::sliceBorder);
    // A call by name goes through the setter, so 1.5 is kept as 1.
    d.op("SetFillAmount", &Image::setFillAmount);
}

void RawImage::describe(Describe<RawImage>& d) {
    d.inherits<Graphic>().field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
}

}  // namespace lintas
