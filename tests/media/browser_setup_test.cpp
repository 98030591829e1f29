// The file browser as the music and video set-ups leave it, on a desktop without the phone's folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "media/browser_setup.h"
#include "platform/ui/file_browser.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {
namespace fs = std::filesystem;

// Points the home and configuration variables at a temporary folder, runs the music set-up and
// then the video set-up on one object, and checks the static browser settings after each. The
// second must replace what the first left, and the settings and environment are put back at the
// end.
class BrowserSetup : public testing::EngineTest {};

TEST_F(BrowserSetup, MusicAndVideoLinkToTheDesktopsOwnFolders) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path home = fs::temp_directory_path() / ("lintas-browser-setup-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "Music");
    fs::create_directories(home / "Videos");
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards config only tells
    // whether the variable was set.
    std::string savedConfig = config ? config : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    FileBrowserSettings saved = FileBrowser::settings;
    {
        SceneObject* o = object("Browser set-up");
        o->addComponent<BrowserMP3>();
        frames(1);
        // A reference, not a copy, so the checks after BrowserVideo see its changes without
        // fetching the settings again.
        const FileBrowserSettings& s = FileBrowser::settings;
        ASSERT_EQ(s.filters.size(), 1u);
        EXPECT_EQ(s.filters[0].name, "Music");
        EXPECT_EQ(s.filters[0].extensions, std::vector<std::string>{".mp3"});
        EXPECT_TRUE(s.allFiles);
        EXPECT_EQ(s.defaultFilter, ".mp3");
        EXPECT_EQ(s.excludedExtensions, (std::vector<std::string>{".lnk", ".tmp", ".zip", ".rar", ".exe"}));
        ASSERT_EQ(s.quickLinks.size(), 1u);
        EXPECT_EQ(s.quickLinks[0].name, "Music");
        EXPECT_EQ(s.quickLinks[0].path, (home / "Music").string());

        o->addComponent<BrowserVideo>();
        frames(1);
        EXPECT_EQ(s.filters[0].name, "Video");
        EXPECT_EQ(s.defaultFilter, ".avi");
        ASSERT_EQ(s.quickLinks.size(), 1u);  // the music link gives way
        EXPECT_EQ(s.quickLinks[0].name, "Movies");
        // The link's name and its folder differ: it is shown as Movies but leads to the Videos
        // folder made above.
        EXPECT_EQ(s.quickLinks[0].path, (home / "Videos").string());
    }
    FileBrowser::settings = saved;
    setenv("HOME", savedHome.c_str(), 1);
    // A variable that was unset must be removed again, since an empty value is not the same as
    // none.
    if (config) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
}

}  // namespace
}  // namespace lintas
