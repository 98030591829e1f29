#pragma once
// The music player: the player's own MP3 files of one folder, in the order the file system lists
// them, with play, pause, next and previous, moving on to the next song by itself when one ends.
// The folder ("FolderMP3") and the last song started ("LastMP3") are remembered in the store.
//
// Exactly one next-song call is pending at a time, and it belongs to the song that plays: a start
// replaces it, Pause and Stop cancel it. A song that cannot be played (empty, corrupt, cut short)
// is skipped with a warning naming it, and the player goes on to the song after it.

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"

namespace lintas {

class FileBrowser;
class Text;

class MP3Manager : public Component {
public:
    // --- Buttons ---
    void Play();          // the song FilePath shows, from its start
    void Pause();
    void NextSong();
    void PreSong();
    void ChooseFolder();  // opens the browser on the folder; the folder picked becomes the one played

    // --- Inner steps ---
    void LoadSongs();                                  // the list of FileDir's folder; shows its current song
    void LoadSongList(const std::string& folder);      // "": the list stays empty
    std::string getTargetDir() const;                  // FileDir's folder when it exists, else ""
    std::string getCurrentSong() const;                // "" with an empty list
    std::string getNextSong();
    std::string getPreSong();
    void setSongPath_Change(const std::string& path);  // FilePath shows it, FileName its name without extension
    void Stop();
    void PlayMP3(const std::string& path);

    // A song file: directly in the folder, its extension ".mp3" in any case.
    static std::vector<std::string> songFiles(const std::string& folder);

    // --- Scene fields ---
    Ref<AudioSource> audioSource;
    Ref<Text> FileName;
    Ref<Text> FilePath;
    Ref<Text> FileDir;
    Ref<FileBrowser> browser;      // where the folder is chosen
    std::string targetFile;
    std::vector<std::string> songs;
    int currentSong_index = 0;

    bool loading() const { return loading_.running(); }  // a song is being read before it plays

    static void describe(Describe<MP3Manager>& d);
    void onStarted() override;

private:
    Routine load(std::string path);
    void started(const std::string& path, const AudioClipPtr& clip);
    std::string skip(const std::string& path);  // the song to try instead, or "" to give up

    RoutineHandle loading_;
    std::size_t skipped_ = 0;  // songs skipped in a row: a folder with nothing playable stops trying
};

}  // namespace lintas
