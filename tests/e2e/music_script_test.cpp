// The music player in the game's own driving scene, run as QA runs it: `lintas --headless --script
// FILE` over a folder of three short MP3 files made here, its buttons tapped as a finger does, through
// two song changes by themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "app/game.h"
#include "support/tone_file.h"

namespace lintas {
namespace {
namespace fs = std::filesystem;

TEST(MusicScript, TheDrivingScenePlaysAFolderThroughTwoSongChanges) {
    fs::path root = fs::temp_directory_path() / ("lintas-music-script-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "songs");
    for (const char* name : {"Satu.mp3", "Dua.MP3", "Tiga.mp3"}) testing::writeToneFile(root / "songs" / name, {.seconds = 1.0, .amplitude = 0.4f});
    // The player takes the songs in the order the file system lists them.
    std::vector<std::string> order;
    for (const auto& e : fs::directory_iterator(root / "songs")) order.push_back(e.path().string());
    std::ofstream script(root / "music.script");
    script << "store set string FolderMP3 \"" << (root / "songs").string() << "\"\n"
           << "load Play\n"
           << "wait log \"Scene 'Terrain 1' loaded beside the others\" within 5\n"
           << "seconds 2.5\n"  // the screen has faded in
           << "tap name:\"Music folder\"\n"
           << "active \"Play:/File browser/Dialog\" true\n"
           << "tap \"Play:/File browser/Dialog/Window/Cancel\"\n"
           << "active \"Play:/File browser/Dialog\" false\n"
           << "tap name:\"Play song\"\n";
    for (const std::string& song : order) script << "wait log \"Playing the song '" << song << "'\" within 5\n";
    script << "expect name:\"Music player\" MP3Manager currentSong_index == 2\n";
    script.close();
    unsetenv("LINTAS_CONTENT_PATH");  // the game's own scenes only
    std::ostringstream out, err;
    int status = runGame({"--headless", "--data-dir", (root / "data").string(), "--scene", "Menu", "--script",
                          (root / "music.script").string()},
                         out, err);
    std::ifstream file(root / "data" / "lintas.log");
    std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << out.str() << err.str() << log;
    std::size_t starts = 0;
    for (std::size_t at = log.find("Playing the song"); at != std::string::npos; at = log.find("Playing the song", at + 1)) ++starts;
    EXPECT_EQ(starts, 3u) << log;
    fs::remove_all(root);
}

}  // namespace
}  // namespace lintas
