#pragma once
// Layout of the on-screen interface. A canvas is the screen (in its own units, see scaleFactor);
// each RectTransform places a rectangle inside its parent's: its anchors pick a part of the
// parent's rectangle (0,0 bottom left .. 1,1 top right), sizeDelta adds to that part's size, and
// anchoredPosition moves its pivot from the anchors' point. The object's Transform adds its local
// rotation about z (positive turns anticlockwise) and its local scale, about the pivot. Screen
// points are pixels from the bottom left, as input gives them.

#include <array>

#include "platform/scene/scene_object.h"

namespace lintas {

struct ScreenRect {
    Vec2 min{0, 0}, max{0, 0};
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    Vec2 size() const;                        // its rectangle's size in canvas units
    Vec2 position() const;                    // its pivot on the screen
    std::array<Vec2, 4> corners() const;      // on the screen: bottom left, top left, top right, bottom right
    ScreenRect screenRect() const;            // the screen box around the corners
    bool contains(Vec2 screenPoint) const;    // inside its (turned) rectangle
    // A screen point in its rectangle: 0,0 at the bottom left corner, 1,1 at the top right.
    Vec2 normalizedPoint(Vec2 screenPoint) const;

    static void describe(Describe<RectTransform>& d);

private:
    struct Frame {
        glm::mat3 toScreen{1};                // from its own axes (origin at the pivot) to the screen
        Vec2 min{0, 0}, max{0, 0};            // its rectangle in its own axes
    };
    friend class Canvas;
    Frame frame() const;
    static Frame frameOf(const SceneObject& o);
};

// The root of an interface: the screen, in units of 1 / scaleFactor pixels.
class Canvas : public Component {
public:
    int sortingOrder = 0;                     // higher is drawn over lower
    Vec2 referenceResolution{0, 0};           // the screen the layout was made for; 0: one unit a pixel
    float matchWidthOrHeight = 0;             // 0: scale with the width, 1: with the height

    float scaleFactor() const;
    Vec2 size() const;                        // the screen in canvas units
    bool isRoot() const;                      // no canvas above it

    static void describe(Describe<Canvas>& d);
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace lintas
