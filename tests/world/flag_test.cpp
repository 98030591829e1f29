// The flag flip-book: frames shown by the whole part of the frame position, a flag off screen kept
// as it is, ping-pong starting backwards, playing once, and the start stagger shared by all flags.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/camera.h"
#include "support/engine_fixture.h"
#include "world/flag_animated_mesh.h"

namespace lintas {
namespace {

// A flag shows its animation by swapping the mesh in its MeshFilter, so these tests build eight
// known meshes and find the one on show by pointer. Flags made by flag() stand in the camera's
// view, and turning the camera is what takes one out of sight. Tests set a flag's fields first and
// then run frames, since the flag starts only once frames run. The stagger counter is static and
// shared by the flags, so SetUp puts it back to 0 for each test.
class Flags : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FlagAnimatedMesh::updateSeed = 0;
        camera = object("Main")->addComponent<Camera>();  // at the origin, looking north
        container = object("Frames");
        container->setActive(false);
        for (int i = 0; i < kFrames; ++i) {
            auto* f = object("Frame " + std::to_string(i), container)->addComponent<MeshFilter>();
            // The boxes grow from 1.0 to 1.7 high, so each frame has a shape of its own.
            f->mesh = Mesh::box({1, 1 + 0.1f * static_cast<float>(i), 1});
            meshes.push_back(f->mesh);
        }
    }
    // A flag 10 units ahead of the camera, not yet started.
    FlagAnimatedMesh* flag(bool pingPong, bool loop = true) {
        SceneObject* o = object("Flag");
        o->transform().setPosition({0, 0, 10});
        o->addComponent<MeshFilter>();
        o->addComponent<MeshRenderer>();
        auto* f = o->addComponent<FlagAnimatedMesh>();
        f->meshContainerFBX = container;
        f->pingPong = pingPong;
        f->loop = loop;
        f->playSpeed = 8;
        return f;
    }
    int shownFrame(FlagAnimatedMesh* f) {
        const MeshPtr& m = f->object().getComponent<MeshFilter>()->mesh;
        for (int i = 0; i < kFrames; ++i)
            if (meshes[static_cast<std::size_t>(i)] == m) return i;
        // The flag shows none of the container's meshes.
        return -1;
    }

    static constexpr int kFrames = 8;
    Camera* camera = nullptr;
    SceneObject* container = nullptr;
    std::vector<MeshPtr> meshes;
};

TEST_F(Flags, AFlagOffScreenKeepsItsFrameUntilItIsSeenAgain) {
    FlagAnimatedMesh* f = flag(false);
    seconds(0.5);
    EXPECT_EQ(f->currentSpeed, 8);
    float before = f->currentFrame;
    // At 8 frames a second this is about 2.4 frames, too few to go round all 8 and land on the
    // same position.
    seconds(0.3);
    EXPECT_NE(f->currentFrame, before) << "seen: it waves";
    // The position can lie below 0, where frame 0 is shown; otherwise the fraction is dropped, so
    // 3.7 shows frame 3.
    EXPECT_EQ(shownFrame(f), static_cast<int>(f->currentFrame < 0 ? 0 : f->currentFrame));

    camera->transform().setEulerAngles({0, 180, 0});
    // One frame passes with the camera turned away before the position is taken as the one to be
    // kept.
    frames(1);
    float kept = f->currentFrame;
    int keptFrame = shownFrame(f);
    seconds(2);
    EXPECT_EQ(f->currentFrame, kept);
    EXPECT_EQ(shownFrame(f), keptFrame);

    camera->transform().setEulerAngles({0, 0, 0});
    seconds(0.3);
    EXPECT_NE(f->currentFrame, kept);
}

TEST_F(Flags, APingPongFlagStartsBackwardsThenTurnsAtEachEnd) {
    Random::seed(11);
    FlagAnimatedMesh* f = flag(true);
    // With both settings off the first frame gets the flag's start over without playing; the
    // random start is then turned on for the calls to Play() below.
    f->randomStartFrame = false;
    f->playOnAwake = false;
    frames(1);
    f->randomStartFrame = true;
    // A start far enough from frame 0 that the first steps are plainly backwards.
    do f->Play(); while (f->currentFrame < 3);
    float start = f->currentFrame;
    frames(2);
    EXPECT_LT(f->currentFrame, start);
    // The toggle is false while the flag runs backwards.
    EXPECT_FALSE(f->pingPongToggle);

    std::vector<int> shown;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        shown.push_back(shownFrame(f));
    }
    // Down to 0, up to the last frame, and down again: no frame is ever skipped or out of range.
    bool sawBottom = false, sawTop = false;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        // Repeating a frame is fine, but a plain loop's jump from 7 to 0 would be a step of 7 and
        // fail.
        EXPECT_LE(std::abs(shown[i] - shown[i - 1]), 1) << "frame " << i;
        sawBottom = sawBottom || shown[i] == 0;
        sawTop = sawTop || shown[i] == kFrames - 1;
    }
    EXPECT_TRUE(sawBottom);
    EXPECT_TRUE(sawTop);
}

TEST_F(Flags, WithoutLoopAFlagPlaysOnceAndThenItsRendererIsHidden) {
    struct Case {
        bool loop;
        bool pingPong;
        bool runsOn;
    };
    // Looping alone decides whether the flag runs on; ping-pong without loop must end too.
    const Case cases[] = {{true, false, true}, {false, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        FlagAnimatedMesh* f = flag(c.pingPong, c.loop);
        f->randomStartFrame = false;
        // One pass takes a second and a pass there and back about two, so three seconds leave room
        // for the delayed start.
        seconds(3);  // 8 frames at 8 a second, played from frame 0
        auto* r = f->object().getComponent<MeshRenderer>();
        EXPECT_EQ(f->enabled(), c.runsOn) << "loop " << c.loop << " ping-pong " << c.pingPong;
        EXPECT_EQ(r->enabled(), c.runsOn) << "loop " << c.loop << " ping-pong " << c.pingPong;
        // Each case's flag is removed before the next is built, so only one is under test at a
        // time.
        destroy(&f->object());
        frames(1);
    }
}

TEST_F(Flags, SuccessiveFlagsStartHalfAMillisecondApartTheStaggerWrappingAtTheInterval) {
    std::vector<FlagAnimatedMesh*> made;
    for (int i = 0; i < 3; ++i) made.push_back(flag(false));
    frames(1);
    // Three starts add 0.0005 each to the shared counter.
    EXPECT_NEAR(FlagAnimatedMesh::updateSeed, 0.0015f, 1e-7f);

    // One more step gives 0.0503, which reaches the interval; the counter then drops to exactly 0
    // and does not carry the remainder over.
    FlagAnimatedMesh::updateSeed = 0.0498f;
    FlagAnimatedMesh* late = flag(false);
    frames(1);
    // The wrap affects the counter only: this flag's own delayed Play is still pending.
    EXPECT_TRUE(late->isInvoking("Play"));
    EXPECT_EQ(FlagAnimatedMesh::updateSeed, 0) << "reached the interval: starts again from 0";
}

TEST_F(Flags, RandomTurnsAreWholeDegreesAboutTheFlaggedAxesOnly) {
    FlagAnimatedMesh* f = flag(false);
    // The tilt of 30 tells an axis left alone from one that was reset to 0.
    f->transform().setLocalEulerAngles({0, 0, 30});
    f->randomRotateY = true;
    Random::seed(5);
    f->RandomRotate();
    Vec3 e = f->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 30, 1e-3f);
    // The angle is compared with its own rounding, so the check holds whichever whole degree the
    // seed gives.
    EXPECT_NEAR(e.y, std::round(e.y), 1e-3f);
}

}  // namespace
}  // namespace lintas
