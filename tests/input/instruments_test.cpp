// The dashboard's needles and texts, and the engine's sound following the camera into and out of
// the cabin without a break.
#include <gtest/gtest.h>

#include "camera/camera_controller.h"
#include "input/car_input.h"
#include "input/engine_sound.h"
#include "input/game_input.h"
#include "input/plain_number.h"
#include "input/setir.h"
#include "input/speedo_meter.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_audio.h"
#include "shared/stored_keys.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// The dashboard tests' scene. bus() gives a real vehicle with a running engine; a test that needs
// exact speeds builds a bare car instead. speedo() adds the meter to either.
class Instruments : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameInput::resetAmounts();
        Setir::wheelAngle = 0;
        keys::Setir.write(std::string(stored::kControlButtons));
    }
    void TearDown() override {
        GameInput::resetAmounts();
        EngineTest::TearDown();
    }
    // The bus with its input component on a flat road, tagged as the player's, settled at idle.
    void bus() {
        SceneObject* road = object("Road");
        road->transform().setPosition({0, -0.5f, 0});
        // One unit high and centred at -0.5, so the road's surface lies at y = 0 and the bus is
        // set down just above it.
        road->addComponent<BoxCollider>()->size = {400, 1, 4000};
        SceneObject* original = engine->templateObject("vehicles/bus");
        // This assertion leaves only bus(), not the test that called it; the members then stay
        // null.
        ASSERT_NE(original, nullptr);
        vehicle = engine->instantiate(*original, {0, 0.05f, 0}, Quat(1, 0, 0, 0));
        vehicle->setTag("Player");
        vehicle->addComponent<CarInput>();
        physics = vehicle->getComponent<VehiclePhysics>();
        audio = vehicle->getComponent<VehicleAudio>();
        frames(120);
    }
    // The needles are plain objects, read back by their rotation. Scale ends a test does not set
    // keep the component's defaults.
    SpeedoMeter* speedo() {
        SceneObject* panel = object("Instruments");
        auto* s = panel->addComponent<SpeedoMeter>();
        s->needleRPM = object("Rev needle", panel);
        s->needleSpeed = object("Speed needle", panel);
        s->RPMText = object("RPMText", panel)->addComponent<Text>();
        s->GearText = object("GearText", panel)->addComponent<Text>();
        return s;
    }
    // The angle may come back a full turn away from the one that was set, such as 145 for 505, so
    // it is compared through deltaAngle.
    static float zOf(const Ref<SceneObject>& needle) { return needle->transform().localEulerAngles().z; }

    SceneObject* vehicle = nullptr;
    VehiclePhysics* physics = nullptr;
    VehicleAudio* audio = nullptr;
};

TEST_F(Instruments, TheRevNeedleCoversAFifthOfTheWayEachFrameAndTheTextsFollowTheEngine) {
    bus();
    ASSERT_NE(physics, nullptr);
    float rpm = audio->rpm();
    ASSERT_GT(rpm, 0);  // idling
    SpeedoMeter* s = speedo();
    s->startAngle = 120;
    s->endAngle = -120;
    s->maxRPM = 4000;
    // At 800 rpm, for example, the target is 120 - 240 x 800 / 4000 = 72. The first frame then
    // goes a fifth of the way, from 120 to 110.4.
    float target = 120 - 240 * rpm / 4000;
    frames(1);  // started at 0 rpm: the idle is a jump
    EXPECT_NEAR(s->angle, 120 + (target - 120) * 0.2f, 0.01f);
    EXPECT_FLOAT_EQ(s->prevAngle, 120);
    frames(1);
    // Two frames leave 0.8 x 0.8 = 0.64 of the way, so 0.36 of it is covered: 102.72 in the same
    // example.
    EXPECT_NEAR(s->angle, 120 + (target - 120) * 0.36f, 0.01f);
    EXPECT_NEAR(math::deltaAngle(zOf(s->needleRPM), s->angle), 0, 0.01f);
    EXPECT_EQ(s->RPMText->text, plainNumber(audio->rpm()));
    EXPECT_EQ(s->GearText->text, std::to_string(audio->gear()));
}

// Backwards the speed needle rests; the rev needle still follows the engine, whose speed is
// negative in reverse, and the gear reads -1.
TEST_F(Instruments, ReversingRestsTheSpeedNeedleWhileTheRevNeedleAndGearFollowTheEngine) {
    bus();
    SpeedoMeter* s = speedo();
    GameInput::accelAmount = -1;
    seconds(4);
    // Makes sure the bus is really rolling backwards, as the needle would also rest at a
    // standstill.
    ASSERT_LT(physics->speed(), -1);
    EXPECT_FLOAT_EQ(s->anglespeed, s->startAngleSpeed);
    EXPECT_NEAR(math::deltaAngle(zOf(s->needleSpeed), s->startAngleSpeed), 0, 0.01f);
    EXPECT_EQ(s->GearText->text, "-1");
    EXPECT_LT(audio->rpm(), 0);
    // The needle works from a positive figure though the engine's own is negative; only the text
    // keeps the minus sign.
    EXPECT_GT(s->currentRPM, 0);
    EXPECT_NE(s->angle, s->startAngle);
    EXPECT_EQ(s->RPMText->text.front(), '-');
}

TEST_F(Instruments, TheSpeedNeedleStandsAtTheSpeedAtOnceWithinItsScale) {
    SceneObject* car = object("Car");
    car->setTag("Player");
    auto* body = car->addComponent<Rigidbody>();
    // There is no road under this car, so without this it would fall and pick up a speed the test
    // did not set.
    body->setUseGravity(false);
    car->addComponent<VehiclePhysics>();
    car->addComponent<VehicleAudio>();
    SpeedoMeter* s = speedo();
    struct Case {
        float kmh, angle;
    };
    // The scale runs from 505 at rest to 100 at 250 km/h: 125 is halfway, 505 - 405 / 2 = 302.5.
    // Speeds of 400 and -30 are held at the two ends.
    for (Case c : {Case{0, 505}, Case{125, 302.5f}, Case{250, 100}, Case{400, 100}, Case{-30, 505}}) {
        SCOPED_TRACE(c.kmh);
        // Velocities are in metres per second, so 125 km/h is set as about 34.7.
        body->setVelocity({0, 0, c.kmh / 3.6f});
        // One frame must be enough, as this needle is not smoothed the way the rev needle is.
        frames(1);
        EXPECT_NEAR(s->anglespeed, c.angle, 0.5f);
    }
}

// A looping source that already plays the outside recording, with the sound component on the same
// object and a camera whose mode the tests switch.
class EngineSoundTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        camera = object("MainCamera")->addComponent<CameraController>();
        SceneObject* engineObject = object("Engine Sound");
        source = engineObject->addComponent<AudioSource>();
        source->clip = outside;
        source->loop = true;
        source->pitch = 1.3f;
        source->play();
        sound = engineObject->addComponent<EngineSound>();
        sound->audioClipInt = inside;
        sound->audioClipExt = outside;
    }
    static AudioClipPtr tone(const char* name) {
        return AudioClip::fromSamples(name, 1, 8000, std::vector<float>(8000 * 2, 0.25f));  // two seconds
    }
    // Both clips have the same length, so any place reached in one also exists in the other.
    AudioClipPtr inside = tone("inside"), outside = tone("outside");
    CameraController* camera = nullptr;
    AudioSource* source = nullptr;
    EngineSound* sound = nullptr;
};

TEST_F(EngineSoundTest, EachCameraModeGetsItsRecordingOnlyWhenTheModeChanges) {
    using Mode = CameraController::Mode;
    struct Case {
        Mode mode;
        const AudioClipPtr* clip;
        int currentCamera;
    };
    frames(1);
    EXPECT_EQ(sound->currentCamera, 1);  // the rig starts following
    // The last two modes share the outside recording, so there only the camera's number shows that
    // the change was noticed.
    for (Case c : {Case{Mode::Driver, &inside, 3}, Case{Mode::Orbit, &outside, 2}, Case{Mode::Driver, &inside, 3},
                   Case{Mode::Cinematic, &outside, 4}, Case{Mode::Follow, &outside, 1}}) {
        SCOPED_TRACE(c.currentCamera);
        camera->mode = c.mode;
        frames(1);
        EXPECT_EQ(source->clip, *c.clip);
        EXPECT_EQ(sound->currentCamera, c.currentCamera);
    }
    // The camera stays in Follow, whose recording is the outside one, so a component that set the
    // clip every frame would undo this.
    source->clip = inside;  // nobody else's clip is overwritten while the mode stays
    frames(2);
    EXPECT_EQ(source->clip, inside);
}

TEST_F(EngineSoundTest, TheSwapGoesOnFromTheSamePlaceInTheLoopAtTheSamePitch) {
    frames(1);
    ASSERT_TRUE(source->isPlaying());
    seconds(1);  // the pitch makes it some 1.3 s into the two-second clip
    float before = source->time();
    camera->mode = CameraController::Mode::Driver;
    frames(1);
    EXPECT_EQ(source->clip, inside);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pitch, 1.3f);
    float frame = 1.3f / 60;
    // The swap frame itself plays on by 1.3 / 60, about 0.022 s, so 1.3 becomes some 1.322. fmod
    // covers a wrap at the clip's end, and the tolerance allows one frame either way.
    EXPECT_NEAR(source->time(), std::fmod(before + frame, 2.0f), frame + 1e-3f);
    // A clip started afresh would stand at about 0.02 s after this one frame.
    EXPECT_GT(source->time(), 0.1f);  // not started again from the beginning
}

}  // namespace
}  // namespace lintas
