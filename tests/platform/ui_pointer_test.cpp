// Pointer events on interface controls, and whether the mouse or a finger is over one.
#include <gtest/gtest.h>

#include "support/ui_test_support.h"

namespace lintas {
namespace {

using testing::UiTest;

// Writes down what a steering-wheel picture's trigger is told.
class WheelProbe : public Component {
public:
    std::vector<std::string> heard;
    Vec2 last{0, 0};
    // Set by a press and cleared by the end of a drag alone. A plain click therefore leaves it
    // true, which the first test relies on.
    bool held = false;
    // The EventTrigger has to be on the object before this runs, as its result is used without a
    // check. The fixture adds it first.
    void onStarted() override {
        auto* t = object().getComponent<EventTrigger>();
        t->pointerDown.addListener(*this, [this](PointerEventData& e) {
            // Marks the event as used, which listeners added later can read from the same event.
            e.use();
            held = true;
            last = e.position;
            heard.push_back("down");
        });
        t->drag.addListener(*this, [this](PointerEventData& e) {
            e.use();
            last = e.position;
            heard.push_back("drag");
        });
        t->endDrag.addListener(*this, [this](PointerEventData&) {
            held = false;
            heard.push_back("end");
        });
        t->pointerClick.addListener(*this, [this](PointerEventData&) { heard.push_back("click"); });
    }
};

class PointerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SceneObject* o = box("Setir", {100, 100}, {200, 200});
        o->addComponent<EventTrigger>();
        wheel = o->addComponent<WheelProbe>();
        // One frame lets the probe start and hook up its listeners before a test sends the first
        // event.
        frames(1);
    }
    WheelProbe* wheel = nullptr;
};

TEST_F(PointerTest, APressDragsPastTheThresholdAndADragEndsOnRelease) {
    bool seenUsed = false;
    auto* trigger = findObject("Setir")->getComponent<EventTrigger>();
    // Added after the fixture's frame, so it runs behind the probe's listener and sees the mark
    // that one left.
    trigger->pointerDown.addListener(*trigger, [&](PointerEventData& e) { seenUsed = e.used(); });
    ui().pointerDown(0, {200, 200});
    EXPECT_TRUE(seenUsed);  // the wheel's listener, added first, marked it used
    EXPECT_TRUE(wheel->held);
    ui().pointerMove(0, {205, 200});  // within the threshold: not yet a drag
    // 15 px from the press at 200, where the 5 px before were too few. The first drag is reported
    // here, so heard holds two drags for three moves.
    ui().pointerMove(0, {215, 200});
    ui().pointerMove(0, {600, 400});  // a drag goes on off the picture
    EXPECT_EQ(wheel->last, Vec2(600, 400));
    ui().pointerUp(0, {600, 400});
    EXPECT_FALSE(wheel->held);
    EXPECT_EQ(wheel->heard, (std::vector<std::string>{"down", "drag", "drag", "end"}));

    // A press released without dragging ends no drag: the wheel stays held.
    wheel->heard.clear();
    // The release is 4 across and 3 up, 5 px in all, so it stays a click.
    gesture({{200, 200}, {204, 203}});
    EXPECT_TRUE(wheel->held);
    EXPECT_EQ(wheel->heard, (std::vector<std::string>{"down", "click"}));
    // About 71 px, well past the threshold: the drag ends on release and clears what the click
    // left held.
    gesture({{200, 200}, {250, 250}});
    EXPECT_FALSE(wheel->held);
}

TEST_F(PointerTest, EachFingerIsItsOwnPointer) {
    SceneObject* pedal = box("Gas", {700, 50}, {100, 200});
    auto* gas = pedal->addComponent<EventTrigger>();
    int gasDown = 0, gasUp = 0;
    gas->pointerDown.addListener(*gas, [&](PointerEventData& e) {
        EXPECT_EQ(e.pointerId, 1);
        ++gasDown;
    });
    gas->pointerUp.addListener(*gas, [&](PointerEventData&) { ++gasUp; });
    ui().pointerDown(0, {200, 200});
    ui().pointerDown(1, {750, 100});
    // 60 px makes finger 0 a drag, and held can be cleared only by the end of one. With a shorter
    // move the check after its release would fail.
    ui().pointerMove(0, {260, 200});
    // Lifting the second finger must not end the first one's drag, so the wheel is still held
    // afterwards.
    ui().pointerUp(1, {750, 100});
    EXPECT_EQ(gasDown, 1);
    EXPECT_EQ(gasUp, 1);
    EXPECT_TRUE(wheel->held);
    ui().pointerUp(0, {260, 200});
    EXPECT_FALSE(wheel->held);
    ui().pointerUp(1, {750, 100});  // already up: nothing
    EXPECT_EQ(gasUp, 1);
}

TEST_F(PointerTest, TheInputSystemsTouchesAndMouseReachTheControls) {
    InputSystem& input = engine->system<InputSystem>();
    input.setTouch(0, {200, 200});
    // Touches and mouse buttons set on the input system turn into pointer events when a frame
    // runs, so each step needs one before its effect can be checked.
    frames(1);
    EXPECT_TRUE(wheel->held);
    // The picture ends at x 300, so this point is off it, and it is far enough from the press to
    // count as a drag.
    input.setTouch(0, {350, 260});  // released off the picture: no click
    frames(1);
    input.endTouch(0);
    frames(1);
    EXPECT_EQ(wheel->heard, (std::vector<std::string>{"down", "drag", "end"}));

    wheel->heard.clear();
    input.setMouse({150, 150});
    input.setMouseButton(0, true);
    frames(1);
    input.setMouseButton(0, false);
    frames(1);
    EXPECT_EQ(wheel->heard, (std::vector<std::string>{"down", "click"}));

    wheel->heard.clear();
    // Both calls come before a frame, so the finger is already gone when the interface first
    // looks. The tap must still arrive as a press and a click.
    input.setTouch(3, {150, 150});  // down and up before the next frame: a tap
    input.endTouch(3);
    frames(1);
    EXPECT_EQ(wheel->heard, (std::vector<std::string>{"down", "click"}));
}

TEST_F(PointerTest, ThePointerIsOverAControlForTheMouseAndEachTouchThatIsOnOne) {
    InputSystem& input = engine->system<InputSystem>();
    // The picture covers 100..300 both ways, so the mouse and touch 1 are on it and touch 0 is
    // not.
    input.setMouse({150, 150});
    input.setTouch(0, {900, 450});
    input.setTouch(1, {120, 280});
    frames(1);
    EXPECT_TRUE(ui().isPointerOverControl());
    EXPECT_TRUE(ui().isPointerOverControl(UiSystem::kMouse));
    EXPECT_FALSE(ui().isPointerOverControl(0));
    EXPECT_TRUE(ui().isPointerOverControl(1));
    EXPECT_FALSE(ui().isPointerOverControl(2));  // no such finger
    input.setTouch(2, {110, 110});
    frames(1);
    EXPECT_TRUE(ui().isPointerOverControl(2));
    input.endTouch(2);
    frames(1);
    EXPECT_FALSE(ui().isPointerOverControl(2));

    SceneObject* setir = findObject("Setir");
    auto* group = setir->addComponent<CanvasGroup>();
    group->setAlpha(0);
    // No frame runs between these changes and the questions, so each answer reflects the state at
    // the call. Each switch is put back before the next is tried, which leaves a single cause for
    // each false.
    EXPECT_TRUE(ui().isPointerOverControl(1));  // faded out, still there
    group->blocksRaycasts = false;
    EXPECT_FALSE(ui().isPointerOverControl(1));
    group->blocksRaycasts = true;
    setir->getComponent<Image>()->raycastTarget = false;
    EXPECT_FALSE(ui().isPointerOverControl(1));
    setir->getComponent<Image>()->raycastTarget = true;
    canvas->getComponent<Canvas>()->setEnabled(false);
    EXPECT_FALSE(ui().isPointerOverControl(1));
}

TEST_F(PointerTest, AFadeLayerTakesTapsUntilItHasFadedOut) {
    // Covers the whole screen and is a later sibling of the wheel, so it is hit first wherever it
    // takes taps.
    SceneObject* fade = box("Screen fade", {0, 0}, {1000, 500});
    auto* black = fade->getComponent<Image>();
    // Any opacity above zero still takes the tap, even a barely visible 0.01. Zero lets it
    // through, and so does a fade that overshot to slightly below zero.
    for (auto [alpha, covered] : {std::pair{1.0f, true}, {0.01f, true}, {0.0f, false}, {-0.004f, false}}) {
        SCOPED_TRACE(alpha);
        black->color = {0, 0, 0, alpha};
        wheel->heard.clear();
        gesture({{200, 200}});
        // An empty record means that the layer took the tap; otherwise it reached the wheel
        // underneath.
        EXPECT_EQ(wheel->heard.empty(), covered);
        EXPECT_EQ(ui().raycast({200, 200}) == black, covered);
    }
    // An opacity group's controls stay where they are when it fades out.
    black->color = {0, 0, 0, 1};
    fade->addComponent<CanvasGroup>()->setAlpha(0);
    EXPECT_EQ(ui().raycast({200, 200}), black);
}

TEST_F(PointerTest, TheTopTargetTakesThePressByCanvasOrderAndThenHierarchyOrder) {
    SceneObject* cover = box("Cover", {150, 150}, {100, 100});  // later sibling: drawn over the wheel
    auto* coverTrigger = cover->addComponent<EventTrigger>();
    int covered = 0;
    coverTrigger->pointerDown.addListener(*coverTrigger, [&](PointerEventData&) { ++covered; });
    gesture({{200, 200}});
    EXPECT_EQ(covered, 1);
    // The press goes to the top target alone and does not fall through to the wheel under the same
    // point.
    EXPECT_TRUE(wheel->heard.empty());
    EXPECT_EQ(&ui().raycast({200, 200})->object(), cover);

    SceneObject* overlay = object("Overlay");
    overlay->addComponent<Canvas>()->sortingOrder = 5;
    SceneObject* shade = box("Shade", {0, 0}, {1000, 500}, overlay);
    EXPECT_EQ(&ui().raycast({200, 200})->object(), shade);
    // The same canvas now sorts below the fixture's, so the cover wins again at 200, 200. At 10,
    // 10 nothing lies above the shade, so it is still found there.
    overlay->getComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(&ui().raycast({200, 200})->object(), cover);
    EXPECT_EQ(&ui().raycast({10, 10})->object(), shade);
    EXPECT_EQ(ui().canvases().size(), 2u);
}

}  // namespace
}  // namespace lintas
