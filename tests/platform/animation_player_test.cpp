// The animation player: states played by name, cross-fades, states that return to another, and
// clips from scene and animation files.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/scene/scene_file.h"
#include "render_test_content.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// A clip moving the child `path` from height a to height b over `length` seconds.
AnimationClipPtr rise(const std::string& path, float a, float b, float length, bool loop) {
    // The track holds position keys only, each a time and then x, y, z, so the child's rotation
    // and scale stay as they are, while x and z are written as 0.
    PoseTrack t;
    t.path = path;
    t.position = {{0, {0, a, 0}}, {length, {0, b, 0}}};
    return AnimationClip::create("rise", length, loop, {t});
}

// An empty `next` makes a state that has nowhere to go when its clip ends, and with `nextFade` 0
// the change to `next` happens at once.
AnimatorState state(std::string name, AnimationClipPtr clip, std::string next = "", float nextFade = 0) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.next = std::move(next);
    s.nextFade = nextFade;
    return s;
}

// `body` carries the player and `arm` is its child, named "Arm" because the tracks find what they
// move by that path. One player drives the arm in each test that uses it, so its pose comes from
// nowhere else.
class AnimatorTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dt = 0.05;  // whole twentieths of a second keep the expected times exact enough
        body = object("Penumpang");
        arm = object("Arm", body);
    }
    // Names no default state, so the tests count on the first state of the list being the one that
    // plays: "KAopen" before "KAclose", for example.
    Animator* player(std::vector<AnimatorState> states) {
        body->setActive(false);  // give the states before it is enabled, as a scene file does
        auto* a = body->addComponent<Animator>();
        a->states = std::move(states);
        body->setActive(true);
        return a;
    }
    // Reads the local position, the same value the tracks write, so wherever the body stands has
    // no effect on it.
    float height() const { return arm->transform().localPosition().y; }
    SceneObject* body = nullptr;
    SceneObject* arm = nullptr;
};

TEST_F(AnimatorTest, TheDefaultStatePlaysItsClipAndALoopingOneWrapsWhileItsTimeGoesOn) {
    PoseTrack sweep;
    sweep.path = "Arm";
    sweep.rotation = {{0, math::fromEuler({0, 0, 0})}, {1, math::fromEuler({0, 0, 90})}};
    sweep.scale = {{0, {1, 1, 1}}, {1, {2, 2, 2}}};
    Animator* a = player({state("wipe", AnimationClip::create("wipe", 1, true, {sweep}))});
    EXPECT_EQ(a->currentState(), "wipe");
    EXPECT_EQ(arm->transform().localScale(), Vec3(1));  // the first pose is there at once

    // Halfway between the two keys: 90 * 0.5 = 45 degrees, and a scale between 1 and 2 of 1.5.
    seconds(0.5);
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 45, 0.01f);
    EXPECT_NEAR(arm->transform().localScale().x, 1.5f, 1e-4f);
    EXPECT_EQ(arm->transform().localPosition(), Vec3(0));  // a property without keys is left alone

    // The clip has now run 0.5 + 0.75 = 1.25 s. `normalizedTime()` counts on past 1, while the
    // pose is taken from 0.25 of the second round: 90 * 0.25 = 22.5 degrees.
    seconds(0.75);
    EXPECT_NEAR(a->normalizedTime(), 1.25f, 1e-4f);
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 22.5f, 0.01f);
}

TEST_F(AnimatorTest, AStateThatEndsGoesToTheStateItNamesOrHoldsItsLastPose) {
    // "idle" lasts 2 s where the others last 1 s, so that a time in seconds can't pass for a
    // normalized one.
    Animator* a = player({state("idle", rise("Arm", 0, 0, 2, true)), state("sit", rise("Arm", 0, 1, 1, false), "idle"),
                          state("wave", rise("Arm", 0, 3, 1, false))});
    a->play("sit");
    seconds(0.5);
    EXPECT_EQ(a->currentState(), "sit");
    EXPECT_NEAR(height(), 0.5f, 1e-4f);
    seconds(0.7);  // 0.2 s past the end of "sit"
    EXPECT_TRUE(a->isInState("idle"));
    // The 0.2 s left over from "sit" is carried into "idle" instead of being dropped. Of its 2 s
    // that makes 0.1.
    EXPECT_NEAR(a->normalizedTime(), 0.2f / 2, 1e-4f);
    EXPECT_NEAR(height(), 0, 1e-6f);

    a->play("wave");
    // "wave" neither loops nor names a next state: it stays current and its time runs on to 1.5,
    // but the pose holds at the last key, height 3.
    seconds(1.5);
    EXPECT_EQ(a->currentState(), "wave");
    EXPECT_NEAR(a->normalizedTime(), 1.5f, 1e-4f);
    EXPECT_NEAR(height(), 3, 1e-5f);

    // The second argument is the point to enter at, in the terms of `normalizedTime()`, and it can
    // be read back before another frame has run.
    a->play("sit", 0.5f);
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-6f);
}

TEST_F(AnimatorTest, ACrossFadeBlendsOverAFractionOfTheNewStatesLengthEnteringAtTheGivenPoint) {
    Animator* a = player({state("idle1", rise("Arm", 0, 0, 1, true)), state("eat", rise("Arm", 0, 4, 2, true))});
    a->crossFade("eat", 0.5f, 0.25f);  // over 1 s, entering "eat" 0.5 s in (height 1)
    seconds(0.5);
    // During a fade `currentState()` is still the state being left, and `nextState()` the one
    // coming in. They change over only when the fade is complete.
    EXPECT_TRUE(a->isInTransition());
    EXPECT_EQ(a->currentState(), "idle1");
    EXPECT_EQ(a->nextState(), "eat");
    EXPECT_NEAR(height(), 0.5f * 2, 1e-4f);  // halfway between idle1 (0) and eat 1 s in (2)
    seconds(0.5);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_EQ(a->currentState(), "eat");
    EXPECT_EQ(a->nextState(), "");
    // "eat" plays on while it fades in: entered at 0.25, plus 1 s of its 2 s, gives 0.75, and so a
    // height of 4 * 0.75 = 3.
    EXPECT_NEAR(a->normalizedTime(), 0.75f, 1e-4f);
    EXPECT_NEAR(height(), 3, 1e-4f);

    // A fade under way is finished before the next one starts; play() ends a fade at once.
    a->crossFade("idle1", 0.5f);
    // One frame is 0.05 s and the fade takes half of the 1 s "idle1", so it is certainly still
    // under way when the next one is asked for.
    frames(1);
    a->crossFade("eat", 0.5f);
    EXPECT_EQ(a->currentState(), "idle1");
    a->play("idle1");
    EXPECT_FALSE(a->isInTransition());
    a->crossFade("eat", 0, 0.5f);  // no length to fade over: it switches
    EXPECT_EQ(a->currentState(), "eat");
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-6f);
}

TEST_F(AnimatorTest, AReturnCanFadeIntoTheStateItNames) {
    // Both clips are flat, at 2 and at 0, so the height shows nothing but how far the fade has
    // come.
    Animator* a = player({state("idle", rise("Arm", 2, 2, 1, true)), state("run", rise("Arm", 0, 0, 1, false), "idle", 0.5f)});
    a->play("run");
    seconds(1.0);
    EXPECT_TRUE(a->isInTransition());
    EXPECT_EQ(a->currentState(), "run");  // still the one being left
    // The fade lasts half of the 1 s "idle", so 0.25 s is its middle, height 1. One frame moves
    // the height by 0.05 / 0.5 * 2 = 0.2, so the tolerance does not stretch to a whole frame.
    seconds(0.25);
    EXPECT_NEAR(height(), 1, 0.15f);
    seconds(0.3);
    EXPECT_EQ(a->currentState(), "idle");
    EXPECT_NEAR(height(), 2, 1e-5f);
}

TEST_F(AnimatorTest, ADisabledPlayerIsFrozenAndAnUnknownStateChangesNothing) {
    Animator* a = player({state("KAopen", rise("Arm", 0, 1, 1, false)), state("KAclose", rise("Arm", 1, 0, 1, false))});
    seconds(0.5);
    a->setEnabled(false);
    float t = a->normalizedTime(), h = height();
    seconds(1);
    EXPECT_EQ(a->normalizedTime(), t);
    EXPECT_EQ(height(), h);
    a->setEnabled(true);
    // Time goes on from where it froze: 0.5 + 0.25 = 0.75. The second spent disabled is not made
    // up for.
    seconds(0.25);
    EXPECT_NEAR(a->normalizedTime(), 0.75f, 1e-4f);

    // Taken before the call, so that only messages logged from here on are searched.
    std::size_t mark = log::capturedCount();
    a->play("Buka");
    EXPECT_EQ(a->currentState(), "KAopen");
    EXPECT_TRUE(log::containsSince(mark, "has no state 'Buka'"));
    EXPECT_FALSE(a->hasState("Buka"));
    EXPECT_TRUE(a->hasState("KAclose"));
}

TEST_F(AnimatorTest, StatesAndClipsComeFromSceneFilesAndEachCopyMovesItsOwnParts) {
    testing::TempContent content;
    // Rotation keys are a time followed by x, y, z in degrees. No length is given, so the clip
    // ends with its last key, at 2 s.
    content.write("animations/render_test/door-open.json",
                  R"({"format": 1, "tracks": [{"path": "Pintu", "rotation": [[0, 0, 0, 0], [2, 0, 90, 0]]}]})");
    // A clip is either the name of an animation file or written out in place. "Tutup" stands last,
    // so it can only be current at the start because `defaultState` names it.
    content.write("templates/animation_ferry.json", R"({"format": 1, "object": {"name": "Kapal",
        "components": [{"type": "Animator", "defaultState": "Tutup", "states": [
            {"name": "Buka", "clip": "render_test/door-open", "next": "Terbuka"},
            {"name": "Terbuka", "clip": {"length": 1, "loop": true, "tracks": [{"path": "Pintu", "rotation": [[0, 0, 90, 0]]}]}},
            {"name": "Tutup", "clip": {"tracks": [{"path": "Pintu", "rotation": [[0, 0, 0, 0]]}]}}]}],
        "children": [{"name": "Pintu"}]}})");
    SceneObject* original = engine->templateObject("animation_ferry");
    ASSERT_NE(original, nullptr);
    // Two copies of one template have children of the same name. Only the first is told to play,
    // so the second's door must stay at 0.
    SceneObject* first = instantiate(*original);
    SceneObject* second = instantiate(*original);
    auto* a = first->getComponent<Animator>();
    EXPECT_EQ(a->currentState(), "Tutup");
    EXPECT_NEAR(a->normalizedTime(), 1, 1e-6f);  // a clip of no length counts as ended
    a->play("Buka");
    seconds(1);
    EXPECT_NEAR(first->findChild("Pintu")->transform().localEulerAngles().y, 45, 0.01f);
    EXPECT_NEAR(second->findChild("Pintu")->transform().localEulerAngles().y, 0, 0.01f);
    // 2.5 s in all is past the 2 s of "Buka", so "Terbuka" has taken over, and its single key
    // holds the door at 90.
    seconds(1.5);
    EXPECT_EQ(a->currentState(), "Terbuka");
    EXPECT_NEAR(first->findChild("Pintu")->transform().localEulerAngles().y, 90, 0.01f);

    // `clip` is raw JSON pasted in as the value of "clip", which is why a file name carries its
    // own quotes. `message` need only be a part of the error.
    struct Case {
        const char* clip;
        const char* message;
    } cases[] = {
        {R"("render_test/absent")", "no animation 'render_test/absent'"},
        {R"({"tracks": [{"position": [[1, 0, 0, 0], [0, 0, 0, 0]]}]})", "track 0: position keys must come in order of time"},
        {R"({"tracks": [{"rotation": [[0, 0, 0]]}]})", "expected a list of 4 numbers"},
        {R"({"speed": 2})", "a clip has no 'speed'"},
    };
    for (const Case& c : cases) {
        content.write("scenes/animation_bad.json",
                      std::string(R"({"format": 1, "scene": "animation_bad", "objects": [{"name": "A", "components": [{"type": "Animator", "states": [{"name": "s", "clip": )") +
                          c.clip + "}]}]}]}");
        // Declared inside the loop, so a message from the case before can't satisfy this one. One
        // bad clip fails the whole scene.
        std::string error;
        EXPECT_EQ(SceneFileLoader::loadScene(*engine, "animation_bad", error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace lintas
