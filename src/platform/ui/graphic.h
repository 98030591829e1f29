#pragma once
// What the interface shows: texts, images and raw pictures, each filling its object's
// RectTransform. A graphic that is a raycast target can be hit by a pointer (ui_system.h).

#include <string>

#include "platform/render/text_mesh.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace lintas {

class RectTransform;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;    // on its object, or nullptr
    float shownAlpha() const;                // its colour's alpha times the opacity groups above it

    static void describe(Describe<Graphic>& d);
};

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;

    std::string plainText() const;           // as shown: style tags taken out when richText

    static void describe(Describe<Text>& d);
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    TexturePtr sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;                      // the side or corner filling starts from
    bool fillClockwise = true;
    bool preserveAspect = false;
    Vec4 sliceBorder{0, 0, 0, 0};            // Sliced: the sprite's edges in its pixels (left, bottom, right, top), kept at that size in canvas units

    float fillAmount() const { return fillAmount_; }  // 0..1 of the picture shown when Filled
    void setFillAmount(float amount);                 // clamped to 0..1

    static void describe(Describe<Image>& d);

private:
    float fillAmount_ = 1;
};

class RawImage : public Graphic {
public:
    TexturePtr texture;
    Vec4 uvRect{0, 0, 1, 1};                 // x, y, width, height of the texture shown

    static void describe(Describe<RawImage>& d);
};

}  // namespace lintas
