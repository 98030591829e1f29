// The garage's cameras: the orbit about the vehicle on show under fingers and by itself, and the
// turntable's turns to the sides and back.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera_menu.h"
#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

class Garage : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        input().setScreenSize({1000, 500});
        target = object("Camera target");
        target->transform().setPosition({0, 1, 0});
        eye = object("Main Camera");
        // Set before the component is added, because the orbit takes its starting yaw and pitch
        // from this rotation.
        eye->transform().setEulerAngles({8, 30, 0});
        cam = eye->addComponent<CameraMenu>();
        cam->target = target;
        frames(1);
    }
    InputSystem& input() { return engine->system<InputSystem>(); }
    float distanceToTarget() const { return glm::length(eye->transform().position() - target->transform().position()); }
    SceneObject* target = nullptr;
    SceneObject* eye = nullptr;
    CameraMenu* cam = nullptr;
};

TEST_F(Garage, StartsFromItsOwnRotationAndStandsAtItsDistanceFromTheTarget) {
    EXPECT_NEAR(cam->rotationYAxis, 30, 1e-3);
    EXPECT_NEAR(cam->rotationXAxis, 8, 1e-3);
    EXPECT_NEAR(distanceToTarget(), 5, 1e-3);
    Vec3 toTarget = glm::normalize(target->transform().position() - eye->transform().position());
    // A dot product of 1 between two unit vectors means the camera looks straight at the target.
    EXPECT_NEAR(glm::dot(toTarget, eye->transform().forward()), 1, 1e-4);
}

TEST_F(Garage, PitchStaysWithinZeroAndFiftyHoweverFarTheFingerDrags) {
    float lowest = 90, highest = -90;
    // Each drag covers 39 * 40 = 1560 pixels, three times the screen's height, so the pitch is
    // pushed hard against each limit in turn.
    for (Vec2 step : {Vec2{0, -40}, Vec2{0, 40}}) {
        for (int i = 0; i < 40; ++i) {
            input().setTouch(0, Vec2{500, 250} + step * static_cast<float>(i));
            frames(1);
            lowest = std::min(lowest, cam->rotationXAxis), highest = std::max(highest, cam->rotationXAxis);
            ASSERT_GE(cam->rotationXAxis, CameraMenu::kMinPitch);
            ASSERT_LE(cam->rotationXAxis, CameraMenu::kMaxPitch);
        }
        input().endTouch(0);
        seconds(3);
    }
    EXPECT_FLOAT_EQ(lowest, 0);
    EXPECT_FLOAT_EQ(highest, 50);
    EXPECT_GE(eye->transform().position().y, target->transform().position().y - 1e-3f);  // never below the floor's level
}

TEST_F(Garage, PinchingInDriftsOutTowardsTheMostAndNoFurther) {
    input().setTouch(1, {300, 250});
    for (int i = 0; i < 600; ++i) {
        // The gap shrinks by half a pixel a frame, from 400 to about 100, so the fingers never
        // meet.
        input().setTouch(0, {700 - i * 0.5f, 250});  // the fingers close slowly
        frames(1);
        ASSERT_LE(cam->distance, 15);
    }
    EXPECT_NEAR(cam->distance, 15, 0.05f);
    // The camera stands at lerpDistance, which eases after distance; hence the looser bound of 14
    // below, while distance itself is within 0.05 of 15.
    EXPECT_NEAR(distanceToTarget(), cam->lerpDistance, 1e-3);
    EXPECT_GT(cam->lerpDistance, 14);
}

TEST_F(Garage, AutoRotateSpinsSteadilyBelowItsOrbitingSpeed) {
    cam->AutoRotate = true;
    // Ten seconds let the spin build up to its steady rate; the same one-frame difference taken
    // ten seconds later then shows that it has stopped growing.
    seconds(10);
    float a = cam->rotationYAxis;
    frames(1);
    float perFrame = cam->rotationYAxis - a;
    seconds(10);
    a = cam->rotationYAxis;
    frames(1);
    EXPECT_GT(perFrame, 0.05f);
    EXPECT_LT(perFrame, cam->orbitingSpeed);
    EXPECT_NEAR(cam->rotationYAxis - a, perFrame, 1e-4);

    cam->AutoRotate = false;
    seconds(10);
    a = cam->rotationYAxis;
    frames(1);
    EXPECT_NEAR(cam->rotationYAxis, a, 1e-4);  // the spin dies away without it
}

class Turntable : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        table = object("Turntable");
        rotate = table->addComponent<CameraRotate>();
        frames(1);
    }
    // Angles come back as 0 to 360, so 310 is turned into -50 to tell left turns by their sign.
    float yaw() const {
        float y = table->transform().localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    SceneObject* table = nullptr;
    CameraRotate* rotate = nullptr;
};

TEST_F(Turntable, TurnsFiftyDegreesASideAndBackToStraight) {
    struct Case {
        void (*turn)(CameraRotate&);
        float yawAfter;
        const char* name;
    };
    // The cases share one turntable and depend on their order: each starts at the yaw the one
    // before it left.
    const Case cases[] = {
        {[](CameraRotate& r) { r.NoKiri(); }, 0, "back from the left while straight: no turn"},
        {[](CameraRotate& r) { r.KeKanan(); }, 50, "to the right"},
        {[](CameraRotate& r) { r.NoKanan(); }, 0, "back from the right"},
        {[](CameraRotate& r) { r.KeKiri(); }, -50, "to the left"},
        {[](CameraRotate& r) { r.NoKiri(); }, 0, "back from the left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.turn(*rotate);
        // A turn is ten steps of 5 degrees, one a frame, so twelve frames leave it finished with
        // room to spare.
        frames(12);
        EXPECT_NEAR(yaw(), c.yawAfter, 1e-3);
        EXPECT_FALSE(rotate->isRotating);
    }
}

TEST_F(Turntable, ATurnBackStopsAtStraightBeforeItsTenSteps) {
    table->transform().setLocalEulerAngles({0, 20, 0});
    // From 20 degrees, four steps of 5 reach straight; running all ten would overshoot to -30.
    rotate->NoKanan();
    frames(12);
    EXPECT_NEAR(yaw(), 0, 1e-3);
}

TEST_F(Turntable, TwoTurnsAtOnceAddTheirSteps) {
    rotate->KeKanan();
    frames(3);
    rotate->KeKanan();
    EXPECT_TRUE(rotate->isRotating);
    // This is eleven frames after the first call and eight after the second, so isRotating has to
    // stay set until the last running turn ends. Together they turn 2 * 50 = 100 degrees.
    frames(8);
    EXPECT_TRUE(rotate->isRotating);  // the first has ended, the second runs on
    frames(4);
    EXPECT_FALSE(rotate->isRotating);
    EXPECT_NEAR(yaw(), 100, 1e-3);
}

TEST_F(Turntable, SwitchedOffMidTurnItIsNoLongerTurning) {
    rotate->KeKiri();
    // The first step is taken in the call and one more in each of the three frames: 4 * 5 = 20
    // degrees.
    frames(3);
    table->setActive(false);
    EXPECT_FALSE(rotate->isRotating);
    table->setActive(true);
    frames(12);
    EXPECT_NEAR(yaw(), -20, 1e-3);  // the turn stopped where it was
}

}  // namespace
}  // namespace lintas
