/*
 * Plays the MP3 files of one folder, one at a time. The scene's texts hold part of the state:
 * FileDir names the folder that LoadSongs lists, and FilePath names the song that Play starts.
 * Play, NextSong and PreSong all go through PlayMP3, which starts the load routine; once the clip
 * is read, started plays it and schedules NextSong for its end. A clip that cannot be read goes to
 * skip, which hands load another path or ends the attempt.
 */
#include "media/mp3_manager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

#include "media/snd_player.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/file_browser.h"
#include "platform/ui/graphic.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace fs = std::filesystem;
namespace {

std::string stem(const std::string& path) { return fs::path(path).stem().string(); }

std::string shown(const Ref<Text>& t) { return t ? t->text : std::string(); }

}  // namespace

// Uses the error_code forms throughout, so a missing or unreadable folder gives an empty or
// partial list instead of an exception. Subfolders are not searched.
std::vector<std::string> MP3Manager::songFiles(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        std::string ext = it->path().extension().string();
        // The cast to unsigned char matters: tolower is undefined for negative values, which a
        // plain char can hold for non-ASCII bytes.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext == ".mp3") found.push_back(it->path().string());
    }
    return found;
}

// The stored folder goes into FileDir before LoadSongs runs, because getTargetDir reads the folder
// from that text.
void MP3Manager::onStarted() {
    if (FilePath) targetFile = FilePath->text;
    if (FileDir && keys::FolderMP3.exists()) FileDir->text = keys::FolderMP3.read();
    if (keys::LastMP3.exists()) setSongPath_Change(keys::LastMP3.read());
    if (FileDir) LoadSongs();
}

void MP3Manager::LoadSongs() {
    LoadSongList(getTargetDir());
    if (songs.empty()) return;
    // The index may come from a longer list: 7 with three songs becomes 2. The empty list has to
    // return first, as clamp is undefined when its upper bound (-1) lies below its lower one.
    currentSong_index = std::clamp(currentSong_index, 0, static_cast<int>(songs.size()) - 1);
    setSongPath_Change(songs[static_cast<std::size_t>(currentSong_index)]);
}

void MP3Manager::LoadSongList(const std::string& folder) {
    songs.clear();
    if (folder.empty()) return;
    songs = songFiles(folder);
    if (songs.empty()) log::info("no songs found in dir: " + folder);
}

std::string MP3Manager::getTargetDir() const {
    std::string folder = shown(FileDir);
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec) ? folder : "";
}

std::string MP3Manager::getCurrentSong() const {
    if (currentSong_index < 0 || currentSong_index >= static_cast<int>(songs.size())) return "";
    return songs[static_cast<std::size_t>(currentSong_index)];
}

// Wraps at the end: with three songs, index 2 goes to 0. An empty list is read again from the
// folder instead, and its first song is returned without stepping past it.
std::string MP3Manager::getNextSong() {
    if (songs.empty()) {
        currentSong_index = 0;
        LoadSongs();
    } else {
        currentSong_index = currentSong_index + 1 >= static_cast<int>(songs.size()) ? 0 : currentSong_index + 1;
    }
    return getCurrentSong();
}

// Mirrors getNextSong: with three songs, index 0 goes to 2.
std::string MP3Manager::getPreSong() {
    if (songs.empty()) {
        currentSong_index = 0;
        LoadSongs();
    } else {
        currentSong_index = currentSong_index - 1 < 0 ? static_cast<int>(songs.size()) - 1 : currentSong_index - 1;
    }
    return getCurrentSong();
}

// Changes only the texts; neither targetFile nor the song being played is touched.
void MP3Manager::setSongPath_Change(const std::string& path) {
    if (FilePath) FilePath->text = path;
    if (FileName) FileName->text = stem(path);
}

void MP3Manager::Play() {
    skipped_ = 0;
    // Next, previous and a newly chosen folder change FilePath but not targetFile, so the shown
    // path is taken over here before playing.
    if (FilePath && FilePath->text != targetFile) {
        targetFile = FilePath->text;
        if (FileName) FileName->text = stem(targetFile);
    }
    PlayMP3(targetFile);
    if (FileDir) keys::FolderMP3.write(FileDir->text);
    SndPlayer::playClick();
}

void MP3Manager::Pause() {
    if (AudioSource* s = audioSource.get()) s->pause();
    // The paused song's call would start the next song while paused.
    cancelInvoke("NextSong");
    // A song still loading would otherwise start by itself after the pause.
    stopRoutine(loading_);
    SndPlayer::playClick();
}

// Runs from the button and also from the call that started schedules, so the click sounds at an
// automatic change too.
void MP3Manager::NextSong() {
    skipped_ = 0;
    Stop();
    std::string song = getNextSong();
    // Tested after getNextSong, since that call may have just filled the list. If it is still
    // empty, the player stays stopped.
    if (songs.empty()) return;
    setSongPath_Change(song);
    PlayMP3(song);
    SndPlayer::playClick();
}

void MP3Manager::PreSong() {
    skipped_ = 0;
    Stop();
    std::string song = getPreSong();
    if (songs.empty()) return;
    setSongPath_Change(song);
    PlayMP3(song);
    SndPlayer::playClick();
}

// Makes no click, so NextSong and PreSong can call it and sound theirs once.
void MP3Manager::Stop() {
    if (AudioSource* s = audioSource.get()) s->stop();
    cancelInvoke();
    stopRoutine(loading_);
}

void MP3Manager::PlayMP3(const std::string& path) {
    // One song at a time: an earlier start still loading, or its next-song call, gives way.
    stopRoutine(loading_);
    cancelInvoke("NextSong");
    // An empty path has already cancelled the earlier load and the pending call by now; it just
    // starts nothing new.
    if (path.empty()) return;
    loading_ = startRoutine(load(path));
}

// The path is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the first co_await.
Routine MP3Manager::load(std::string path) {
    for (;;) {
        std::future<AudioClipPtr> reading = AudioClip::streamChecked(path);
        // Polls with a zero wait, so reading the file does not block the frame; get below then
        // returns at once.
        co_await waitUntil([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        if (AudioClipPtr clip = reading.get()) {
            started(path, clip);
            co_return;
        }
        path = skip(path);
        if (path.empty()) co_return;
    }
}

void MP3Manager::started(const std::string& path, const AudioClipPtr& clip) {
    // A song that plays ends the run of failures, so only consecutive skips count.
    skipped_ = 0;
    if (AudioSource* s = audioSource.get()) {
        s->clip = clip;
        s->play();
    }
    if (FileDir) keys::FolderMP3.write(FileDir->text);
    if (FilePath) keys::LastMP3.write(FilePath->text);
    // Scheduled here and not in PlayMP3, so the time spent loading does not shorten the song.
    invoke("NextSong", clip->length());
    log::info("Playing the song '" + path + "' (" + std::to_string(static_cast<int>(clip->length() + 0.5f)) + " s)");
}

std::string MP3Manager::skip(const std::string& path) {
    log::warning("Skipping the song '" + path + "': it cannot be played");
    // With songs A, B and C all unplayable from A on, the count goes 1 (try B), 2 (try C), 3 (try
    // A again), and the fourth failure exceeds 3 and gives up.
    if (songs.empty() || ++skipped_ > songs.size()) {
        skipped_ = 0;
        return "";
    }
    // A song the list does not hold (the last one remembered) gives way to the list's current one.
    if (getCurrentSong() == path) getNextSong();
    std::string song = getCurrentSong();
    setSongPath_Change(song);
    return song;
}

void MP3Manager::ChooseFolder() {
    SndPlayer::playClick();
    FileBrowser* b = browser.get();
    if (!b) {
        log::warning("The music player '" + name() + "' has no file browser to choose its folder with");
        return;
    }
    // The folder is picked later, when this component may be gone; the Ref is then empty and the
    // answer is dropped.
    Ref<MP3Manager> self(this);
    b->open(FileBrowserRequest(FileBrowserPick::Folder, "Choose the folder of your music", getTargetDir(), [self](const std::string& folder) {
                 MP3Manager* m = self.get();
                 if (!m) return;
                 if (m->FileDir) m->FileDir->text = folder;
                 keys::FolderMP3.write(folder);
                 // The old index belonged to the old folder's list. FileDir is set above, before
                 // LoadSongs reads it.
                 m->currentSong_index = 0;
                 m->LoadSongs();
             }));
}

// NextSong is also named as text in invoke and cancelInvoke, so a rename has to reach those
// strings too.
void MP3Manager::describe(Describe<MP3Manager>& d) {
    d.field("audioSource", &MP3Manager::audioSource)
        .field("FileName", &MP3Manager::FileName)
        .field("FilePath", &MP3Manager::FilePath)
        .field("FileDir", &MP3Manager::FileDir)
        .field("browser", &MP3Manager::browser)
        .field("targetFile", &MP3Manager::targetFile)
        .field("songs", &MP3Manager::songs)
        .field("currentSong_index", &MP3Manager::currentSong_index)
        .op("Play", &MP3Manager::Play)
        .op("Pause", &MP3Manager::Pause)
        .op("NextSong", &MP3Manager::NextSong)
        .op("PreSong", &MP3Manager::PreSong)
        .op("ChooseFolder", &MP3Manager::ChooseFolder)
        .op("LoadSongs", &MP3Manager::LoadSongs)
        .op("Stop", &MP3Manager::Stop);
}

}  // namespace lintas
