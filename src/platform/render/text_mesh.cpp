#include "platform/render/text_mesh.h"

#include <algorithm>
#include <string_view>

namespace lintas {
namespace {

constexpr int kFontSize = 13;        // the font's own size
constexpr float kCharacterWidth = 0.5f;  // of a line's height, for the size of the label

// The length of a style tag at the start of s, or 0 when s does not start with one.
std::size_t tagLength(std::string_view s) {
    std::size_t close = s.find('>');
    if (s.empty() || s[0] != '<' || close == std::string_view::npos) return 0;
    std::string_view inner = s.substr(1, close - 1);
    bool closing = !inner.empty() && inner[0] == '/';
    if (closing) inner.remove_prefix(1);
    std::string_view name = inner.substr(0, inner.find('='));
    bool hasValue = name.size() < inner.size();
    static constexpr std::string_view plain[] = {"b", "i"};
    static constexpr std::string_view valued[] = {"color", "size", "material"};
    for (std::string_view p : plain)
        if (name == p && !hasValue) return close + 1;
    for (std::string_view v : valued)
        if (name == v && (closing ? !hasValue : hasValue && inner.size() > name.size() + 1)) return close + 1;
    return 0;
}

}  // namespace

std::string stripRichText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::string_view rest(text);
    while (!rest.empty()) {
        if (std::size_t n = tagLength(rest)) {
            rest.remove_prefix(n);
            continue;
        }
        out += rest.front();
        rest.remove_prefix(1);
    }
    return out;
}

std::string TextMesh::plainText() const { return richText ? stripRichText(text) : text; }

Bounds TextMesh::localBounds() const {
    std::string shown = plainText();
    std::size_t lines = 1, longest = 0, current = 0;
    for (char c : shown) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    float lineHeight = characterSize * static_cast<float>(fontSize > 0 ? fontSize : kFontSize) / kFontSize;
    Vec2 size(static_cast<float>(longest) * lineHeight * kCharacterWidth, static_cast<float>(lines) * lineHeight * lineSpacing);
    int a = static_cast<int>(anchor);
    // Where the label's box lies from its anchor point: left, centre or right; top, middle or bottom.
    Vec2 centre(static_cast<float>(1 - a % 3) * 0.5f * size.x, static_cast<float>(a / 3 - 1) * 0.5f * size.y);
    return {Vec3(centre, 0), Vec3(size * 0.5f, 0)};
}

void TextMesh::describe(Describe<TextMesh>& d) {
    d.inherits<Renderer>()
        .field("text", &TextMesh::text)
        .field("fontSize", &TextMesh::fontSize)
        .field("characterSize", &TextMesh::characterSize)
        .field("lineSpacing", &TextMesh::lineSpacing)
        .field("anchor", &TextMesh::anchor)
        .field("alignment", &TextMesh::alignment)
        .field("color", &TextMesh::color)
        .field("richText", &TextMesh::richText);
}

}  // namespace lintas
