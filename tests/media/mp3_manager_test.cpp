// The music player over real MP3 files, made here by encoding a short tone: the folder's list, the
// buttons' wrap-around, songs that follow by themselves, pausing, and files that cannot be played.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "media/mp3_manager.h"
#include "media/snd_player.h"
#include "platform/audio/audio_system.h"
#include "platform/log/log.h"
#include "platform/ui/graphic.h"
#include "shared/stored_keys.h"
#include "support/engine_fixture.h"
#include "support/tone_file.h"

namespace lintas {
namespace {
namespace fs = std::filesystem;

class Music : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        log::setEcho(false);
        dir = fs::temp_directory_path() / ("lintas-music-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir);
        log::setEcho(true);
    }
    Text* text(const std::string& name) { return object(name)->addComponent<Text>(); }
    // A player whose folder text shows `folder`, started.
    MP3Manager* player(const std::string& folder) {
        SceneObject* sounds = object("Sounds");
        sounds->addComponent<AudioSource>();
        clicks = sounds->addComponent<SndPlayer>();
        clicks->clickClip = AudioClip::fromSamples("click", 1, 8000, std::vector<float>(80000, 0.5f));  // ten seconds: every click of a test still sounds when counted
        SceneObject* o = object("Music");
        o->setActive(false);
        auto* source = o->addComponent<AudioSource>();
        source->playOnAwake = false;
        auto* m = o->addComponent<MP3Manager>();
        m->audioSource = source;
        m->FileName = text("Song name");
        m->FilePath = text("Song path");
        m->FileDir = text("Folder");
        m->FileDir->text = folder;
        o->setActive(true);
        frames(1);
        return m;
    }
    // Frames until the song asked for has been read and plays (or was given up). Songs are read on
    // a worker thread, so each frame also gives it time, more after the first few: a fast build
    // runs its frames sooner than the worker reads one song, and a loaded machine starves the
    // worker. At most 10 s of game time, so the clicks still sound, and 30 s of waiting.
    void loaded(MP3Manager* m) {
        for (int i = 0; i < 600 && m->loading(); ++i) {
            frames(1);
            if (m->loading()) std::this_thread::sleep_for(std::chrono::milliseconds(i < 20 ? 5 : 50));
        }
        ASSERT_FALSE(m->loading());
    }
    static std::string playing(MP3Manager* m) {
        const AudioSource::Voice* v = m->audioSource->clipVoice();
        return v ? v->clip->name() : "";
    }
    // The loudest sample a player would hear over the next tenth of a second.
    float loudest() {
        std::vector<float> out(2 * 4410);
        engine->system<AudioSystem>().mix(out.data(), 4410);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }
    int clickCount() const {
        int n = 0;
        for (const auto& v : clicks->audioSource->oneShots()) n += v.clip->name() == "click";
        return n;
    }
    fs::path dir;
    SndPlayer* clicks = nullptr;
};

TEST_F(Music, ListsMp3FilesInAnyCaseInTheFileSystemsOrderAndNothingBelow) {
    for (const char* f : {"a.mp3", "B.MP3", "c.Mp3", "d.mp3.txt", "e.wav", "mp3"}) std::ofstream(dir / f) << "x";
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "f.mp3") << "x";
    fs::create_directories(dir / "folder.mp3");

    std::vector<std::string> listed;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && (e.path().filename() == "a.mp3" || e.path().filename() == "B.MP3" || e.path().filename() == "c.Mp3"))
            listed.push_back(e.path().string());
    MP3Manager* m = player(dir.string());
    EXPECT_EQ(m->songs, listed);
    EXPECT_EQ(m->FilePath->text, listed[0]);  // the first replaces what was shown
    EXPECT_EQ(m->FileName->text, fs::path(listed[0]).stem().string());

    LogCapture log;
    m->FileDir->text = (dir / "missing").string();
    m->LoadSongs();
    EXPECT_TRUE(m->songs.empty());
    EXPECT_EQ(log.lines().size(), 0u);  // a folder that is not there is no folder: nothing said
    fs::create_directories(dir / "empty");
    m->LoadSongList((dir / "empty").string());
    EXPECT_TRUE(log.contains("no songs found in dir: " + (dir / "empty").string()));
}

TEST_F(Music, NextAndPreviousWrapAroundThreeSongs) {
    for (const char* f : {"one.mp3", "two.mp3", "three.mp3"}) testing::writeToneFile(dir / f, {.seconds = 1.0});
    MP3Manager* m = player(dir.string());
    ASSERT_EQ(m->songs.size(), 3u);
    auto name = [&](int i) { return fs::path(m->songs[static_cast<std::size_t>(i)]).stem().string(); };

    m->currentSong_index = 2;
    m->NextSong();
    loaded(m);
    EXPECT_EQ(m->currentSong_index, 0);
    EXPECT_EQ(m->FileName->text, name(0));
    EXPECT_EQ(playing(m), name(0));
    EXPECT_EQ(keys::LastMP3.read(), m->songs[0]);
    EXPECT_EQ(keys::FolderMP3.read(), dir.string());

    m->PreSong();
    loaded(m);
    EXPECT_EQ(m->currentSong_index, 2);
    EXPECT_EQ(playing(m), name(2));
    EXPECT_EQ(clickCount(), 2);
}

TEST_F(Music, ASongThatEndsIsFollowedByTheNextWithAClick) {
    for (const char* f : {"one.mp3", "two.mp3"}) testing::writeToneFile(dir / f, {.seconds = 0.5});
    MP3Manager* m = player(dir.string());
    m->Play();
    loaded(m);
    std::string first = playing(m);
    EXPECT_EQ(first, fs::path(m->songs[0]).stem().string());
    int before = clickCount();
    seconds(0.6);
    loaded(m);
    EXPECT_EQ(m->currentSong_index, 1);
    EXPECT_EQ(playing(m), fs::path(m->songs[1]).stem().string());
    EXPECT_EQ(clickCount(), before + 1);
}

// The next-song call of a paused song must not fire, and a restart must not be cut short by the
// call of the start before it.
TEST_F(Music, PausingHoldsTheSongAndPlayRestartsItWithOneNextSongCall) {
    for (const char* f : {"one.mp3", "two.mp3"}) testing::writeToneFile(dir / f, {.seconds = 1.0});
    MP3Manager* m = player(dir.string());
    m->Play();
    loaded(m);
    std::string first = playing(m);
    seconds(0.5);
    clicks->audioSource->stop();  // the clicks' sound aside: the song alone is heard
    EXPECT_GT(loudest(), 0.1f);
    m->Pause();
    clicks->audioSource->stop();
    EXPECT_LT(loudest(), 1e-4f);
    EXPECT_FALSE(m->isInvoking("NextSong"));
    seconds(1.0);  // past the first start's end
    EXPECT_EQ(m->currentSong_index, 0);
    EXPECT_TRUE(m->audioSource->isPaused());

    m->Play();
    loaded(m);
    EXPECT_FALSE(m->audioSource->isPaused());
    EXPECT_LT(m->audioSource->time(), 0.1f);  // from the beginning
    m->Play();  // twice in a row: still one call, for the last start
    loaded(m);
    seconds(0.8);
    EXPECT_EQ(m->currentSong_index, 0);
    EXPECT_EQ(playing(m), first);
    seconds(0.3);
    loaded(m);
    EXPECT_EQ(m->currentSong_index, 1);
}

TEST_F(Music, SongsThatCannotBePlayedAreSkippedByName) {
    testing::writeToneFile(dir / "good1.mp3", {.seconds = 0.5});
    testing::writeToneFile(dir / "good2.mp3", {.seconds = 0.5, .hz = 660});
    testing::writeToneFile(dir / "cut.mp3", {.seconds = 2.0});
    fs::resize_file(dir / "cut.mp3", fs::file_size(dir / "cut.mp3") * 2 / 5);
    std::ofstream(dir / "empty.mp3");
    std::ofstream(dir / "noise.mp3") << std::string(3000, '\x5a');
    MP3Manager* m = player(dir.string());
    m->songs = {(dir / "good1.mp3").string(), (dir / "noise.mp3").string(), (dir / "empty.mp3").string(),
                (dir / "cut.mp3").string(), (dir / "good2.mp3").string()};

    LogCapture log;
    m->currentSong_index = 0;
    m->NextSong();
    loaded(m);
    for (const char* bad : {"noise.mp3", "empty.mp3", "cut.mp3"})
        EXPECT_TRUE(log.contains("Skipping the song '" + (dir / bad).string() + "'")) << bad;
    EXPECT_EQ(m->currentSong_index, 4);
    EXPECT_EQ(m->FileName->text, "good2");
    EXPECT_EQ(playing(m), "good2");

    // Nothing playable at all: each is tried, then the player stops.
    m->songs = {(dir / "noise.mp3").string(), (dir / "empty.mp3").string()};
    m->currentSong_index = 0;
    m->NextSong();
    loaded(m);
    EXPECT_EQ(playing(m), "");
    EXPECT_FALSE(m->isInvoking("NextSong"));
}

TEST_F(Music, StartsFromTheStoredFolderAndShowsItsFirstSong) {
    testing::writeToneFile(dir / "only.mp3", {.seconds = 0.5});
    keys::FolderMP3.write(dir.string());
    keys::LastMP3.write((dir / "gone.mp3").string());
    MP3Manager* m = player("");
    EXPECT_EQ(m->FileDir->text, dir.string());
    EXPECT_EQ(m->FilePath->text, (dir / "only.mp3").string());
    m->Play();
    loaded(m);
    EXPECT_EQ(playing(m), "only");
    EXPECT_EQ(keys::LastMP3.read(), (dir / "only.mp3").string());
}

}  // namespace
}  // namespace lintas
