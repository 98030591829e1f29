// Drawing the interface into an ImGui draw list, headless: an ImGui context without a backend, its
// font atlas built, and the list read back.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_painter.h"
#include "support/ui_test_support.h"

namespace lintas {
namespace {

using testing::UiTest;

// The helpers below compare packed colours with ==, so alpha counts too: an expected value has to
// name the exact alpha after fading, not just the hue.
ImU32 rgba(int r, int g, int b, int a = 255) { return IM_COL32(r, g, b, a); }

// The limits start inverted, so the first vertex merged in sets both corners. With count 0 they
// are still ±FLT_MAX and mean nothing, so check count before using them.
struct Box {
    ImVec2 min{FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX};
    int count = 0;
};

// Area is in square pixels and the centroid in list coordinates, where y grows downwards. When no
// triangle matched, both stay zero.
struct Shape {
    float area = 0;
    ImVec2 centroid{0, 0};
};

// The font atlas belongs to the ImGui context, so the context has to exist before addFonts is
// called and has to outlive each paint. The fixture keeps one painter per test and reads its
// output back as plain vertices and indices.
class PainterTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        context();
        painter.addFonts(*ImGui::GetIO().Fonts);
    }
    // Tests run side by side: none reads or writes ImGui's settings file.
    static void context() {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
    }
    void TearDown() override {
        // A frame is normally still open here, because paint leaves it open for its caller. It is
        // closed before the context goes away.
        if (inFrame) ImGui::EndFrame();
        ImGui::DestroyContext();
        UiTest::TearDown();
    }

    // One frame of ImGui with the interface painted on its background list.
    const ImDrawList& paint(Vec2 screen = {1000, 500}) {
        // The engine's input system and ImGui get the same size, because positions are compared
        // across the two: the interface measures from the bottom left, the list from the top left.
        engine->system<InputSystem>().setScreenSize(screen);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {screen.x, screen.y};
        // ImGui asserts on a time step that is not positive, and there is no backend here to
        // supply one.
        io.DeltaTime = 1.0f / 60;
        // The previous frame is closed here rather than after painting, so the returned list stays
        // readable until the next call. The next call refills the same list: a reference kept from
        // an earlier paint then shows the new contents.
        if (inFrame) ImGui::EndFrame();
        ImGui::NewFrame();
        inFrame = true;
        // ImGui hands this list out empty in each new frame, so the vertex counts in the tests are
        // the painter's alone.
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        painter.paint(list, screen);
        return list;
    }

    // Bounds of the vertices that have exactly this colour. The outer vertices of an anti-aliased
    // edge carry zero alpha, so they do not match and the box ends just inside the soft edge.
    static Box boxOf(const ImDrawList& list, ImU32 color) {
        Box b;
        for (const ImDrawVert& v : list.VtxBuffer)
            if (v.col == color) {
                b.min = {std::min(b.min.x, v.pos.x), std::min(b.min.y, v.pos.y)};
                b.max = {std::max(b.max.x, v.pos.x), std::max(b.max.y, v.pos.y)};
                ++b.count;
            }
        return b;
    }
    // The triangles whose corners all have this colour.
    static Shape shapeOf(const ImDrawList& list, ImU32 color) {
        Shape s;
        // Three indices make one triangle. They are used directly on VtxBuffer, which holds while
        // the draw commands have no vertex offset, as with the small lists drawn here.
        for (int i = 0; i + 2 < list.IdxBuffer.Size; i += 3) {
            const ImDrawVert &a = list.VtxBuffer[list.IdxBuffer[i]], &b = list.VtxBuffer[list.IdxBuffer[i + 1]],
                             &c = list.VtxBuffer[list.IdxBuffer[i + 2]];
            if (a.col != color || b.col != color || c.col != color) continue;
            // Half the cross product of two edges. The absolute value makes the winding
            // irrelevant: corners (0,0), (4,0), (0,3) give |4×3 − 0×0| / 2 = 6 in either order.
            float area = std::abs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) / 2;
            s.area += area;
            // Each triangle's own centroid is the mean of its corners. Weighting it by area makes
            // the total independent of how the painter cut the shape into triangles.
            s.centroid.x += area * (a.pos.x + b.pos.x + c.pos.x) / 3;
            s.centroid.y += area * (a.pos.y + b.pos.y + c.pos.y) / 3;
        }
        // An empty shape would divide by zero here, so its centroid is left at 0,0.
        if (s.area > 0) s.centroid = {s.centroid.x / s.area, s.centroid.y / s.area};
        return s;
    }
    // Index of the first vertex with this colour, standing for its place in the drawing order, or
    // -1 if the colour was not drawn.
    static int firstVertex(const ImDrawList& list, ImU32 color) {
        for (int i = 0; i < list.VtxBuffer.Size; ++i)
            if (list.VtxBuffer[i].col == color) return i;
        return -1;
    }

    UiPainter painter;
    // True between NewFrame and EndFrame. Code that destroys or replaces the context has to close
    // an open frame and keep this flag in step.
    bool inFrame = false;
};

void expectBox(const Box& b, ImVec2 min, ImVec2 max, float tolerance = 0.01f) {
    // A fatal assertion in a helper leaves only the helper, so the calling test goes on. It spares
    // the reader four meaningless differences against FLT_MAX.
    ASSERT_GT(b.count, 0);
    EXPECT_NEAR(b.min.x, min.x, tolerance);
    EXPECT_NEAR(b.min.y, min.y, tolerance);
    EXPECT_NEAR(b.max.x, max.x, tolerance);
    EXPECT_NEAR(b.max.y, max.y, tolerance);
}

TEST_F(PainterTest, AButtonIsDrawnInsideItsRectangleAtScreensOfAnyAspect) {
    auto* c = canvas->getComponent<Canvas>();
    c->referenceResolution = {1280, 720};
    // At one half the canvas scale is the geometric mean of the width ratio and the height ratio,
    // which is what the loop below works out by hand.
    c->matchWidthOrHeight = 0.5f;
    SceneObject* button = box("Horn", {0, 0}, {160, 90});
    auto* r = button->getComponent<RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = {1, 0};  // 40 units in from the bottom right corner
    r->anchoredPosition = {-40, 40};
    button->getComponent<Image>()->color = {1, 0, 0, 1};
    button->addComponent<Button>();

    for (Vec2 screen : {Vec2(1920, 1080), Vec2(1000, 1000), Vec2(2400, 1080)}) {
        SCOPED_TRACE(screen.x / screen.y);
        // For 1920×1080 both ratios are 1.5 and so is s. For 1000×1000 they are 0.78 and 1.39,
        // giving about 1.04; for 2400×1080 they are 1.875 and 1.5, giving about 1.68.
        float s = std::sqrt(screen.x / 1280 * screen.y / 720);  // halfway between width and height
        const ImDrawList& list = paint(screen);
        // The button reaches from 40 to 40 + 160 = 200 units off the right edge and from 40 to 40
        // + 90 = 130 units above the bottom. At 1920×1080 that is x 1620..1860 and y 885..1020 on
        // the list.
        expectBox(boxOf(list, rgba(255, 0, 0)), {screen.x - 200 * s, screen.y - 130 * s}, {screen.x - 40 * s, screen.y - 40 * s});
    }
}

TEST_F(PainterTest, GraphicsAreDrawnInHierarchyOrderAndCanvasesBySortingOrder) {
    SceneObject* panel = box("Panel", {0, 0}, {500, 500});
    panel->getComponent<Image>()->color = {1, 0, 0, 1};
    box("Inside", {10, 10}, {50, 50}, panel)->getComponent<Image>()->color = {0, 1, 0, 1};
    box("After", {100, 10}, {50, 50})->getComponent<Image>()->color = {0, 0, 1, 1};
    // The canvas that belongs on top is made first and the one underneath last, so creation order
    // alone would give the wrong result.
    for (auto [name, order, color] : {std::tuple{"Over", 2, Color{1, 1, 0, 1}}, std::tuple{"Under", -1, Color{0, 1, 1, 1}}}) {
        SceneObject* o = object(name);
        o->addComponent<Canvas>()->sortingOrder = order;
        box(std::string(name) + " box", {0, 0}, {10, 10}, o)->getComponent<Image>()->color = color;
    }

    const ImDrawList& list = paint();
    std::vector<int> order;
    // The expected order from back to front: the Under canvas, then the panel, its child and its
    // later sibling on the fixture's canvas, then the Over canvas.
    for (ImU32 c : {rgba(0, 255, 255), rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(255, 255, 0)})
        order.push_back(firstVertex(list, c));
    // A colour that was not drawn gives -1. In a sorted sequence a -1 has to stand first, so this
    // check and the next together prove that all five were found.
    EXPECT_GE(order.front(), 0);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
}

TEST_F(PainterTest, OpacityGroupsMultiplyDownAndHiddenPartsDrawNothing) {
    SceneObject* panel = object("Panel", canvas);
    panel->addComponent<RectTransform>();
    panel->addComponent<CanvasGroup>()->setAlpha(0.5f);
    SceneObject* inner = box("Inner", {0, 0}, {100, 100}, panel);
    inner->addComponent<CanvasGroup>()->setAlpha(0.5f);
    inner->getComponent<Image>()->color = {1, 0, 0, 0.8f};
    SceneObject* own = box("Own", {200, 0}, {100, 100}, inner);
    auto* ownGroup = own->addComponent<CanvasGroup>();
    ownGroup->setAlpha(0.6f);
    // This group sits below two others of 0.5. Ignoring them leaves 0.6 × 255 = 153; multiplied
    // down it would be 0.15, or 38.
    ownGroup->ignoreParentGroups = true;
    own->getComponent<Image>()->color = {0, 1, 0, 1};
    box("Switched off", {0, 200}, {10, 10}, panel)->setActive(false);
    box("Clear", {0, 300}, {10, 10}, panel)->getComponent<Image>()->color = {1, 1, 1, 0};

    const ImDrawList& list = paint();
    // 0.8 × 0.5 × 0.5 = 0.2, and 0.2 × 255 = 51. Four vertices are one plain quad.
    EXPECT_EQ(boxOf(list, rgba(255, 0, 0, 51)).count, 4);  // 0.8 × 0.5 × 0.5
    EXPECT_EQ(boxOf(list, rgba(0, 255, 0, 153)).count, 4);  // only its own group
    EXPECT_EQ(list.VtxBuffer.Size, 8);                      // nothing of the switched-off or clear boxes

    own->getComponent<Image>()->setEnabled(false);
    EXPECT_EQ(paint().VtxBuffer.Size, 4);
    canvas->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(paint().VtxBuffer.Size, 0);
    // Switched back on first, so that the zero that follows comes from the inactive object and not
    // from the disabled component.
    canvas->getComponent<Canvas>()->setEnabled(true);
    canvas->setActive(false);
    EXPECT_EQ(paint().VtxBuffer.Size, 0);
}

TEST_F(PainterTest, AFilledImageShowsItsFillAmountFromItsOrigin) {
    SceneObject* o = box("Gauge", {100, 100}, {200, 100});
    auto* image = o->getComponent<Image>();
    image->type = ImageType::Filled;
    // Area alone cannot tell a left quarter from a right one, so each case names the centroid as
    // well. The fractions are of the rectangle, not of an angle on screen: an eighth of Radial360
    // from the right ends at the corner even though the box is 2:1, a triangle with corners (0.5,
    // 0.5), (1, 0.5), (1, 0) and centroid (2.5/3, 1/3).
    struct Case {
        FillMethod method;
        // Its meaning depends on the method: 0 is the left side for Horizontal but the bottom for
        // Radial360, and for Vertical 1 is the top.
        int origin;
        bool clockwise;
        float amount;
        float area;      // of the whole rectangle
        Vec2 centroid;   // in the rectangle, 0,0 its bottom left
    } cases[] = {
        {FillMethod::Horizontal, 0, true, 0.25f, 0.25f, {0.125f, 0.5f}},
        {FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {0.875f, 0.5f}},
        {FillMethod::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.75f}},
        {FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.25f, 0.25f}},    // from the bottom towards the left
        {FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0.75f, 0.25f}},
        {FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0.75f, 0.5f}},      // from the top round the right
        {FillMethod::Radial360, 1, true, 0.125f, 0.125f, {2.5f / 3, 1.0f / 3}},
        {FillMethod::Radial360, 3, false, 1, 1, {0.5f, 0.5f}},
        {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0.25f, 0.5f}},       // a gauge from the left up to the top
        {FillMethod::Radial90, 0, true, 0.5f, 0.5f, {1.0f / 3, 2.0f / 3}},
        {FillMethod::Radial90, 2, false, 0.5f, 0.5f, {1.0f / 3, 2.0f / 3}},
        {FillMethod::Radial90, 3, true, 1, 1, {0.5f, 0.5f}},
        {FillMethod::Radial360, 0, true, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " from " << c.origin << (c.clockwise ? " clockwise " : " ")
                                          << c.amount);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->setFillAmount(c.amount);
        // An untinted image is drawn in opaque white, so the white triangles are the part that is
        // filled.
        Shape s = shapeOf(paint(), rgba(255, 255, 255));
        EXPECT_NEAR(s.area / (200 * 100), c.area, 1e-4f);
        // With nothing drawn there is no centroid to compare.
        if (c.area == 0) continue;
        EXPECT_NEAR((s.centroid.x - 100) / 200, c.centroid.x, 1e-3f);
        // The list's y runs down a screen 500 high and the box starts 100 above the bottom. A
        // centroid at y 375 becomes 500 − 375 − 100 = 25, which is 0.25 of the height.
        EXPECT_NEAR((500 - s.centroid.y - 100) / 100, c.centroid.y, 1e-3f);
    }
}

TEST_F(PainterTest, TextIsWrappedInsideItsRectangleAndPlacedByItsAlignment) {
    SceneObject* o = object("Label", canvas);
    auto* r = o->addComponent<RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = {100, 100};
    r->sizeDelta = {400, 120};  // on the list: x 100..500, y 280..400
    auto* text = o->addComponent<Text>();
    text->text = "<b>Play</b>";
    text->fontSize = 32;
    text->color = {1, 1, 0, 1};
    ImU32 yellow = rgba(255, 255, 0);

    struct Case {
        TextAnchor alignment;
        Vec2 centre;  // where the text's middle is, roughly
    } cases[] = {{TextAnchor::UpperLeft, {140, 296}}, {TextAnchor::MiddleCenter, {300, 340}}, {TextAnchor::LowerRight, {460, 384}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        text->alignment = c.alignment;
        Box b = boxOf(paint(), yellow);
        ASSERT_GT(b.count, 0);
        EXPECT_GE(b.min.x, 100);
        EXPECT_LE(b.max.x, 500);
        EXPECT_GE(b.min.y, 280);
        EXPECT_LE(b.max.y, 400);
        // The three anchors lie 160 px apart across, so even this wide tolerance cannot mistake
        // one for another.
        EXPECT_NEAR((b.min.x + b.max.x) / 2, c.centre.x, 45);  // the word is about 75 px wide
        EXPECT_NEAR((b.min.y + b.max.y) / 2, c.centre.y, 10);
    }

    text->alignment = TextAnchor::UpperCenter;
    text->text = "Origin and destination are far apart today";
    Box wrapped = boxOf(paint(), yellow);
    EXPECT_GE(wrapped.min.x, 100);
    EXPECT_LE(wrapped.max.x, 500);
    EXPECT_GT(wrapped.max.y - wrapped.min.y, 1.5f * 32);  // more than one line

    text->text = "";
    EXPECT_EQ(boxOf(paint(), yellow).count, 0);
}

TEST_F(PainterTest, ATurnedPictureIsDrawnAtItsTurnedCorners) {
    SceneObject* wheel = box("Setir picture", {0, 0}, {200, 100});
    auto* r = wheel->getComponent<RectTransform>();
    // The turn goes round the pivot. With the pivot in the middle, the centre stays at 300, 250
    // and the four corners move.
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = {300, 250};
    wheel->addComponent<CanvasGroup>()->setAlpha(0.5f);
    wheel->transform().setLocalEulerAngles({0, 0, -30});  // turned clockwise

    const ImDrawList& list = paint();
    ASSERT_EQ(list.VtxBuffer.Size, 4);
    // The corners come in the order the painter emits the vertices: bottom left, top left, top
    // right, bottom right. The loop compares them by index, so a change of order on either side
    // fails here.
    std::array<Vec2, 4> corners = r->corners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(list.VtxBuffer[i].pos.x, corners[i].x, 1e-3f);
        EXPECT_NEAR(list.VtxBuffer[i].pos.y, 500 - corners[i].y, 1e-3f);
        EXPECT_EQ(list.VtxBuffer[i].col, rgba(255, 255, 255, 128));
    }
    // Upright, both left corners share one x. Turning the 100 px left edge by 30° moves its top
    // 100 × sin 30° = 50 px to the right.
    EXPECT_GT(list.VtxBuffer[1].pos.x, list.VtxBuffer[0].pos.x);  // the top left corner leans right
}

TEST_F(PainterTest, AControlsOwnGraphicShowsWhetherItIsPressedHoveredOrOff) {
    SceneObject* o = box("Lampu", {100, 100}, {100, 100});
    o->getComponent<Image>()->color = {0.5f, 0.5f, 0.5f, 1};
    auto* button = o->addComponent<Button>();
    SceneObject* icon = box("Icon", {120, 120}, {20, 20}, o);
    icon->getComponent<Image>()->color = {1, 0, 0, 1};
    icon->getComponent<Image>()->raycastTarget = false;
    SceneObject* pedal = box("Gas", {400, 100}, {100, 100});
    pedal->getComponent<Image>()->color = {0.5f, 0.5f, 0.5f, 1};
    pedal->addComponent<EventTrigger>();
    frames(1);

    // Paints afresh on each call, so it sees the pointer state of that moment, then takes the
    // first vertex on the rectangle's bottom left corner. Exact comparison works because the
    // positions here are whole numbers. The 0 for no match equals none of the expected colours.
    auto colorOf = [&](const SceneObject* at) {
        const ImDrawList& list = paint();
        Vec2 p = at->getComponent<RectTransform>()->screenRect().min;
        for (const ImDrawVert& v : list.VtxBuffer)
            if (v.pos.x == p.x && v.pos.y == 500 - p.y) return v.col;
        return ImU32(0);
    };
    EXPECT_EQ(colorOf(o), rgba(128, 128, 128));
    // Two pointers are held at once, one on a Button and one on an object that has just an
    // EventTrigger: both kinds of control have to show the press.
    ui().pointerDown(0, {150, 150});
    ui().pointerDown(1, {450, 150});
    // 0.5 × 0.7 × 255 = 89.25, which gives 89.
    EXPECT_EQ(colorOf(o), rgba(89, 89, 89));
    EXPECT_EQ(colorOf(pedal), rgba(89, 89, 89));
    EXPECT_EQ(colorOf(icon), rgba(255, 0, 0));  // only the control's own graphic
    ui().pointerUp(0, {150, 150});
    ui().pointerUp(1, {450, 150});
    EXPECT_EQ(colorOf(o), rgba(128, 128, 128));
    EXPECT_EQ(colorOf(pedal), rgba(128, 128, 128));

    // The mouse is a pointer of its own, and moving it without a press is enough to hover. 0.5 ×
    // 1.15 × 255 is about 147.
    ui().pointerMove(UiSystem::kMouse, {150, 150});
    EXPECT_EQ(colorOf(o), rgba(147, 147, 147));
    // The mouse is still over the button here, so being switched off has to show in spite of the
    // hover.
    button->interactable = false;
    EXPECT_EQ(colorOf(o), rgba(99, 99, 99, 128));
}

TEST_F(PainterTest, PicturesComeFromTheWindowAndOnlyTheColourShowsWithoutIt) {
    auto sprite = Texture::create(200, 100, {1, 1, 1, 1});
    SceneObject* o = box("Home", {100, 100}, {100, 100});
    auto* image = o->getComponent<Image>();
    image->sprite = sprite;
    SceneObject* map = object("Map", canvas);
    auto* mr = map->addComponent<RectTransform>();
    mr->anchorMin = mr->anchorMax = mr->pivot = {0, 0};
    mr->anchoredPosition = {600, 100};
    auto* raw = map->addComponent<RawImage>();
    raw->texture = sprite;
    raw->uvRect = {0.5f, 0, 0.5f, 0.25f};

    // ElemCount counts indices, six to a quad. Without a backend the font atlas has no texture id,
    // so commands that use it are not counted.
    auto textured = [](const ImDrawList& list) {  // indices drawn with a picture
        unsigned n = 0;
        for (const ImDrawCmd& cmd : list.CmdBuffer)
            if (cmd.TextureId) n += cmd.ElemCount;
        return n;
    };
    const ImDrawList& plain = paint();
    EXPECT_EQ(textured(plain), 0u);
    EXPECT_EQ(plain.VtxBuffer[0].uv.x, plain.VtxBuffer[1].uv.x);  // the atlas's white pixel for all

    // Just a non-null mark to recognise in the draw commands. Nothing renders the list, so it is
    // not used as a texture.
    auto* fake = reinterpret_cast<ImTextureID>(std::uintptr_t{0x51});
    std::vector<const Texture*> asked;
    // The painter asks this hook for the handle of a texture. The lambda refers to locals of this
    // test, so nothing may paint with it after the test body ends.
    painter.textureId = [&](const Texture* t) {
        asked.push_back(t);
        return fake;
    };
    const ImDrawList& list = paint();
    EXPECT_EQ(textured(list), 12u);  // two quads
    EXPECT_EQ(asked, (std::vector<const Texture*>{sprite.get(), sprite.get()}));
    // Vertices 0 to 3 belong to the image and 4 to 7 to the raw image, in the order the two
    // objects were made.
    auto uv = [&](int i) { return Vec2(list.VtxBuffer[i].uv.x, list.VtxBuffer[i].uv.y); };
    // Image: its bottom left corner shows the picture's bottom left (v = 0, as GL samples it).
    EXPECT_EQ(uv(0), Vec2(0, 0));
    EXPECT_EQ(uv(1), Vec2(0, 1));
    EXPECT_EQ(uv(2), Vec2(1, 1));
    // RawImage: the right half of the bottom quarter.
    EXPECT_EQ(uv(4), Vec2(0.5f, 0));
    // Vertex 6 is the raw image's top right corner. The uvRect is an origin and a size, so it
    // shows u = 0.5 + 0.5 and v = 0 + 0.25.
    EXPECT_EQ(uv(6), Vec2(1, 0.25f));

    // The map is drawn in white as well and would widen the box measured below.
    map->setActive(false);
    image->preserveAspect = true;  // a 2:1 picture in a square: 100 × 50 in the middle
    // The 50 px left over in height are shared as 25 below and 25 above: 125..175 from the bottom,
    // which is 325..375 on the list.
    expectBox(boxOf(paint(), rgba(255, 255, 255)), {100, 325}, {200, 375});
}

TEST_F(PainterTest, ASlicedPictureKeepsItsCornersAtTheirSize) {
    SceneObject* o = box("Button", {100, 100}, {200, 100});  // on the list: x 100..300, y 300..400
    auto* image = o->getComponent<Image>();
    image->sprite = Texture::create(64, 64, {1, 1, 1, 1});
    image->type = ImageType::Sliced;
    image->sliceBorder = {16, 16, 16, 16};
    painter.textureId = [](const Texture*) { return reinterpret_cast<ImTextureID>(std::uintptr_t{0x51}); };
    // Neighbouring pieces meet at the same point, and the first vertex found there is returned.
    // The -1 for no match lies outside the picture, so a missing corner fails the comparison.
    auto uvAt = [&](const ImDrawList& list, ImVec2 p) {
        for (const ImDrawVert& v : list.VtxBuffer)
            if (std::abs(v.pos.x - p.x) < 1e-3f && std::abs(v.pos.y - p.y) < 1e-3f) return Vec2(v.uv.x, v.uv.y);
        return Vec2(-1);
    };
    const ImDrawList& list = paint();
    // A grid of three by three pieces, each with four vertices of its own.
    EXPECT_EQ(list.VtxBuffer.Size, 9 * 4);
    // 16 px in from the left and from the top on screen is 16 of the picture's 64 pixels: u =
    // 0.25, and v = 1 − 0.25 because v grows upwards.
    EXPECT_EQ(uvAt(list, {116, 316}), Vec2(0.25f, 0.75f));  // inner corner of the top left piece
    EXPECT_EQ(uvAt(list, {284, 384}), Vec2(0.75f, 0.25f));
    expectBox(boxOf(list, rgba(255, 255, 255)), {100, 300}, {300, 400});

    // Two borders of 16 need 32 px and there are 20, so each shrinks to 10 and the inner corners
    // meet at 100 + 10 and 400 − 10. The picture coordinates do not shrink with them: u stays
    // 16/64.
    o->getComponent<RectTransform>()->sizeDelta = {20, 20};  // smaller than two borders: halved
    EXPECT_EQ(uvAt(paint(), {110, 390}).x, 0.25f);  // all four inner corners meet in the middle
}

TEST_F(PainterTest, ASliderShowsItsValueAndAColourPickerItsSquare) {
    SceneObject* o = object("Volume", canvas);
    auto* r = o->addComponent<RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = {100, 100};
    r->sizeDelta = {400, 40};
    auto* slider = o->addComponent<Slider>();
    slider->setValue(0.25f);
    // A quarter of the 400 px width is 100 px, counted from the left edge at 100 or back from the
    // right edge at 500.
    struct Case {
        SliderDirection direction;
        float knobX;
    } cases[] = {{SliderDirection::LeftToRight, 200}, {SliderDirection::RightToLeft, 400}};
    for (const Case& c : cases) {
        slider->direction = c.direction;
        // The knob is found by its opaque white, so another white part in the slider would spoil
        // the measurement.
        Box knob = boxOf(paint(), rgba(255, 255, 255));
        EXPECT_NEAR((knob.min.x + knob.max.x) / 2, c.knobX, 0.5f);
        EXPECT_NEAR((knob.min.y + knob.max.y) / 2, 380, 0.5f);
        EXPECT_NEAR(knob.max.y - knob.min.y, 40, 1.5f);  // less the soft edge
    }
    // From here on the list has to start with the picker's own vertices, so the slider is taken
    // out and the picker's Image is disabled below.
    o->setActive(false);

    SceneObject* p = box("Livery colour", {600, 100}, {200, 200});
    p->getComponent<Image>()->setEnabled(false);
    auto* picker = p->addComponent<ColorPicker>();
    picker->setColor({0, 0.5f, 0, 1});  // green at full saturation, half bright
    const ImDrawList& list = paint();
    ASSERT_GE(list.VtxBuffer.Size, 4);
    // The square runs from white to the hue along the top and down to black, so its corners depend
    // on the hue alone and not on the picked half brightness.
    EXPECT_EQ(list.VtxBuffer[0].col, rgba(0, 0, 0));        // bottom left
    EXPECT_EQ(list.VtxBuffer[1].col, rgba(255, 255, 255));  // top left
    EXPECT_EQ(list.VtxBuffer[2].col, rgba(0, 255, 0));      // top right: the hue
    EXPECT_EQ(list.VtxBuffer[3].col, rgba(0, 0, 0));
    Box mark = boxOf(list, rgba(255, 255, 255));  // the ring round the picked point, and the top left corner
    // Without the ring just the top left corner vertex would be white, giving a count of 1 and a
    // right edge at 600.
    EXPECT_GT(mark.count, 1);
    EXPECT_NEAR(mark.max.x, 800 + 6 + 1, 2);      // saturation 1: the right edge
}

TEST_F(PainterTest, AMissingOrDamagedFontIsSaidOnceAndTheBuiltInFontDrawsTheText) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "lintas-painter-fonts";
    std::filesystem::create_directories(dir);
    {
        std::ifstream real("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
        // A TrueType file starts with a directory of its tables. The first third keeps that
        // directory but loses data it points to. The temporary stream closes at the end of the
        // statement, so the file is complete on disk before a painter reads it.
        std::ofstream(dir / "DejaVuSans-Bold.ttf", std::ios::binary) << bytes.substr(0, bytes.size() / 3);  // cut off
    }
    struct Case {
        std::string folder;
        std::vector<std::string> said;
    } cases[] = {
        {(dir / "none").string(), {"DejaVuSans.ttf is missing", "DejaVuSans-Bold.ttf is missing"}},
        {dir.string(), {"DejaVuSans.ttf is missing", "DejaVuSans-Bold.ttf is damaged (table"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Made afresh for each case and before addFonts, so it holds the lines of this case.
        LogCapture log;
        if (inFrame) ImGui::EndFrame();
        inFrame = false;
        // The atlas goes with its context, so each case starts with an empty one instead of the
        // fonts SetUp put in. The new context has no open frame, hence the flag reset above.
        ImGui::DestroyContext();
        context();
        painter = UiPainter{};
        // The folder has to be set before addFonts, which reads the files.
        painter.fontFolder = c.folder;
        painter.addFonts(*ImGui::GetIO().Fonts);
        EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
        // The total together with the single count of each message rules out both repeats and
        // extra lines.
        EXPECT_EQ(log.lines().size(), c.said.size());
        for (const std::string& s : c.said) EXPECT_EQ(log.count(s), 1u) << s;

        SceneObject* o = box("Label", {0, 0}, {300, 100});
        // With the image off, the vertices counted below can come only from the text.
        o->getComponent<Image>()->setEnabled(false);
        o->addComponent<Text>()->text = "Play";
        EXPECT_GT(paint().VtxBuffer.Size, 0);
        engine->destroyImmediately(o);
    }
    std::filesystem::remove_all(dir);
}

// Every character the game's own scenes and templates put on screen is baked into the interface
// font: one that is not draws as a question mark ("Loading?").
TEST(UiFont, EveryCharacterOfTheContentsTextsIsBaked) {
    // Decodes UTF-8 without checking it. The strings come out of the JSON parser, which rejects
    // malformed UTF-8.
    auto codePoints = [](const std::string& s) {
        std::vector<char32_t> out;
        for (std::size_t i = 0; i < s.size();) {
            auto c = static_cast<unsigned char>(s[i]);
            int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
            // The mask strips the length marker from the lead byte: 0x1F, 0x0F or 0x07 for one,
            // two or three following bytes. For C3 A9, C3 gives 3, and 3 << 6 | 0x29 is U+00E9.
            char32_t v = extra == 0 ? c : c & (0x3F >> extra);
            for (int k = 1; k <= extra && i + k < s.size(); ++k) v = v << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            out.push_back(v);
            i += static_cast<std::size_t>(extra) + 1;
        }
        return out;
    };
    int texts = 0;
    // A std::function, so that the lambda can call itself. It goes into each member of an object,
    // including one that was itself a Text, so nesting depth does not matter.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j, const std::string& file) {
        if (j.is_object()) {
            if (j.value("type", "") == "Text" && j.contains("text") && j["text"].is_string()) {
                ++texts;
                // A line break is let through because it has no glyph to bake.
                for (char32_t c : codePoints(j["text"].get<std::string>()))
                    EXPECT_TRUE(c == '\n' || UiPainter::bakesGlyph(c))
                        << file << ": U+" << std::hex << static_cast<unsigned>(c) << " in " << j["text"];
            }
            for (const auto& [key, value] : j.items()) walk(value, file);
        } else if (j.is_array()) {
            for (const auto& value : j) walk(value, file);
        }
    };
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(LINTAS_CONTENT_DIR) / folder))
            if (entry.path().extension() == ".json") walk(nlohmann::json::parse(std::ifstream(entry.path())), entry.path().string());
    // Guards against a pass with nothing checked, for example if the key names in the contents
    // changed and no text was found.
    EXPECT_GT(texts, 100);
}

}  // namespace
}  // namespace lintas
