/*
 * Feeds keys, touches and acceleration into the engine's InputSystem and checks what the static
 * Input queries then report. Events go in between frames and are taken up by the next frames call,
 * so the order is feed, run a frame, read.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

using InputTest = testing::EngineTest;

TEST_F(InputTest, KeysGoDownForOneFrameAndAreHeldUntilReleased) {
    InputSystem& in = engine->system<InputSystem>();
    in.pressKey("joystick 1 button 10");
    EXPECT_FALSE(Input::getKey("joystick 1 button 10"));  // from the next frame on
    frames(1);
    EXPECT_TRUE(Input::getKeyDown("Joystick 1 Button 10"));  // names ignore case
    EXPECT_TRUE(Input::getKey("joystick 1 button 10"));
    frames(1);
    EXPECT_FALSE(Input::getKeyDown("joystick 1 button 10"));
    EXPECT_TRUE(Input::getKey("joystick 1 button 10"));
    in.releaseKey("joystick 1 button 10");
    frames(1);
    EXPECT_TRUE(Input::getKeyUp("joystick 1 button 10"));
    EXPECT_FALSE(Input::getKey("joystick 1 button 10"));

    // Press and release both arrive before a single frame, yet down shows in the first frame and
    // up in the second, so a quick tap is not lost.
    in.tapKey("c");
    frames(1);
    EXPECT_TRUE(Input::getKeyDown("c"));
    frames(1);
    EXPECT_TRUE(Input::getKeyUp("c"));
    EXPECT_FALSE(Input::getKey("c"));
}

TEST_F(InputTest, TouchesTrackMovementAndTimeSinceTheLastMove) {
    InputSystem& in = engine->system<InputSystem>();
    in.setTouch(7, {100, 100});
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    frames(2);
    in.setTouch(7, {130, 90});
    frames(1);
    const Touch& t = Input::getTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.deltaPosition, Vec2(30, -10));
    // The touch began in the first frame, lay still for two and moved in the fourth, so three
    // frame times lie between its last two changes.
    EXPECT_NEAR(t.deltaTime, 3 * dt, 1e-6);
    frames(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(0, 0));
    in.endTouch(7);
    frames(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    // An ended touch still counts during the frame that reports Ended, and leaves the list one
    // frame later.
    frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    in.setAcceleration({0.3f, 0, -0.9f});
    frames(1);
    EXPECT_EQ(Input::acceleration(), Vec3(0.3f, 0, -0.9f));
}

}  // namespace
}  // namespace lintas
