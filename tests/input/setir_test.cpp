// The on-screen steering wheel: the steering value's rounding, the finger's bearing rule, the dead
// zone, the lock and the fixed-step return to centre.
#include <gtest/gtest.h>

#include "input/setir.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

class Wheel : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Setir::wheelAngle = 0;
        SceneObject* control = object("Kontrol Setir");
        SceneObject* picture = object("Setir picture", control);
        picture->addComponent<RectTransform>();
        group = picture->addComponent<CanvasGroup>();
        image = picture->addComponent<Image>();
        wheel = control->addComponent<Setir>();
        wheel->setir = image;
        frames(1);
        wheel->wheelCenter = {400, 200};
    }
    void TearDown() override {
        Setir::wheelAngle = 0;
        EngineTest::TearDown();
    }
    PointerEventData at(Vec2 offset) {
        PointerEventData e;
        e.pointerId = 0;
        e.position = wheel->wheelCenter + offset;
        return e;
    }
    void press(Vec2 offset) {
        PointerEventData e = at(offset);
        wheel->eventTrigger->pointerDown.invoke(e);
        EXPECT_TRUE(e.used());
    }
    void dragTo(Vec2 offset) {
        PointerEventData e = at(offset);
        wheel->eventTrigger->drag.invoke(e);
        frames(1);
    }
    void release() {
        PointerEventData e = at({0, 0});
        wheel->eventTrigger->endDrag.invoke(e);
    }
    // A finger at `degrees` clockwise from straight up, `radius` from the centre.
    static Vec2 onCircle(float degrees, float radius = 100) {
        float a = degrees * math::kDegToRad;
        return {radius * std::sin(a), radius * std::cos(a)};
    }
    // Round the centre clockwise in steps of 10 degrees, never exactly above or below it.
    void circleClockwise(int steps, float fromDegrees = 5) {
        for (int i = 1; i <= steps; ++i) dragTo(onCircle(fromDegrees + 10 * i));
    }

    Setir* wheel = nullptr;
    Image* image = nullptr;
    CanvasGroup* group = nullptr;
};

TEST(SteeringValue, RoundsToThreeDecimalsWithHalvesToEven) {
    struct Case {
        float angle, want;
    };
    const Case cases[] = {
        {0, 0}, {250, 0.5f}, {500, 1}, {-500, -1}, {0.75f, 0.002f}, {1.25f, 0.002f}, {-0.75f, -0.002f},
        {1.75f, 0.004f}, {0.2f, 0}, {-250, -0.5f},
    };
    for (const Case& c : cases) {
        Setir::wheelAngle = c.angle;
        EXPECT_FLOAT_EQ(Setir::GetInput(), c.want) << c.angle;
    }
    Setir::wheelAngle = 0;
}

TEST_F(Wheel, ReleasedWheelReturnsAFixedStepPerFrame) {
    Setir::wheelAngle = 25;
    frames(1);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 15);
    frames(1);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 5);
    frames(1);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 0);

    Setir::wheelAngle = -7;
    frames(1);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 0);

    Setir::wheelAngle = 500;
    frames(49);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 10);
    frames(1);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 0);
}

TEST_F(Wheel, ClockwiseFingerTurnsClockwiseOverTheTopAndTheBottom) {
    press(onCircle(-30));  // left of the top: bearing 30
    dragTo(onCircle(0));   // straight up counts as the left half: 30 - 0 subtracted
    EXPECT_NEAR(Setir::wheelAngle, 30, 1e-3);
    dragTo(onCircle(10));
    dragTo(onCircle(20));
    EXPECT_NEAR(Setir::wheelAngle, 50, 1e-3);
    for (float deg = 30; deg <= 170; deg += 10) dragTo(onCircle(deg));  // down the right half
    EXPECT_NEAR(Setir::wheelAngle, 200, 1e-3);
    dragTo(onCircle(190));  // across the bottom: bearing 170 on both sides, no turn
    dragTo(onCircle(200));  // up the left half: the bearing falls, subtracted
    EXPECT_NEAR(Setir::wheelAngle, 210, 1e-3);
    EXPECT_NEAR(image->object().transform().localEulerAngles().z, 360 - 210, 1e-2);  // turned clockwise
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_TRUE(wheel->isPressed());

    for (float deg = 190; deg >= 20; deg -= 10) dragTo(onCircle(deg));  // back anticlockwise
    EXPECT_NEAR(Setir::wheelAngle, 30, 1e-3);
}

TEST_F(Wheel, AngleRoundsDown) {
    Setir::wheelAngle = 12.7f;
    EXPECT_EQ(wheel->GetAngle(), 12);
    Setir::wheelAngle = -0.5f;
    EXPECT_EQ(wheel->GetAngle(), -1);
}

TEST_F(Wheel, TurningPastTheLockHoldsAt500) {
    press(onCircle(5));
    for (int lap = 0; lap < 3; ++lap) circleClockwise(36, 5 + 360 * lap);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 500);
    EXPECT_FLOAT_EQ(Setir::GetInput(), 1);
    for (int lap = 0; lap < 6; ++lap)
        for (int i = 1; i <= 36; ++i) dragTo(onCircle(5 - 10 * i));
    EXPECT_FLOAT_EQ(Setir::wheelAngle, -500);
    EXPECT_FLOAT_EQ(Setir::GetInput(), -1);
}

TEST_F(Wheel, DeadZoneNeitherTurnsNorMakesTheWheelJump) {
    press({0, 100});
    dragTo({3, 3});    // into the dead zone: bearing 45, no turn
    dragTo({-4, -2});  // across it: still none
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 0);
    dragTo({0, -100});  // out again, straight down: the bearing was tracked inside, so 180 - bearing(-4,-2)
    float inside = wheel->bearing(wheel->wheelCenter + Vec2(-4, -2));
    EXPECT_NEAR(Setir::wheelAngle, -(180 - inside), 1e-3);  // left of centre: subtracted
}

TEST_F(Wheel, PressWithoutDragStaysHeldAndReleaseFadesBack) {
    Setir::wheelAngle = 40;
    press({50, 50});
    frames(3);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 40);  // held: no return
    wheel->Interactable = false;
    dragTo({100, 0});
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 40);  // frozen
    release();
    frames(1);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 30);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_FALSE(wheel->isPressed());
}

}  // namespace
}  // namespace lintas
