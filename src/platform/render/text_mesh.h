#pragma once
// A text label standing in the world (city names over the road). With rich text on, the tags
// <b>, <i>, <color=...>, <size=...> and <material=...> (and their closing forms) style the text and
// are not shown; any other '<' is shown as it is.

#include <string>

#include "platform/render/renderer.h"

namespace lintas {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };

class TextMesh : public Renderer {
public:
    std::string text;
    int fontSize = 0;              // 0: the font's own size
    float characterSize = 1;       // metres a line is tall at the font's own size
    float lineSpacing = 1;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    Color color{1, 1, 1, 1};
    bool richText = true;

    std::string plainText() const;  // the text as shown: tags taken out when richText
    Bounds localBounds() const override;

    static void describe(Describe<TextMesh>& d);
};

// The text without its style tags.
std::string stripRichText(const std::string& text);

}  // namespace lintas
