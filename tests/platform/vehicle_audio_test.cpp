// The vehicle audio component: the Finish and Laut flags, horns and the brake release as
// overlapping one-shots, the air brake, and the engine kept sounding at a pitch that follows it.
#include <gtest/gtest.h>

#include "platform/physics/vehicle_audio.h"
#include "vehicle_track.h"

namespace lintas {
namespace {

// One channel at 1000 samples a second, so the length in seconds follows from the sample count: 2
// seconds are 2000 samples. Made in memory, the tests need no recordings.
AudioClipPtr tone(const std::string& name, float seconds = 2) {
    return AudioClip::fromSamples(name, 1, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.25f));
}

class VehicleAudioTest : public testing::VehicleTrack {
protected:
    void SetUp() override {
        VehicleTrack::SetUp();
        bus = spawn("vehicles/bus");
        audio = bus->getComponent<VehicleAudio>();
        // The clips are two seconds long, so a shot started in a test is still in the list a frame
        // or two later.
        audio->hornClip = tone("horn");
        audio->specialHornClip = tone("special");
        audio->brakeClip = tone("release");
        audio->airBrakeSource->clip = tone("hiss");
        frames(2);
    }
    // A trigger box centred on the given point: it reports the bus without stopping it. It reaches
    // 10 to each side, 3 up and down, and 2 along z.
    SceneObject* volume(const std::string& tag, Vec3 at) {
        SceneObject* o = object(tag + " volume");
        o->setTag(tag);
        o->transform().setPosition(at);
        auto* b = o->addComponent<BoxCollider>();
        b->size = {20, 6, 4};
        b->isTrigger = true;
        return o;
    }
    SceneObject* bus = nullptr;
    VehicleAudio* audio = nullptr;
};

TEST_F(VehicleAudioTest, FinishAndLautGoUpInTheirVolumesAndStayUp) {
    audio->finishTag = "Finish";  // as the driving scene names them
    audio->lautTag = "Laut";
    volume("Untagged", {0, 2, 0});
    frames(2);
    EXPECT_FALSE(audio->Finish);
    EXPECT_FALSE(audio->Laut);

    volume("Finish", {0, 2, 40});
    body->teleport({0, 0.1f, 40}, Quat(1, 0, 0, 0));
    // The flags follow from the physics noticing the overlap, so frames have to run after a
    // teleport before they are checked.
    frames(2);
    EXPECT_TRUE(audio->Finish);
    EXPECT_FALSE(audio->Laut);
    // 240 away along z and far outside the box, so this checks that leaving the volume does not
    // lower the flag.
    body->teleport({0, 0.1f, -200}, Quat(1, 0, 0, 0));
    frames(5);
    EXPECT_TRUE(audio->Finish);  // never cleared during the drive

    // Set far to the side of the Finish volume, so that the bus touches one of them at a time.
    volume("Laut", {300, 2, 0});
    body->teleport({300, 0.1f, 0}, Quat(1, 0, 0, 0));
    frames(2);
    EXPECT_TRUE(audio->Laut);
}

// The flags know no tags of their own: without names from the game no volume raises them.
TEST_F(VehicleAudioTest, FlagsGoUpOnlyForTheTagsTheGameNames) {
    volume("Finish", {0, 2, 40});
    body->teleport({0, 0.1f, 40}, Quat(1, 0, 0, 0));
    frames(2);
    EXPECT_FALSE(audio->Finish);

    // An arbitrary name shows that the tag is compared with lautTag and not with a fixed word.
    audio->lautTag = "Sea";
    volume("Sea", {300, 2, 0});
    body->teleport({300, 0.1f, 0}, Quat(1, 0, 0, 0));
    frames(2);
    EXPECT_TRUE(audio->Laut);
    EXPECT_FALSE(audio->Finish);
}

TEST_F(VehicleAudioTest, HornsAndTheBrakeReleasePlayOnceAtEightTenthsAndOverlap) {
    AudioSource* main = audio->mainSource.get();
    audio->DoHorn();
    // A frame between the two horns moves the first one on, so they can be told apart by position
    // below.
    frames(1);
    audio->DoHorn();
    // Sent by name to the object, as a caller without the component's type would do it; it has to
    // reach DoSpecial all the same.
    bus->sendMessage("DoSpecial");
    audio->DoBrake();
    const auto& shots = main->oneShots();
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_EQ(shots[0].clip, audio->hornClip);
    EXPECT_EQ(shots[1].clip, audio->hornClip);
    EXPECT_EQ(shots[2].clip, audio->specialHornClip);
    EXPECT_EQ(shots[3].clip, audio->brakeClip);
    for (const auto& s : shots) EXPECT_FLOAT_EQ(s.volumeScale, 0.8f);
    EXPECT_GT(shots[0].frame, shots[1].frame);  // the first is already under way
    EXPECT_TRUE(main->isPlaying());

    // Without a clip no shot is added, so the count stays at four.
    audio->hornClip = nullptr;
    audio->DoHorn();
    EXPECT_EQ(main->oneShots().size(), 4u);
    audio->mainSource = nullptr;
    audio->DoHorn();  // no source: nothing
}

TEST_F(VehicleAudioTest, TheAirBrakeRestartsWhilePressedAndStopsWhenLetGo) {
    AudioSource* hiss = audio->airBrakeSource.get();
    audio->BrakeDown();
    EXPECT_TRUE(hiss->isPlaying());
    frames(30);
    EXPECT_GT(hiss->time(), 0.3f);
    // A second press without a release in between starts the hiss again from the beginning instead
    // of letting it run on.
    audio->BrakeDown();
    EXPECT_FLOAT_EQ(hiss->time(), 0);
    EXPECT_TRUE(hiss->isPlaying());
    // The brake release goes to the main source, so it must not keep the hiss going when BrakeUp
    // comes.
    audio->DoBrake();
    audio->BrakeUp();
    EXPECT_FALSE(hiss->isPlaying());

    // The local pointer still refers to the source the component has let go of, so the last check
    // shows that neither call touched it.
    audio->airBrakeSource = nullptr;
    audio->BrakeDown();
    audio->BrakeUp();
    EXPECT_FALSE(hiss->isPlaying());
}

TEST_F(VehicleAudioTest, TheEngineKeepsSoundingAndItsPitchFollowsTheRevs) {
    AudioSource* engineSound = audio->engineSource.get();
    // The test sets a clip but does not play it: the component has to start the source and make it
    // loop.
    engineSound->clip = tone("engine", 0.5f);
    frames(1);
    EXPECT_TRUE(engineSound->isPlaying());
    EXPECT_TRUE(engineSound->loop);
    EXPECT_FLOAT_EQ(engineSound->pitch, audio->idlePitch);
    EXPECT_FLOAT_EQ(audio->rpm(), vehicle->engineRpm());

    vehicle->throttleInput = 1;
    until([&] { return vehicle->gear() == 1 && vehicle->engineRpm() > 1800; }, 20);
    // The pitch is set once a frame, so one more runs after the revs are reached. The same holds
    // after the clip is swapped and after the source is stopped.
    frames(1);
    float revving = engineSound->pitch;
    EXPECT_GT(revving, audio->idlePitch + 0.5f);
    EXPECT_LE(revving, audio->maxPitch);
    EXPECT_EQ(audio->gear(), vehicle->gear());

    engineSound->clip = tone("interior", 0.5f);  // the camera swapped the recording
    frames(1);
    EXPECT_TRUE(engineSound->isPlaying());
    engineSound->stop();
    frames(1);
    EXPECT_TRUE(engineSound->isPlaying());
}

// The sign carries the direction: in reverse the component gives gear -1 and revs below zero, so
// code that wants the engine speed alone has to take the absolute value.
TEST_F(VehicleAudioTest, ReversingReportsNegativeRevs) {
    vehicle->throttleInput = -1;
    frames(50);
    EXPECT_EQ(audio->gear(), -1);
    EXPECT_LT(audio->rpm(), 0);
}

}  // namespace
}  // namespace lintas
