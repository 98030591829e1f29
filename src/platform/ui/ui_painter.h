#pragma once
// Draws the on-screen interface through a Dear ImGui draw list, once a frame after the engine's
// frame: every shown root canvas, lowest sorting order first, and inside each the graphics of every
// active object in hierarchy order (an object's own before its children's), each at its
// RectTransform's corners, so turned pictures (the steering wheel) turn with their object.
//
//   Image      its colour times the opacity groups above it; its sprite when the window gives one
//              (Tiled is drawn like Simple); preserveAspect fits the sprite; Sliced keeps the
//              sprite's sliceBorder unstretched; Filled shows fillAmount of it, horizontally,
//              vertically or radially from fillOrigin
//   RawImage   its texture's uvRect (0,0 the bottom left of the texture)
//   Text       its plain text in the DejaVu fonts, wrapped to its rectangle, placed by alignment
//   Button, Slider, ColorPicker, EventTrigger
//              a control's own graphic is darker while a pointer holds it, lighter under the mouse,
//              greyed and half transparent while it is not interactable; a slider adds its fill
//              and knob, a colour picker its square of the hue's colours and the picked point
//
// Screen points from the RectTransforms (pixels from the bottom left) are turned into the draw
// list's (from the top left) with the screen size the painter is given, which is the size the input
// system lays the interface out for.

#include <array>
#include <functional>
#include <string>

#include <imgui.h>

#include "platform/render/texture.h"
#include "platform/scene/math.h"

namespace lintas {

class UiPainter {
public:
    // Once, before the atlas is built: regular and bold faces at a few sizes. A font file that is
    // missing or damaged is said once in the log and ImGui's own font stands in for it.
    void addFonts(ImFontAtlas& atlas);
    // Each frame: the current engine's interface on a screen of this many pixels.
    void paint(ImDrawList& list, Vec2 screenSize) const;

    // The window's picture of a texture, sampled as GL does: v = 0 is the picture's bottom row, as
    // for the meshes. Empty, or answering 0: graphics draw their colour only.
    std::function<ImTextureID(const Texture*)> textureId;
    std::string fontFolder = "/usr/share/fonts/truetype/dejavu";  // where the DejaVu faces are

    static constexpr std::array<float, 3> kFontSizes{16, 32, 64};  // pixel sizes each face is baked at
    ImFont* font(bool bold, float pixels) const;  // the baked face that draws text this tall best
    static bool bakesGlyph(char32_t c);  // whether the faces are baked with this character

private:
    struct Face {
        std::array<ImFont*, kFontSizes.size()> sizes{};
    };
    Face regular_, bold_;
};

}  // namespace lintas
