// Sound clips from files, sources playing, pausing and one-shots over them, and what a player hears
// of it through the sound device (rendered by the loopback device).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal_output.h"
#include "platform/log/log.h"
#include "support/engine_fixture.h"
#include "support/tone_file.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

// A mono float WAV whose sample i is i / frames: what is heard tells where in the clip it is.
std::string writeRamp(const fs::path& path, float seconds, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (sf_count_t i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(i) / frames;
    sf_writef_float(f, s.data(), frames);
    sf_close(f);
    return path.string();
}

// A clip of constant value, so a mix can be checked by plain arithmetic.
AudioClipPtr level(float value, float seconds, int rate = 1000) {
    return AudioClip::fromSamples("level", 1, rate, std::vector<float>(static_cast<std::size_t>(seconds * rate), value));
}

float rms(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v) sum += double(x) * x;
    return v.empty() ? 0 : static_cast<float>(std::sqrt(sum / v.size()));
}

class AudioTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("lintas_audio_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "sounds");
        measureUnit();
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir);
    }
    AudioSource* source(const std::string& name = "speaker") {
        auto* s = object(name)->addComponent<AudioSource>();
        return s;
    }
    std::vector<float> heard(int frames = 1000) {
        std::vector<float> out(static_cast<std::size_t>(2 * frames));
        engine->system<AudioSystem>().mix(out.data(), frames);
        return out;
    }
    // How loud a full-scale mono sound with no place is on each side: the device pans it to the
    // centre, a little under full scale on either side.
    float unit() const { return unit_; }
    void measureUnit() {
        SceneObject* o = object("unit");
        auto* s = o->addComponent<AudioSource>();
        s->clip = level(1, 1);
        s->play();
        unit_ = heard(10)[0];
        s->stop();
        engine->destroy(o);
        EXPECT_GT(unit_, 0.5f);
        EXPECT_LE(unit_, 1.0f);
    }
    fs::path dir;
    float unit_ = 0;
};

TEST_F(AudioTest, ClipsLoadFromEveryFileKindWithTheirLengthChannelsAndRate) {
    struct Case {
        const char* file;
        int format;
        int channels;
    } cases[] = {
        {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = testing::writeToneFile(dir / c.file, {.seconds = 1.5, .rate = 44100, .channels = c.channels, .format = c.format});
        AudioClipPtr clip = AudioClip::load(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), "tone");
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->rate(), 44100);
        EXPECT_NEAR(clip->length(), 1.5f, 0.06f);  // lossy coders may pad a little
        std::vector<float> s(static_cast<std::size_t>(2000 * c.channels));
        clip->read(20000, 2000, s.data());
        EXPECT_NEAR(rms(s), 0.5f / std::sqrt(2.0f), 0.05f);  // the tone survived decoding

        AudioClipPtr streamed = AudioClip::stream(path);
        ASSERT_NE(streamed, nullptr);
        EXPECT_TRUE(streamed->streamed());
        EXPECT_NEAR(streamed->length(), clip->length(), 0.06f);
        std::vector<float> t(s.size());
        streamed->read(20000, 2000, t.data());
        EXPECT_NEAR(rms(t), rms(s), 0.02f);
        streamed->read(5000, 2000, t.data());  // and back again
        clip->read(5000, 2000, s.data());
        EXPECT_NEAR(rms(t), rms(s), 0.02f);
    }
}

TEST_F(AudioTest, ReadingPastEitherEndGivesSilenceAndAMissingFileGivesNoClip) {
    AudioClipPtr clip = level(0.25f, 1);  // 1000 frames
    std::vector<float> s(10, 9.0f);
    clip->read(995, 10, s.data());
    EXPECT_EQ(s[4], 0.25f);
    EXPECT_EQ(s[5], 0.0f);
    clip->read(-5, 10, s.data());
    EXPECT_EQ(s[4], 0.0f);
    EXPECT_EQ(s[5], 0.25f);

    std::size_t mark = log::capturedCount();
    EXPECT_EQ(AudioClip::load((dir / "nothing.wav").string()), nullptr);
    EXPECT_TRUE(log::containsSince(mark, "Cannot read the sound"));
}

TEST_F(AudioTest, ResourcesAreFoundInTheContentRootsOnceAndSceneFieldsNameThem) {
    testing::writeToneFile(dir / "sounds" / "horn.wav", {.seconds = 0.5, .format = SF_FORMAT_WAV | SF_FORMAT_FLOAT});
    engine->addContentRoot(dir.string());
    AudioClipPtr a = AudioClip::resource("horn");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, AudioClip::resource("horn"));
    EXPECT_EQ(AudioClip::resource("../sounds/horn"), nullptr);  // never outside sounds/

    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "audio_scene.json") << R"({"format": 1, "scene": "audio_scene", "objects": [
        {"name": "Klakson", "components": [{"type": "AudioSource", "clip": "horn", "loop": true, "volume": 0.5,
                                            "playOnAwake": false}]}]})";
    engine->loadScene("audio_scene");
    frames(1);
    SceneObject* o = findObject("Klakson");
    ASSERT_NE(o, nullptr);
    auto* s = o->getComponent<AudioSource>();
    EXPECT_EQ(s->clip, a);
    EXPECT_TRUE(s->loop);
    EXPECT_FALSE(s->isPlaying());
}

// A scene read ahead of its load has its sounds found and opened on the reading thread: its
// sources get the clips a scene loaded at once would, one clip for every source naming a sound, and
// the one loaded before. A file that is no sound is said where it is used, once.
TEST_F(AudioTest, SoundsOfASceneReadAheadAreOpenedWithItAndAreTheSameClips) {
    testing::writeToneFile(dir / "sounds" / "horn.wav", {.seconds = 0.5, .format = SF_FORMAT_WAV | SF_FORMAT_FLOAT});
    writeRamp(dir / "sounds" / "bell.wav", 0.25f, 8000);
    std::ofstream(dir / "sounds" / "broken.wav") << "no sound in here";
    engine->addContentRoot(dir.string());
    AudioClipPtr horn = AudioClip::resource("horn");
    ASSERT_NE(horn, nullptr);
    fs::create_directories(dir / "scenes");
    auto sceneNaming = [&](const std::string& scene, const std::vector<std::string>& sounds) {
        std::string objects;
        for (std::size_t i = 0; i < sounds.size(); ++i)
            objects += std::string(i ? "," : "") + R"({"name": "Speaker )" + std::to_string(i) +
                       R"(", "components": [{"type": "AudioSource", "clip": ")" + sounds[i] + R"(", "playOnAwake": false}]})";
        std::ofstream(dir / "scenes" / (scene + ".json")) << R"({"format": 1, "scene": ")" + scene + R"(", "objects": [)" + objects + "]}";
    };
    auto loadAhead = [&](const std::string& scene) {
        engine->prepareScene(scene);
        SceneLoad load = engine->loadSceneAdditive(scene);
        for (int i = 0; i < 120 && !load.done(); ++i) frames();
        return load;
    };
    auto clipOf = [](const std::string& name) { return findObject(name)->getComponent<AudioSource>()->clip; };

    sceneNaming("sounding", {"horn", "bell", "bell"});
    LogCapture log;
    SceneLoad sounding = loadAhead("sounding");
    ASSERT_TRUE(sounding.done() && !sounding.failed());
    EXPECT_EQ(clipOf("Speaker 0"), horn);
    AudioClipPtr bell = clipOf("Speaker 1");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(clipOf("Speaker 2"), bell);
    EXPECT_EQ(bell, AudioClip::resource("bell"));
    EXPECT_EQ(bell->rate(), 8000);
    EXPECT_EQ(bell->frames(), 2000);
    std::vector<float> samples(2000);
    bell->read(0, 2000, samples.data());
    EXPECT_FLOAT_EQ(samples[1000], 0.5f);

    sceneNaming("silent", {"broken"});
    SceneLoad silent = loadAhead("silent");
    EXPECT_TRUE(silent.failed());
    EXPECT_EQ(log.count("Cannot read the sound"), 1u);
    EXPECT_TRUE(log.contains("no sound 'broken'"));
}

TEST_F(AudioTest, AClipPlaysForItsLengthAndALoopedOneWrapsAround) {
    AudioSource* s = source();
    s->clip = level(0.5f, 1);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    seconds(0.5);
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);
    seconds(0.6);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);

    s->loop = true;
    s->play();
    seconds(1.25);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 0.02f);
}

TEST_F(AudioTest, PitchChangesHowFastAClipRunsOut) {
    AudioSource* fast = source("fast");
    fast->clip = level(0.5f, 1);
    fast->pitch = 2;
    fast->play();
    AudioSource* backwards = source("backwards");
    backwards->clip = fast->clip;
    backwards->pitch = -1;
    backwards->play();
    EXPECT_NEAR(backwards->time(), 1.0f, 0.01f);
    seconds(0.4);
    EXPECT_NEAR(fast->time(), 0.8f, 0.04f);
    EXPECT_NEAR(backwards->time(), 0.6f, 0.04f);
    seconds(0.2);
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_TRUE(backwards->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheClipAndEndOnTheirOwn) {
    AudioSource* s = source();
    s->clip = level(0.1f, 10);
    s->loop = true;
    s->play();
    AudioClipPtr horn = level(0.2f, 1);
    s->playOneShot(horn.get(), 0.8f);
    seconds(0.5);
    s->playOneShot(horn.get(), 0.8f);
    ASSERT_EQ(s->oneShots().size(), 2u);
    EXPECT_EQ(s->clip->name(), "level");  // the clip that plays is untouched

    std::vector<float> both = heard(10);
    EXPECT_NEAR(both[0], (0.1f + 2 * 0.8f * 0.2f) * unit(), 1e-4f);
    EXPECT_NEAR(both[1], both[0], 1e-6f);  // a mono clip is heard on both sides

    horn.reset();  // a one-shot keeps its clip alive while it sounds
    seconds(0.6);
    ASSERT_EQ(s->oneShots().size(), 1u);
    EXPECT_NEAR(heard(10)[0], (0.1f + 0.8f * 0.2f) * unit(), 1e-4f);
    seconds(0.5);
    EXPECT_TRUE(s->oneShots().empty());
    EXPECT_TRUE(s->isPlaying());

    AudioSource* quiet = source("quiet");
    quiet->playOneShot(nullptr, 1);
    EXPECT_FALSE(quiet->isPlaying());
    quiet->playOneShot(level(0.3f, 0.2f).get(), 1);
    EXPECT_TRUE(quiet->isPlaying());  // a one-shot alone counts as playing
    seconds(0.3);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioTest, AHornIsLouderThanSilenceAndAPausedSourceIsSilent) {
    testing::writeToneFile(dir / "horn.wav", {.seconds = 2, .amplitude = 0.6f, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    AudioSource* s = source();
    s->clip = AudioClip::load((dir / "horn.wav").string());
    EXPECT_EQ(rms(heard(4410)), 0);
    s->play();
    frames(3);
    float loud = rms(heard(4410));
    EXPECT_NEAR(loud, 0.6f / std::sqrt(2.0f) * unit(), 0.03f);

    s->pause();
    float at = s->time();
    EXPECT_FALSE(s->isPlaying());
    seconds(0.5);
    EXPECT_EQ(rms(heard(4410)), 0);
    EXPECT_EQ(s->time(), at);
    s->playOneShot(s->clip.get(), 1);  // held with the rest until unpaused
    EXPECT_EQ(rms(heard(4410)), 0);

    s->unPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(rms(heard(4410)), loud);
    s->volume = 0.5f;
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(rms(heard(4410)), 0);
}

TEST_F(AudioTest, WhatIsHeardIsResampledAndFollowsVolumeMuteAndDistance) {
    AudioSource* s = source();
    s->clip = level(0.5f, 2, 500);  // 500 frames a second, heard at 44.1 kHz
    s->play();
    std::vector<float> out = heard(66150);
    EXPECT_NEAR(out[2 * 66149], 0.5f * unit(), 1e-5f);  // 1.5 s in: still sounding
    s->volume = 0.5f;
    EXPECT_NEAR(heard(10)[0], 0.25f * unit(), 1e-5f);
    s->mute = true;
    EXPECT_EQ(heard(10)[0], 0);
    s->mute = false;

    // Straight ahead of the ears, a positional sound fades with the distance beyond minDistance.
    SceneObject* ears = object("ears");
    ears->addComponent<AudioListener>();
    s->spatialBlend = 1;
    s->minDistance = 2;
    s->transform().setPosition({0, 0, 8});
    EXPECT_NEAR(heard(10)[0], 0.25f * unit() * 2 / 8, 1e-4f);
    s->transform().setPosition({0, 0, 600});
    EXPECT_EQ(heard(10)[0], 0);
    s->spatialBlend = 0;
    EXPECT_NEAR(heard(10)[0], 0.25f * unit(), 1e-5f);

    // To the right of the ears it is heard on the right; turned round, on the left.
    s->spatialBlend = 1;
    s->transform().setPosition({8, 0, 0});
    std::vector<float> right = heard(10);
    EXPECT_GT(right[1], 2 * right[0]);
    ears->transform().setRotation(math::fromEuler({0, 180, 0}));
    std::vector<float> turned = heard(10);
    EXPECT_GT(turned[0], 2 * turned[1]);
    ears->transform().setPosition({8, 0, 100});  // the ears follow their object: ahead of them again
    EXPECT_NEAR(heard(10)[0], 0.25f * unit() * 2 / 100, 1e-4f);
}

TEST_F(AudioTest, ChangingTheClipDisablingOrDestroyingEndsWhatPlays) {
    AudioSource* s = source();
    s->clip = level(0.5f, 5);
    s->play();
    s->clip = level(0.3f, 5);
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(heard(10)[0], 0.3f * unit(), 1e-5f);

    s->playOnAwake = false;
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->setEnabled(true);
    EXPECT_FALSE(s->isPlaying());
    s->playOnAwake = true;
    s->object().setActive(false);
    s->object().setActive(true);
    EXPECT_TRUE(s->isPlaying());  // enabled again with playOnAwake: it starts over

    destroy(&s->object());
    frames(1);
    EXPECT_TRUE(engine->system<AudioSystem>().soundingSources().empty());
    EXPECT_EQ(heard(10)[0], 0);
}

TEST_F(AudioTest, StreamedAndBackwardsClipsAreHeardFromWhereTheyAre) {
    constexpr int kRate = AudioSystem::kMixRate;
    AudioSource* s = source();
    s->clip = AudioClip::stream(writeRamp(dir / "ramp.wav", 4, kRate));  // 0 .. 1 over 4 s
    ASSERT_NE(s->clip, nullptr);
    s->play();
    seconds(1);
    EXPECT_NEAR(heard(10)[0], 0.25f * unit(), 1e-3f);
    // Two seconds at once outlast the stream's queue: it is topped up while it renders.
    std::vector<float> out = heard(2 * kRate);
    EXPECT_NEAR(out[2 * (kRate - 1)], 0.5f * unit(), 1e-3f);
    EXPECT_NEAR(out[2 * (2 * kRate - 1)], 0.75f * unit(), 1e-3f);

    s->loop = true;
    s->setTime(3.9f);
    out = heard(kRate / 5);
    EXPECT_NEAR(out[2 * (kRate / 20)], 0.9875f * unit(), 1e-3f);   // 3.95 s
    EXPECT_NEAR(out[2 * (kRate * 3 / 20)], 0.0125f * unit(), 1e-3f);  // wrapped round to 0.05 s

    AudioSource* back = source("back");
    back->clip = AudioClip::load(dir / "ramp.wav");
    back->pitch = -2;
    s->stop();
    back->play();
    seconds(0.5);  // a second of the clip, backwards from its end
    out = heard(kRate / 10);
    EXPECT_NEAR(out[0], 0.75f * unit(), 1e-3f);
    EXPECT_NEAR(out[2 * (kRate / 10 - 1)], 0.7f * unit(), 1e-3f);
}

TEST_F(AudioTest, TheDeviceFollowsEachVoiceFromWhereItStartedFrameAfterFrame) {
    // What the window's device does, rendered: each frame the device is brought up to date and
    // plays that frame's worth on its own clock, voices placed only when they start.
    constexpr int kRate = OpenAlOutput::kRate;
    std::unique_ptr<OpenAlOutput> device = OpenAlOutput::openLoopback();
    ASSERT_NE(device, nullptr);
    dt = 0.02;  // 882 frames of sound a frame
    AudioSource* music = source("music");
    music->clip = AudioClip::stream(writeRamp(dir / "music.wav", 2, kRate));
    music->play();
    AudioSource* horn = source("horn");
    AudioClipPtr beep = level(0.25f, 0.1f, kRate);

    std::vector<float> played;
    for (int frame = 0; frame < 50; ++frame) {
        if (frame == 20) horn->playOneShot(beep.get(), 1);
        device->update(engine->system<AudioSystem>().soundingSources(), nullptr, false);
        std::size_t at = played.size();
        played.resize(at + 2 * 882);
        device->render(played.data() + at, 882);
        frames(1);
    }
    // The music runs on without a seam across 50 frames and 1.4 queue refills ...
    for (int i : {0, 882 * 10 + 5, 882 * 30, 882 * 50 - 1}) {
        SCOPED_TRACE(i);
        float beepLevel = i >= 882 * 20 && i < 882 * 20 + kRate / 10 ? 0.25f : 0.0f;
        EXPECT_NEAR(played[static_cast<std::size_t>(2 * i)], (static_cast<float>(i) / (2 * kRate) + beepLevel) * unit(), 1e-3f);
    }
    // ... and the one-shot sounds over it from the frame it was played in, for its length.
    EXPECT_NEAR(played[2 * (882 * 20 + 100)] - played[2 * (882 * 20 - 100)], 0.25f * unit(), 2e-3f);
    EXPECT_TRUE(horn->oneShots().empty());
}

TEST_F(AudioTest, WithoutASoundDeviceTheWindowRunsSilentAndSaysSoOnce) {
    if (OpenAlOutput::openDefault()) GTEST_SKIP() << "this machine has a sound device";
    engine.reset();
    EngineConfig config;
    config.headless = false;
    engine = std::make_unique<Engine>(config);
    LogCapture log;
    AudioSource* s = source();
    s->clip = level(0.5f, 1);
    s->loop = true;
    s->play();
    frames(30);
    EXPECT_EQ(log.count("No sound device: the game runs silent"), 1u);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);  // it plays on, unheard
    EXPECT_NEAR(heard(10)[0], 0.5f * unit(), 1e-5f);
}

}  // namespace
}  // namespace lintas
