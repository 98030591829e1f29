/*
 * Draws the interface into an ImGui draw list and bakes the fonts it needs. paint() takes the
 * canvases from the bottom one up, and a Walk goes down each object tree, drawing an object's
 * graphics, then its slider or colour picker, then its children over them. Shapes are laid out as
 * points in a unit square, which Frame turns into draw-list pixels and polygon() writes as
 * triangles. addFonts() must have filled both faces before text can be drawn.
 */
#include "platform/ui/ui_painter.h"

// The draw list's shared data: its white pixel and the text helpers.
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace lintas {
namespace {

// ------------------------------------------------------------------------------------------------
// Fonts

// Latin, dashes, quotes and the ellipsis, arrows (←↑→↓), infinity, shapes (■▲▶▼◀●) and the
// warning sign.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2199, 0x221E, 0x221E,
                                0x25A0, 0x25CF, 0x26A0, 0x26A0, 0};

// The caller makes sure that at + bytes stays inside d. Four bytes at most fit the result: 00 01
// 00 00 reads as 0x00010000.
std::uint32_t bigEndian(const std::vector<unsigned char>& d, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | d[at + i];
    return v;
}

// Why the bytes are no TrueType font the atlas can read: "" when they look like one, every table
// the glyph baker reads present and inside the file.
std::string fontFault(const std::vector<unsigned char>& d) {
    // The file header takes 12 bytes, and each entry of the table list after it 16.
    if (d.size() < 12) return "too short";
    std::uint32_t version = bigEndian(d, 0, 4);
    if (version != 0x00010000 && version != 0x74727565) return "not a TrueType font";
    std::size_t tables = bigEndian(d, 4, 2);
    if (12 + 16 * tables > d.size()) return "its table list is cut off";
    int needed = 0;
    for (std::size_t i = 0; i < tables; ++i) {
        std::size_t at = 12 + 16 * i;
        std::string tag(d.begin() + at, d.begin() + at + 4);
        // Summed in 64 bits, so an offset of 0xFFFFFFF0 with a length of 0x20 stays a large number
        // and fails the test instead of wrapping round to 0x10.
        std::uint64_t offset = bigEndian(d, at + 8, 4), length = bigEndian(d, at + 12, 4);
        if (offset + length > d.size()) return "table " + tag + " lies outside the file";
        for (const char* t : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
            if (tag == t) ++needed;
    }
    if (needed < 7) return "tables are missing";
    return "";
}

// The faces baked from one file, or nullptrs (said in the log) when the file cannot serve.
std::array<ImFont*, UiPainter::kFontSizes.size()> addFace(ImFontAtlas& atlas, const std::string& path) {
    // Starts as all nullptr, which is what both early returns hand back. addFonts() relies on a
    // face being filled whole or not at all.
    std::array<ImFont*, UiPainter::kFontSizes.size()> faces{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::warning("Interface font " + path + " is missing; the built-in font stands in");
        return faces;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::string fault = fontFault(bytes); !fault.empty()) {
        log::warning("Interface font " + path + " is damaged (" + fault + "); the built-in font stands in");
        return faces;
    }
    // Each size is a font of its own in the atlas and needs its own buffer, taken with IM_ALLOC
    // because the atlas releases it with ImGui's allocator.
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // The atlas frees each copy it is given.
        void* copy = IM_ALLOC(bytes.size());
        std::copy(bytes.begin(), bytes.end(), static_cast<unsigned char*>(copy));
        ImFontConfig config;
        config.OversampleH = 2;
        // The atlas keeps the pointer to the glyph ranges and reads it when it builds, so the
        // table has to outlive this call.
        faces[i] = atlas.AddFontFromMemoryTTF(copy, static_cast<int>(bytes.size()), UiPainter::kFontSizes[i], &config,
                                              kGlyphRanges);
    }
    return faces;
}

// ------------------------------------------------------------------------------------------------
// Geometry: a graphic's rectangle on the draw list's screen, and shapes inside it given in its own
// normalised points (0,0 the bottom left corner, 1,1 the top right).

ImU32 packed(Color c) {
    // Rounds to the nearest step, so 0.5 becomes 128; values outside 0..1 are clamped first, or
    // they would spill into the neighbouring channels.
    auto byte = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c.r) << IM_COL32_R_SHIFT | byte(c.g) << IM_COL32_G_SHIFT | byte(c.b) << IM_COL32_B_SHIFT |
           byte(c.a) << IM_COL32_A_SHIFT;
}

// Judged after rounding: an alpha of 0.001 packs to 0 and counts as unseen. The shift leaves alpha
// alone because it is the top byte.
bool shows(Color c) { return packed(c) >> IM_COL32_A_SHIFT != 0; }

// Keeping the sides as vectors carries a turned or scaled rectangle along. With origin (100, 500),
// right (200, 0) and up (0, -50), the point (0.5, 0.5) lands on (200, 475).
struct Frame {
    ImVec2 origin, right, up;  // the bottom left corner and the two sides, in draw-list pixels
    ImVec2 at(Vec2 n) const { return {origin.x + n.x * right.x + n.y * up.x, origin.y + n.x * right.y + n.y * up.y}; }
    float width() const { return std::hypot(right.x, right.y); }
    float height() const { return std::hypot(up.x, up.y); }
};

Frame frameOf(const RectTransform& r, float screenHeight) {
    std::array<Vec2, 4> c = r.corners();  // bottom left, top left, top right, bottom right
    // Layout counts y up from the bottom and the draw list down from the top. Three corners are
    // enough, as the sides stay parallel under any turn and scale.
    auto flip = [&](Vec2 p) { return ImVec2(p.x, screenHeight - p.y); };
    ImVec2 bl = flip(c[0]), tl = flip(c[1]), br = flip(c[3]);
    return {bl, {br.x - bl.x, br.y - bl.y}, {tl.x - bl.x, tl.y - bl.y}};
}

// What fills a shape: a colour, and a texture shown over the unit square through uv.
struct Fill {
    ImU32 color;
    ImTextureID texture = nullptr;
    Vec4 uvRect{0, 0, 1, 1};  // the part of the texture over the unit square, from its bottom left
    Vec2 lo{0, 0}, hi{1, 1};  // where the unit square sits in the rectangle (a sprite fitted to it)
};

// A polygon that is star-shaped around its first point, drawn as a fan from it.
void polygon(ImDrawList& list, const Frame& f, const std::vector<Vec2>& points, const Fill& fill) {
    // Also how an empty fill draws nothing: shownPart() returns no points for it.
    if (points.size() < 3) return;
    if (fill.texture) list.PushTextureID(fill.texture);
    // Without a texture the list's current one stays bound, and this point in it is white, so the
    // shape takes the plain vertex colour.
    ImVec2 white = list._Data->TexUvWhitePixel;
    int n = static_cast<int>(points.size());
    // The counts must match what is written below exactly: five points make three triangles, so
    // nine indices.
    list.PrimReserve((n - 2) * 3, n);
    // Read after PrimReserve, which can restart the numbering when 16-bit indices run out, and
    // before PrimWriteVtx, which advances it.
    auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (Vec2 p : points) {
        // The texture follows p in the unit square, while lo and hi only move the position. A
        // partly filled image is therefore cut off, not squeezed.
        ImVec2 uv = fill.texture ? ImVec2(fill.uvRect.x + p.x * fill.uvRect.z, fill.uvRect.y + p.y * fill.uvRect.w) : white;
        list.PrimWriteVtx(f.at(fill.lo + p * (fill.hi - fill.lo)), uv, fill.color);
    }
    // Four points give the triangles 0,1,2 and 0,2,3.
    for (int i = 1; i + 1 < n; ++i) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    if (fill.texture) list.PopTextureID();
}

// The corners go round the edge in turn, as the fan in polygon() needs; another order would make
// its triangles cross.
std::vector<Vec2> box(Vec2 lo, Vec2 hi) { return {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}}; }

// Where a ray from c inside the unit square leaves it.
Vec2 exit(Vec2 c, float degrees) {
    Vec2 d(std::cos(degrees * math::kDegToRad), std::sin(degrees * math::kDegToRad));
    float t = FLT_MAX;
    // The nearest side in the ray's direction ends it: from (0.5, 0.5) at 0 degrees t is 0.5,
    // giving (1, 0.5). The tolerance matters at right angles, where the cosine of 90 degrees comes
    // out as a tiny negative number: from (0, 0) that would give t = 0 and leave the point on the
    // centre.
    for (int k = 0; k < 2; ++k) {
        if (d[k] > 1e-6f) t = std::min(t, (1 - c[k]) / d[k]);
        if (d[k] < -1e-6f) t = std::min(t, -c[k] / d[k]);
    }
    return c + d * t;
}

// The part of the unit square swept from `start` degrees by `sweep` (negative: clockwise) round c.
std::vector<Vec2> wedge(Vec2 c, float start, float sweep) {
    float amount = std::abs(sweep), turn = sweep < 0 ? -1.0f : 1.0f;
    // Rim points are kept with their angle along the sweep, whichever way it turns. Centre (0, 0),
    // start 90 and sweep -67.5 give (0, 1) at 0 and about (1, 0.41) at 67.5; the corner (1, 1)
    // joins at 45.
    std::vector<std::pair<float, Vec2>> rim{{0.0f, exit(c, start)}, {amount, exit(c, start + sweep)}};
    for (Vec2 corner : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) {
        Vec2 to = corner - c;
        // A corner that is the centre itself has no bearing.
        if (glm::length(to) < 1e-6f) continue;
        // fmod keeps the sign of its input, so 720 is added to lift the angles shownPart() can
        // produce to zero or more.
        float along = std::fmod(turn * (std::atan2(to.y, to.x) * math::kRadToDeg - start) + 720.0f, 360.0f);
        if (along > 0 && along < amount) rim.push_back({along, corner});
    }
    // Corners were added in a fixed order; the fan needs them in the order the sweep meets them.
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vec2> points{c};
    for (const auto& r : rim) points.push_back(r.second);
    return points;
}

// The second remainder handles negative origins: with a count of 4, -1 becomes 3 and 5 becomes 1.
int wrapped(int origin, int count) { return ((origin % count) + count) % count; }

// The part of an image that shows: the whole square, or the filled part of a Filled one.
std::vector<Vec2> shownPart(const Image& image) {
    // Tiled also takes this path, so its sprite is drawn once over the whole square.
    if (image.type != ImageType::Filled) return box({0, 0}, {1, 1});
    float f = image.fillAmount();
    if (f <= 0) return {};
    int origin = image.fillOrigin;
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            // Origin 0 fills from the left and 1 from the right: at 0.25 the latter shows x from
            // 0.75 to 1.
            return wrapped(origin, 2) == 0 ? box({0, 0}, {f, 1}) : box({1 - f, 0}, {1, 1});
        case FillMethod::Vertical:
            return wrapped(origin, 2) == 0 ? box({0, 0}, {1, f}) : box({0, 1 - f}, {1, 1});
        default: break;
    }
    // Each origin's centre and the range of bearings (degrees, anticlockwise from the right) it
    // sweeps; clockwise fills run from the top of the range down.
    struct Sweep {
        Vec2 centre;
        float from, to;
    };
    // The corners in order: bottom left, top left, top right, bottom right.
    static constexpr Sweep quarter[4] = {{{0, 0}, 0, 90}, {{0, 1}, -90, 0}, {{1, 1}, 180, 270}, {{1, 0}, 90, 180}};
    // The middles of the sides in order: bottom, left, top, right.
    static constexpr Sweep half[4] = {{{0.5f, 0}, 0, 180}, {{0, 0.5f}, -90, 90}, {{0.5f, 1}, 180, 360}, {{1, 0.5f}, 90, 270}};
    static constexpr float round[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    Sweep s{};
    int o = wrapped(origin, 4);
    switch (image.fillMethod) {
        case FillMethod::Radial90: s = quarter[o]; break;
        case FillMethod::Radial180: s = half[o]; break;
        // Only Radial360 gets here, since the straight fills have already returned.
        default: s = {{0.5f, 0.5f}, round[o], round[o] + 360}; break;
    }
    float range = s.to - s.from;
    // A quarter of a clockwise Radial360 from the bottom starts at 270 degrees and sweeps -90,
    // ending at 180: from the bottom round to the left.
    return image.fillClockwise ? wedge(s.centre, s.to, -f * range) : wedge(s.centre, s.from, f * range);
}

// ------------------------------------------------------------------------------------------------
// Controls: how a control's own graphic looks in its state.

enum class ControlState { None, Normal, Highlighted, Pressed, Disabled };

// Highlighting moves each channel 15% of the way to white, so 0.4 becomes 0.49 and white stays
// white. Pressing darkens; only Disabled touches alpha, halving it.
Color tinted(Color c, ControlState state) {
    switch (state) {
        case ControlState::Highlighted: return {c.r + (1 - c.r) * 0.15f, c.g + (1 - c.g) * 0.15f, c.b + (1 - c.b) * 0.15f, c.a};
        case ControlState::Pressed: return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
        case ControlState::Disabled: return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
        default: return c;
    }
}

// Slider has no colour fields, so its bar and knob take these.
constexpr Color kSliderFill{0.25f, 0.65f, 1, 1};
constexpr Color kKnob{1, 1, 1, 1};
constexpr Color kKnobEdge{0, 0, 0, 0.6f};

// ------------------------------------------------------------------------------------------------
// The walk

struct Walk {
    const UiPainter& painter;
    ImDrawList& list;
    float screenHeight;
    float scale = 1;  // pixels per canvas unit of the canvas being drawn
    const UiSystem& ui;
    // Compared by address with each object visited, and never followed.
    const SceneObject* hovered;

    ControlState stateOf(const SceneObject& o) const {
        const Selectable* s = o.getComponent<Selectable>();
        const EventTrigger* t = o.getComponent<EventTrigger>();
        bool control = (s && s->isActiveAndEnabled()) || (t && t->isActiveAndEnabled());
        if (!control) return ControlState::None;
        // The order of the tests sets which state wins: Disabled over Pressed over Highlighted. An
        // object with just an EventTrigger is never Disabled.
        if (s && s->isActiveAndEnabled() && !s->isInteractable()) return ControlState::Disabled;
        if (ui.isPressed(o)) return ControlState::Pressed;
        if (&o == hovered) return ControlState::Highlighted;
        return ControlState::Normal;
    }

    ImTextureID textureOf(const TexturePtr& t) const {
        // A null result still draws: polygon() then fills the shape with its plain colour.
        return t && painter.textureId ? painter.textureId(t.get()) : nullptr;
    }

    void object(const SceneObject& o) {
        // Returning here leaves out the children as well, and so does a disabled canvas on the
        // next line.
        if (!o.activeInHierarchy()) return;
        if (const Canvas* c = o.getComponent<Canvas>(); c && !c->enabled()) return;
        ControlState state = stateOf(o);
        // Later drawing covers earlier: the graphics lie under the slider or picker, and the
        // children over them all, later siblings on top.
        for (const Graphic* g : o.getComponents<Graphic>())
            if (g->enabled()) graphic(*g, state);
        if (const Slider* s = o.getComponent<Slider>(); s && s->enabled()) slider(*s, state);
        if (const ColorPicker* p = o.getComponent<ColorPicker>(); p && p->enabled()) picker(*p);
        for (const auto& child : o.children()) object(*child);
    }

    void graphic(const Graphic& g, ControlState state) {
        const RectTransform* r = g.rectTransform();
        if (!r) return;
        Color c = tinted(g.color, state);
        // Applied after the tint, so a disabled control's halved alpha is multiplied by its
        // groups' alpha too.
        c.a *= CanvasGroup::alphaAt(g.object());
        if (!shows(c)) return;
        Frame f = frameOf(*r, screenHeight);
        if (const auto* text = dynamic_cast<const Text*>(&g)) {
            drawText(*text, *r, packed(c));
            return;
        }
        Fill fill{packed(c)};
        if (const auto* image = dynamic_cast<const Image*>(&g)) {
            fill.texture = textureOf(image->sprite);
            // The fitting shows only in the polygon branch, as sliced() gives each piece its own
            // lo and hi.
            if (image->sprite && image->preserveAspect) fit(fill, f, *image->sprite);
            // Without a sprite there is nothing to slice, so a Sliced image falls through to the
            // whole square in its colour.
            if (image->sprite && image->type == ImageType::Sliced) sliced(f, fill, *image);
            else polygon(list, f, shownPart(*image), fill);
        } else if (const auto* raw = dynamic_cast<const RawImage*>(&g)) {
            fill.texture = textureOf(raw->texture);
            fill.uvRect = raw->uvRect;
            polygon(list, f, box({0, 0}, {1, 1}), fill);
        }
    }

    // Shrinks the square the sprite fills to the sprite's own shape, centred.
    static void fit(Fill& fill, const Frame& f, const Texture& sprite) {
        if (sprite.width() <= 0 || sprite.height() <= 0 || f.width() <= 0 || f.height() <= 0) return;
        float picture = static_cast<float>(sprite.width()) / sprite.height(), rect = f.width() / f.height();
        // The longer side fills the rectangle and the other shrinks: a 200 by 100 sprite in a
        // square one gets a span of (1, 0.5), from y 0.25 to 0.75.
        Vec2 span = picture > rect ? Vec2(1, rect / picture) : Vec2(picture / rect, 1);
        fill.lo = (Vec2(1) - span) * 0.5f;
        fill.hi = fill.lo + span;
    }

    // Nine pieces: the corners keep their size, the edges stretch along, the middle both ways. A
    // rectangle smaller than two borders shrinks them alike.
    void sliced(const Frame& f, const Fill& fill, const Image& image) const {
        const Texture& t = *image.sprite;
        float w = f.width(), h = f.height();
        if (w <= 0 || h <= 0 || t.width() <= 0 || t.height() <= 0) return;
        // A border wider than the sprite is cut to its size, which keeps the texture shares below
        // within 0..1.
        Vec4 b = glm::clamp(image.sliceBorder, Vec4(0), Vec4(t.width(), t.height(), t.width(), t.height()));
        // Borders of 20 and 20 at scale 2 need 80 pixels; in a width of 60 the factor is 0.75,
        // each takes 30 and the middle vanishes. The small floor avoids dividing by zero when
        // there is no border.
        float across = std::min(1.0f, w / std::max((b.x + b.z) * scale, 1e-6f));
        float up = std::min(1.0f, h / std::max((b.y + b.w) * scale, 1e-6f));
        float x[4] = {0, b.x * scale * across / w, 1 - b.z * scale * across / w, 1};
        float y[4] = {0, b.y * scale * up / h, 1 - b.w * scale * up / h, 1};
        // Shares of the sprite, taken from the unshrunk border, so a squeezed corner still shows
        // all of its picture.
        float u[4] = {0, b.x / t.width(), 1 - b.z / t.width(), 1};
        float v[4] = {0, b.y / t.height(), 1 - b.w / t.height(), 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Pieces without area are skipped, such as the edges of a border of 0.
                if (x[i + 1] <= x[i] || y[j + 1] <= y[j]) continue;
                Fill piece = fill;
                piece.lo = {x[i], y[j]};
                piece.hi = {x[i + 1], y[j + 1]};
                // The last two are a width and a height, not the far corner, as polygon()
                // multiplies by them.
                piece.uvRect = {u[i], v[j], u[i + 1] - u[i], v[j + 1] - v[j]};
                polygon(list, f, box({0, 0}, {1, 1}), piece);
            }
    }

    void drawText(const Text& t, const RectTransform& r, ImU32 color) {
        std::string s = t.plainText();
        if (s.empty()) return;
        float pixels = t.fontSize * scale;
        bool bold = t.fontStyle == FontStyle::Bold || t.fontStyle == FontStyle::BoldItalic;
        ImFont* font = painter.font(bold, pixels);
        // font is read just below for its baked size, so both tests must come first.
        if (!font || pixels <= 0) return;
        // Text is laid out in the upright box around the corners, so it stays level when its
        // rectangle is turned.
        ScreenRect box = r.screenRect();
        float left = box.min.x, right = box.max.x, top = screenHeight - box.max.y, bottom = screenHeight - box.min.y;
        // The wrapping call takes a factor on the baked size, while measuring and drawing take the
        // size in pixels.
        float width = right - left, fontScale = pixels / font->FontSize;

        // Lines as they wrap in the rectangle's width.
        std::vector<std::pair<const char*, const char*>> lines;
        const char* end = s.data() + s.size();
        // The test includes end so that a closing line break counts: "a\n" makes two lines, the
        // second empty. The inner loop runs at least once for the same reason.
        for (const char* para = s.data(); para <= end;) {
            const char* stop = std::find(para, end, '\n');
            const char* p = para;
            do {
                const char* cut = width > 0 ? font->CalcWordWrapPositionA(fontScale, p, stop, width) : stop;
                // When not even one character fits, the wrap makes no headway. Taking one whole
                // UTF-8 character keeps the loop moving and never splits its bytes.
                if (cut <= p && p < stop) {
                    unsigned int ch;
                    cut = p + std::max(1, ImTextCharFromUtf8(&ch, p, stop));
                }
                // Trailing spaces are left out of the line, or they would push centred and
                // right-aligned text to the left.
                const char* shown = cut;
                while (shown > p && shown[-1] == ' ') --shown;
                lines.push_back({p, shown});
                // Goes on from the cut, not from the trimmed end, then passes over the spaces at
                // the break so the next line starts with a word.
                p = cut;
                while (p < stop && *p == ' ') ++p;
            } while (p < stop);
            para = stop + 1;
        }

        // Relies on TextAnchor being numbered row by row from the upper left: 4 gives column 1 and
        // row 1, the very middle.
        int a = static_cast<int>(t.alignment);
        int column = a % 3, row = a / 3;  // left, centre, right; upper, middle, lower
        float height = pixels * static_cast<float>(lines.size());
        // Nothing is clipped: text too tall for its box runs past the bottom when upper, past the
        // top when lower and past both when centred.
        float y = row == 0 ? top : row == 1 ? (top + bottom - height) / 2 : bottom - height;
        for (const auto& [b, e] : lines) {
            float w = font->CalcTextSizeA(pixels, FLT_MAX, 0, b, e).x;
            float x = column == 0 ? left : column == 1 ? (left + right - w) / 2 : right - w;
            // Whole pixels keep the glyphs sharp. An empty line draws nothing but still moves y
            // down.
            if (b != e) list.AddText(font, pixels, ImVec2(std::round(x), std::round(y)), color, b, e);
            y += pixels;
        }
    }

    void slider(const Slider& s, ControlState state) {
        const RectTransform* r = s.object().getComponent<RectTransform>();
        if (!r) return;
        float alpha = CanvasGroup::alphaAt(s.object());
        Frame f = frameOf(*r, screenHeight);
        float t = s.normalizedValue();
        // True for the two vertical directions, where the bar's thickness runs across the
        // rectangle.
        bool across = s.direction == SliderDirection::BottomToTop || s.direction == SliderDirection::TopToBottom;
        bool back = s.direction == SliderDirection::RightToLeft || s.direction == SliderDirection::TopToBottom;
        // A value of 0.25 fills 0 to 0.25, or 0.75 to 1 when the direction runs back.
        float from = back ? 1 - t : 0, to = back ? 1 : t;
        Vec2 lo = across ? Vec2(0.3f, from) : Vec2(from, 0.3f), hi = across ? Vec2(0.7f, to) : Vec2(to, 0.7f);
        // Hovering and pressing change only the knob; the bar reacts to Disabled alone.
        Color fillColor = tinted(kSliderFill, state == ControlState::Disabled ? state : ControlState::Normal);
        fillColor.a *= alpha;
        if (shows(fillColor) && t > 0) polygon(list, f, box(lo, hi), Fill{packed(fillColor)});

        float at = back ? 1 - t : t;
        // The knob is centred on the value itself, so at either end half of it hangs over the
        // rectangle's edge.
        ImVec2 centre = f.at(across ? Vec2(0.5f, at) : Vec2(at, 0.5f));
        float radius = 0.5f * (across ? f.width() : f.height());
        Color knob = tinted(kKnob, state), edge = kKnobEdge;
        knob.a *= alpha;
        edge.a *= alpha;
        if (shows(knob)) list.AddCircleFilled(centre, radius, packed(knob));
        // A segment count of 0 lets ImGui choose one to suit the radius.
        if (shows(edge)) list.AddCircle(centre, radius, packed(edge), 0, std::max(1.0f, scale));
    }

    void picker(const ColorPicker& p) {
        const RectTransform* r = p.object().getComponent<RectTransform>();
        if (!r) return;
        float alpha = CanvasGroup::alphaAt(p.object());
        Frame f = frameOf(*r, screenHeight);
        Color hue = hsvToColor(p.hue(), 1, 1), black{0, 0, 0, 1}, white{1, 1, 1, 1};
        hue.a = black.a = white.a = alpha;
        // All four corners share one alpha, so testing one colour is enough.
        if (!shows(hue)) return;
        // Saturation grows to the right and brightness upwards: the square's corners are black,
        // white and the pure hue, and the colours between them blend exactly so.
        ImVec2 uv = list._Data->TexUvWhitePixel;
        // Written by hand because each corner has its own colour, while polygon() gives a shape
        // just one. Four vertices and six indices must follow, matching this reservation.
        list.PrimReserve(6, 4);
        auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
        list.PrimWriteVtx(f.at({0, 0}), uv, packed(black));
        list.PrimWriteVtx(f.at({0, 1}), uv, packed(white));
        list.PrimWriteVtx(f.at({1, 1}), uv, packed(hue));
        list.PrimWriteVtx(f.at({1, 0}), uv, packed(black));
        for (int i : {0, 1, 2, 0, 2, 3}) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));

        ImVec2 mark = f.at({p.saturation(), p.brightness()});
        float radius = 6 * scale;
        // The dark ring goes first and a little wider, so its rim still shows round the white one
        // and the mark stands out on light and dark colours.
        list.AddCircle(mark, radius + scale, packed({0, 0, 0, alpha}), 0, scale);
        list.AddCircle(mark, radius, packed({1, 1, 1, alpha}), 0, 2 * scale);
    }
};

}  // namespace

void UiPainter::addFonts(ImFontAtlas& atlas) {
    regular_.sizes = addFace(atlas, fontFolder + "/DejaVuSans.ttf");
    bold_.sizes = addFace(atlas, fontFolder + "/DejaVuSans-Bold.ttf");
    // One size stands for the whole face, since addFace() fills all or none. Building now shows
    // whether the fonts can be baked while there is still a way back.
    if ((regular_.sizes[0] || bold_.sizes[0]) && !atlas.Build()) {
        log::warning("The interface fonts in " + fontFolder + " could not be baked; the built-in font stands in");
        // Clear destroys the fonts in the atlas, so the pointers to them must be dropped as well.
        atlas.Clear();
        regular_ = bold_ = Face{};
    }
    ImFont* builtIn = nullptr;
    for (Face* face : {&regular_, &bold_}) {
        if (face->sizes[0]) continue;
        // Added once at most and shared by both faces and all their sizes. A face that loaded
        // keeps its own fonts.
        if (!builtIn) builtIn = atlas.AddFontDefault();
        face->sizes.fill(builtIn);
    }
    // Adding a font after a build leaves the atlas out of date, so it is built again.
    if (builtIn) atlas.Build();
}

bool UiPainter::bakesGlyph(char32_t c) {
    // The table holds first and last pairs up to a closing 0: U+2192 falls within 0x2190 to
    // 0x2199. This tells which characters are asked for, not whether a font file has them.
    for (const ImWchar* r = kGlyphRanges; r[0]; r += 2)
        if (c >= r[0] && c <= r[1]) return true;
    return false;
}

ImFont* UiPainter::font(bool bold, float pixels) const {
    // The search below needs kFontSizes in rising order. A baked size of 32, for one, would serve
    // up to 40 pixels.
    const Face& face = bold ? bold_ : regular_;
    // The smallest baked size that needs no more than a little enlarging.
    for (std::size_t i = 0; i < kFontSizes.size(); ++i)
        if (kFontSizes[i] * 1.25f >= pixels) return face.sizes[i];
    // Larger than all of them allow: the biggest is enlarged as far as needed.
    return face.sizes.back();
}

void UiPainter::paint(ImDrawList& list, Vec2 screenSize) const {
    const UiSystem* ui = Engine::current().findSystem<UiSystem>();
    if (!ui) return;
    Walk walk{*this, list, screenSize.y, 1, *ui, ui->hoveredControl()};
    std::vector<Canvas*> canvases = ui->canvases();  // top first
    // Run backwards, because what enters the draw list later covers what came before.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        // Set before the walk, which sizes text, slice borders and outlines by it.
        walk.scale = (*c)->scaleFactor();
        walk.object((*c)->object());
    }
}

}  // namespace lintas
