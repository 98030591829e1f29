// Buttons, sliders and the colour picker: scene bindings, listeners in code, pointers working them.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/ui/color_picker.h"
#include "render_test_content.h"
#include "support/ui_test_support.h"

namespace lintas {

// What a scene's controls call.
class UiProbe : public Component {
public:
    // Holds one entry per call in the order made, so a test can check order and arguments together
    // and clear it between steps.
    std::vector<std::string> calls;
    void Klik() { calls.push_back("Klik"); }
    void Pilih(int n) { calls.push_back("Pilih " + std::to_string(n)); }
    // std::to_string prints a float with six decimals, so 2 is recorded as "Nilai 2.000000"; the
    // expected strings depend on that format.
    void Nilai(float v) { calls.push_back("Nilai " + std::to_string(v)); }
    // The scenes below find these methods by the strings given here, so renaming one means
    // changing the "call" entries in their JSON too.
    static void describe(Describe<UiProbe>& d) { d.op("Klik", &UiProbe::Klik).op("Pilih", &UiProbe::Pilih).op("Nilai", &UiProbe::Nilai); }
};
namespace {

using testing::UiTest;

TEST_F(UiTest, AButtonFromASceneCallsItsBindingsWhenClickedAndOnlyWhenItAnswers) {
    registerType<UiProbe>();  // the scene names it
    testing::TempContent content;
    // With anchors and pivot at the bottom left, the button covers x 100 to 300 and y 100 to 150.
    // That puts (150, 120) inside, and (500, 400) and (50, 50) outside.
    content.write("scenes/ui_menu.json", R"({"format": 1, "scene": "ui_menu", "objects": [
        {"name": "MenuManager", "components": [{"type": "UiProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Destination3", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "anchoredPosition": [100, 100], "sizeDelta": [200, 50]},
                {"type": "Image", "color": "#ffffff80"},
                {"type": "Button", "onClick": [
                    {"object": "MenuManager", "component": "UiProbe", "call": "Pilih", "arg": 3},
                    {"object": "MenuManager", "component": "UiProbe", "call": "Klik"}]}],
             "children": [{"name": "Label", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "text": "Kota 3"}]}]}]}]})");
    engine->loadScene("ui_menu");
    frames(1);
    auto* probe = findObject("MenuManager")->getComponent<UiProbe>();
    auto* button = findObject("Destination3")->getComponent<Button>();
    ASSERT_EQ(button->onClick.bindings.size(), 2u);

    gesture({{150, 120}});  // on the label: the button above it takes the click
    // The bindings run in the order the scene lists them, and the number 3 from "arg" reaches
    // Pilih as an int.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Pilih 3", "Klik"}));
    probe->calls.clear();

    gesture({{150, 120}, {500, 400}});  // dragged off before release: no click
    gesture({{50, 50}, {150, 120}});    // pressed elsewhere, released on it: no click
    EXPECT_TRUE(probe->calls.empty());

    button->interactable = false;
    gesture({{150, 120}});
    // press() obeys interactable just as a pointer does, so calling it from code does not get past
    // a disabled button.
    button->press();
    button->interactable = true;
    // The group sits on the Canvas, above the button: an ancestor that is not interactable
    // silences the button although its own flag is true again.
    auto* group = findObject("Canvas")->addComponent<CanvasGroup>();
    group->interactable = false;
    gesture({{150, 120}});
    EXPECT_TRUE(probe->calls.empty());
    group->interactable = true;
    button->press();
    // One press gives two calls, one per binding, which also shows that the refused clicks were
    // not stored up and delivered later.
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(UiTest, ListenersAddedInCodeRunAfterTheBindingsAndEndWithTheirOwner) {
    auto* button = box("Tombol", {0, 0}, {100, 100})->addComponent<Button>();
    std::vector<std::string> heard;
    SceneObject* first = object("first");
    SceneObject* second = object("second");
    // The first argument is the component that owns the listener. The lambda lives no longer than
    // that component, so whatever it captures has to last as long.
    button->onClick.addListener(*first->addComponent<UiProbe>(), [&] { heard.push_back("first"); });
    button->onClick.addListener(*second->addComponent<UiProbe>(), [&] { heard.push_back("second"); });
    button->press();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));

    destroy(first);
    // A frame is run so that the destruction has taken effect before the next press.
    frames(1);
    heard.clear();
    button->press();
    EXPECT_EQ(heard, (std::vector<std::string>{"second"}));
    EXPECT_EQ(button->onClick.listenerCount(), 1u);

    SceneObject* copy = instantiate(button->object());
    copy->getComponent<Button>()->press();  // a copy has the scene's bindings only
    // The one entry is still "second" from the press before, so pressing the copy reached no
    // listener added in code.
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(UiTest, ASliderKeepsItsValueInRangeAndTellsItsBindingsTheNewValue) {
    registerType<UiProbe>();  // the scene names it
    testing::TempContent content;
    content.write("scenes/ui_camber.json", R"({"format": 1, "scene": "ui_camber", "objects": [
        {"name": "CamberManager", "components": [{"type": "UiProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "frontChamberSlider", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "anchoredPosition": [100, 100], "sizeDelta": [200, 20]},
                {"type": "Image"},
                {"type": "Slider", "minValue": -5, "maxValue": 5, "value": 9,
                 "onValueChanged": [{"object": "CamberManager", "component": "UiProbe", "call": "Nilai"}]}]}]}]})");
    engine->loadScene("ui_camber");
    frames(1);
    auto* probe = findObject("CamberManager")->getComponent<UiProbe>();
    auto* slider = findObject("frontChamberSlider")->getComponent<Slider>();
    // The scene asks for 9 in a range of -5 to 5. It is clamped to 5 while loading, and no event
    // is sent for that.
    EXPECT_EQ(slider->value(), 5);  // the scene's value, brought into range
    EXPECT_TRUE(probe->calls.empty());

    slider->setValue(2);
    slider->setValue(2);  // unchanged: no event
    slider->setValue(-8);
    // The event carries the value after clamping, so -8 arrives as -5, and the repeated 2 adds no
    // entry.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Nilai 2.000000", "Nilai -5.000000"}));
    slider->setValueWithoutNotify(1);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(probe->calls.size(), 2u);
    // (1 - -5) / (5 - -5) = 0.6.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.6f);

    std::vector<float> inCode;
    slider->onValueChanged.addListener(*probe, [&](float v) { inCode.push_back(v); });
    // The slider spans x 100 to 300, so 150 is 0.25 of the way and gives -5 + 0.25 * 10 = -2.5,
    // while 200 gives 0 and 300 gives 5. The first value comes from the press alone, before any
    // movement.
    gesture({{150, 110}, {200, 110}, {300, 110}});  // a quarter, a half, then the far end
    EXPECT_EQ(inCode, (std::vector<float>{-2.5f, 0, 5}));

    slider->wholeNumbers = true;
    slider->setValue(1.6f);
    EXPECT_EQ(slider->value(), 2);
    // Turning the direction mirrors the fraction, so the x that gave 0.25 before now gives 0.75.
    // The resulting 2.5 must become 3, which rounding halves to even would not give.
    slider->direction = SliderDirection::RightToLeft;
    gesture({{150, 110}});
    EXPECT_EQ(slider->value(), 3);  // 0.75 of the way from the right: 2.5, rounded
}

TEST_F(UiTest, TheColourPickerSendsEachNewColourAndPicksFromItsSquare) {
    SceneObject* o = box("picker", {0, 0}, {100, 100});
    auto* picker = o->addComponent<ColorPicker>();
    std::vector<Color> sent;
    MaterialPtr rims = Material::create("Rims");
    // The picker owns its own listener. The lambda captures sent and rims by reference, so both
    // must outlive the colour changes below.
    picker->onValueChanged.addListener(*picker, [&](Color c) {
        sent.push_back(c);
        rims->setMainColor(c);
    });
    picker->setColor({0, 0, 1, 1});
    picker->setColor({0, 0, 1, 1});
    // Setting the same colour twice sends it once.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(rims->mainColor(), (Color{0, 0, 1, 1}));
    // Hue is measured in turns from 0 to 1, so blue at 240 degrees is 240 / 360 = 2/3.
    EXPECT_NEAR(picker->hue(), 2 / 3.0f, 1e-5f);

    // Across the 100 by 100 square x sets saturation and y sets brightness, so (50, 100) gives 0.5
    // and 1. Red becomes 1 * (1 - 0.5) = 0.5 and blue stays 1. A point on the top edge still
    // counts as a hit.
    gesture({{50, 100}});  // half saturated, full brightness, still blue
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NEAR(sent[1].r, 0.5f, 1e-4f);
    EXPECT_NEAR(sent[1].b, 1, 1e-4f);
    EXPECT_NEAR(picker->saturation(), 0.5f, 1e-6f);
    EXPECT_NEAR(picker->brightness(), 1, 1e-6f);
    // Only the hue changes. Saturation 0.5 and brightness 1 are kept, so the colour becomes full
    // red with green and blue at 0.5.
    picker->setHue(0);
    EXPECT_NEAR(picker->color().r, 1, 1e-4f);
    EXPECT_NEAR(picker->color().b, 0.5f, 1e-4f);

    // Grey has no hue of its own and must report 0. The last row lies just below red: (0 - 0.5) /
    // 6 = -1/12, which has to wrap round to 11/12 and not stay negative.
    struct Case {
        Color c;
        float h, s, v;
    } cases[] = {{{1, 0, 0, 1}, 0, 1, 1}, {{0, 1, 0, 1}, 1 / 3.0f, 1, 1}, {{1, 1, 0, 1}, 1 / 6.0f, 1, 1},
                 {{0.5f, 0.5f, 0.5f, 1}, 0, 0, 0.5f}, {{1, 0, 0.5f, 1}, 11 / 12.0f, 1, 1}};
    for (const Case& c : cases) {
        float h, s, v;
        colorToHsv(c.c, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        // Converting back must give the starting colour, which catches errors that a matching
        // mistake in the expected hue would hide.
        Color back = hsvToColor(h, s, v);
        EXPECT_NEAR(back.r, c.c.r, 1e-5f);
        EXPECT_NEAR(back.g, c.c.g, 1e-5f);
        EXPECT_NEAR(back.b, c.c.b, 1e-5f);
    }
}

}  // namespace
}  // namespace lintas
