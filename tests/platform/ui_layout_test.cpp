// Interface layout: anchors, pivots, sizes and positions on the screen; canvas scaling; opacity
// groups; images and texts.
#include <gtest/gtest.h>

#include "support/ui_test_support.h"

namespace lintas {
namespace {

using testing::UiTest;

// Compares in pixels with a small tolerance, since scaling and turning leave float rounding in the
// corners.
void expectRect(const ScreenRect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

TEST_F(UiTest, AnchorsPivotSizeAndPositionPlaceARectangleInItsParents) {
    SceneObject* panel = box("Panel", {10, 20}, {200, 100});
    expectRect(panel->getComponent<RectTransform>()->screenRect(), {10, 20}, {210, 120});

    // Size is the anchor span times the parent's size plus sizeDelta, and the pivot is placed at
    // the anchors plus position. For the stretched case the width is 200 - 20 = 180 and the height
    // 100 - 20 = 80, centred on (110, 70), which gives 20 to 200 and 30 to 110.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec2 min, max;
    } cases[] = {
        {"centred in the panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {90, 60}, {130, 80}},
        {"stretched with a 10 px margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {20, 30}, {200, 110}},
        {"top right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 30}, {175, 85}, {205, 115}},
        {"stretched across the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 10}, {10, 20}, {210, 30}},
    };
    for (const Case& c : cases) {
        // The case name becomes the object's name, which findChild uses after the loop.
        SceneObject* o = object(c.name, panel);
        auto* r = o->addComponent<RectTransform>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.position;
        r->sizeDelta = c.size;
        SCOPED_TRACE(c.name);
        expectRect(r->screenRect(), c.min, c.max);
    }
    auto* centred = panel->findChild("centred in the panel")->getComponent<RectTransform>();
    // position() gives the pivot's place on the screen, here the panel's centre, and not the
    // anchoredPosition of (0, 0).
    EXPECT_EQ(centred->position(), Vec2(110, 70));
    EXPECT_EQ(centred->size(), Vec2(40, 20));
}

TEST_F(UiTest, TurnedAndScaledRectanglesAreHitWhereTheyAreDrawn) {
    SceneObject* wheel = box("Setir", {400, 150}, {200, 100});
    auto* r = wheel->getComponent<RectTransform>();
    // box() set the corner at (400, 150). Moving the pivot to the middle and the position by half
    // the size leaves the rectangle where it was, at x 400 to 600 and y 150 to 250.
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = {500, 200};  // centred at (500, 200)
    EXPECT_TRUE(r->contains({590, 200}));
    EXPECT_FALSE(r->contains({500, 290}));

    // Width and height change places about the pivot, so the rectangle now covers x 450 to 550 and
    // y 100 to 300, and the two test points swap their results.
    wheel->transform().setLocalEulerAngles({0, 0, 90});  // a quarter turn anticlockwise
    EXPECT_FALSE(r->contains({590, 200}));
    EXPECT_TRUE(r->contains({500, 290}));
    std::array<Vec2, 4> c = r->corners();
    EXPECT_NEAR(c[0].x, 550, 1e-3f);  // the bottom left corner went to the bottom right
    EXPECT_NEAR(c[0].y, 100, 1e-3f);
    // Turned back, (500, 290) lies 90 to the right of the centre, so it is at (100 + 90) / 200 =
    // 0.95 of the rectangle's own width.
    EXPECT_NEAR(r->normalizedPoint({500, 290}).x, 0.95f, 1e-4f);
    EXPECT_EQ(r->position(), Vec2(500, 200));  // the pivot stays

    wheel->transform().setLocalEulerAngles({0, 0, 0});
    wheel->transform().setLocalScale({2, 2, 1});
    EXPECT_TRUE(r->contains({690, 200}));
    // Scaling by 2 works outwards from the pivot, so the 200 by 100 rectangle grows to 400 by 200
    // around (500, 200).
    expectRect(r->screenRect(), {300, 100}, {700, 300});
}

TEST_F(UiTest, ACanvasWithAReferenceResolutionScalesItsLayoutToTheScreen) {
    auto* c = canvas->getComponent<Canvas>();
    c->referenceResolution = {2000, 1000};
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
    // The canvas reports its size in layout units, the screen's size divided by the scale factor.
    EXPECT_EQ(c->size(), Vec2(2000, 1000));
    SceneObject* b = box("Tombol", {200, 100}, {400, 100});
    // Position and size are both halved: x runs from 200 * 0.5 to 600 * 0.5, and y from 100 * 0.5
    // to 200 * 0.5.
    expectRect(b->getComponent<RectTransform>()->screenRect(), {100, 50}, {300, 100});

    // Width now asks for 1000 / 2000 = 0.5 and height for 1000 / 1000 = 1, so the match value
    // decides between them: 0 follows the width and 1 the height.
    engine->system<InputSystem>().setScreenSize({1000, 1000});  // a squarer screen
    c->matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
    c->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(c->scaleFactor(), 1);
    // Blending the exponents -1 and 0 gives 2^-0.5, about 0.707, where a plain average of the
    // factors would give 0.75.
    c->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(c->scaleFactor(), std::sqrt(0.5f), 1e-5f);  // halfway in powers of two
}

TEST_F(UiTest, OpacityGroupsClampMultiplyAndCanIgnoreThoseAbove) {
    SceneObject* panel = box("PanelSembunyi", {0, 0}, {100, 100});
    auto* group = panel->addComponent<CanvasGroup>();
    // The hide button lowers the opacity by 1 and raises it by 1 again.
    group->setAlpha(group->alpha() - 1);
    EXPECT_EQ(group->alpha(), 0);
    group->setAlpha(group->alpha() + 1);
    EXPECT_EQ(group->alpha(), 1);

    group->setAlpha(0.5f);
    SceneObject* knob = box("Knob", {0, 0}, {10, 10}, panel);
    auto* inner = knob->addComponent<CanvasGroup>();
    inner->setAlpha(0.5f);
    auto* image = knob->getComponent<Image>();
    image->color.a = 0.8f;
    // The image's own 0.8 times both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(image->shownAlpha(), 0.2f);
    // The panel's group drops out, leaving 0.8 * 0.5 from the knob's own group.
    inner->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(image->shownAlpha(), 0.4f);
    // A disabled group loses its ignoreParentGroups flag along with its opacity, so the panel
    // counts again. The result is 0.4 as before, but through the other group.
    inner->setEnabled(false);
    EXPECT_FLOAT_EQ(image->shownAlpha(), 0.4f);  // only the panel's group now

    group->interactable = false;
    EXPECT_FALSE(CanvasGroup::interactableAt(*knob));
    // Enabling the inner group brings back its ignoreParentGroups flag, which cuts the knob off
    // from the panel that is not interactable.
    inner->setEnabled(true);
    EXPECT_TRUE(CanvasGroup::interactableAt(*knob));
}

TEST_F(UiTest, ImagesKeepTheirFillWithinZeroAndOneAndTextsShowWithoutTags) {
    auto* bar = box("loadingBar", {0, 0}, {100, 10})->getComponent<Image>();
    bar->type = ImageType::Filled;
    // A filled image starts out full, so a bar shows complete until something sets it.
    EXPECT_EQ(bar->fillAmount(), 1);
    bar->setFillAmount(0.37f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.37f);
    // Values outside 0 to 1 are clamped to the nearer end, so a caller may pass a progress figure
    // that overshoots.
    bar->setFillAmount(1.5f);
    EXPECT_EQ(bar->fillAmount(), 1);
    bar->setFillAmount(-2);
    EXPECT_EQ(bar->fillAmount(), 0);

    auto* text = object("Uang", canvas)->addComponent<Text>();
    text->text = "<color=yellow>4.000</color>";
    EXPECT_EQ(text->plainText(), "4.000");
    // With richText off the tags are ordinary characters and stay in the text shown.
    text->richText = false;
    EXPECT_EQ(text->plainText(), "<color=yellow>4.000</color>");
}

}  // namespace
}  // namespace lintas
