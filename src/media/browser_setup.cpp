/*
 * Prepares the shared file browser settings for picking music or videos. Both components write the
 * same static settings, so the one started last decides them.
 */
#include "media/browser_setup.h"

#include "platform/reflect/describe.h"
#include "platform/ui/file_browser.h"

namespace lintas {
namespace {

void setUp(FileFilter filter, const std::string& linkName, const std::string& phoneFolder, std::string_view desktopKind) {
    FileBrowserSettings& s = FileBrowser::settings;
    // Read before the filter is moved from on the next line; its extension list must have at least
    // one entry.
    s.defaultFilter = filter.extensions.front();
    s.filters = {std::move(filter)};
    s.allFiles = true;
    s.excludedExtensions = {".lnk", ".tmp", ".zip", ".rar", ".exe"};
    // Links left by an earlier setup would otherwise stay.
    s.quickLinks.clear();
    FileBrowser::AddQuickLink(linkName, firstFolder({phoneFolder, xdgUserDir(desktopKind)}));
}

}  // namespace

void BrowserMP3::onStarted() { setUp({"Music", {".mp3"}}, "Music", "/storage/emulated/0/Music", "MUSIC"); }

void BrowserVideo::onStarted() {
    setUp({"Video", {".avi", ".mp4", ".mpg", ".mpeg", ".wmv"}}, "Movies", "/storage/emulated/0/Movies", "VIDEOS");
}

void BrowserMP3::describe(Describe<BrowserMP3>&) {}

void BrowserVideo::describe(Describe<BrowserVideo>&) {}

}  // namespace lintas
