#pragma once
// Interface pieces built in code for the interface tests: a canvas and boxes on it placed by their
// bottom left corner in screen pixels.

#include "platform/input/input.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace lintas::testing {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->system<InputSystem>().setScreenSize({1000, 500});
        canvas = object("Canvas");
        canvas->addComponent<Canvas>();
    }
    UiSystem& ui() { return engine->system<UiSystem>(); }
    // A box of `size` whose bottom left corner is at `corner`, with an image that can be hit.
    SceneObject* box(const std::string& name, Vec2 corner, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = object(name, parent ? parent : canvas);
        auto* r = o->addComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->anchoredPosition = corner;
        r->sizeDelta = size;
        o->addComponent<Image>();
        return o;
    }
    // Presses at a, moves through the points, releases at the last one.
    void gesture(std::initializer_list<Vec2> points, int id = 0) {
        auto it = points.begin();
        ui().pointerDown(id, *it);
        Vec2 last = *it;
        for (++it; it != points.end(); ++it) {
            ui().pointerMove(id, *it);
            last = *it;
        }
        ui().pointerUp(id, last);
    }
    SceneObject* canvas = nullptr;
};

}  // namespace lintas::testing
