// The in-game file browser over a real folder tree: what it lists under each filter, moving about,
// picking, and the user's folders it finds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/ui/file_browser.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {
namespace fs = std::filesystem;

// Gives each test a small folder tree of its own on disk and `FileBrowser::settings` at their
// defaults. The settings are shared by the whole class, so they are saved here and put back
// afterwards, or one test's filters and links would show up in the next.
class Browsing : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id and the test's name keep runs going on at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("lintas-file-browser-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Albums" / "Live");
        fs::create_directories(root / ".hidden");
        // The extensions differ in case on purpose, and the names with a leading dot should turn
        // up in no listing. The folders come first because an `ofstream` creates none.
        for (const char* f : {"b.mp3", "A.MP3", "c.Mp3", "notes.txt", "setup.exe", "clip.mp4", ".secret.mp3", "Albums/Live/d.mp3"})
            std::ofstream(root / f) << "x";
        saved = FileBrowser::settings;
        FileBrowser::settings = {};
    }
    void TearDown() override {
        FileBrowser::settings = saved;
        fs::remove_all(root);
        EngineTest::TearDown();
    }
    // Marks folders with a slash, so one comparison checks both the order and which entries are
    // folders.
    static std::vector<std::string> names(const std::vector<FileBrowserEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e.folder ? e.name + "/" : e.name);
        return out;
    }
    // The scene's browser, from the game's template.
    FileBrowser* browser() {
        SceneObject* tpl = engine->templateObject("ui/file_browser");
        EXPECT_NE(tpl, nullptr);
        SceneObject* copy = engine->instantiate(*tpl);
        frames(1);
        return copy->getComponent<FileBrowser>();
    }
    // Rows are numbered from 1 in the template. Those not in use are inactive and skipped, so a
    // short page gives a short list. Labels show a folder's bare name, without the slash that
    // `names()` adds.
    std::vector<std::string> shownRows(FileBrowser* b) {
        std::vector<std::string> out;
        for (int i = 1; i <= b->rowsPerPage; ++i) {
            SceneObject* row = b->dialog->findChild("Window/Row " + std::to_string(i));
            if (row && row->activeInHierarchy()) out.push_back(row->findChild("Label")->getComponent<Text>()->text);
        }
        return out;
    }
    fs::path root;
    FileBrowserSettings saved;
};

TEST_F(Browsing, ListsSubfoldersThenTheFilesTheFilterLetsThroughByName) {
    FileFilter music{"Music", {".mp3"}};
    std::vector<std::string> excluded{".exe", ".ZIP"};
    // The filter ignores case, so ".mp3" lets "A.MP3" and "c.Mp3" through. It applies to files
    // only: "Albums" is listed whatever the filter.
    EXPECT_EQ(names(listFolder(root.string(), &music, excluded)), (std::vector<std::string>{"Albums/", "A.MP3", "b.mp3", "c.Mp3"}));
    // Without a filter the excluded extensions still count, so "setup.exe" stays out.
    EXPECT_EQ(names(listFolder(root.string(), nullptr, excluded)),
              (std::vector<std::string>{"Albums/", "A.MP3", "b.mp3", "c.Mp3", "clip.mp4", "notes.txt"}));

    // Starts as true, so the false below must have been set by the call. The flag is what tells an
    // unreadable folder from an empty one, as both give an empty list.
    bool readable = true;
    LogCapture log;
    EXPECT_TRUE(listFolder((root / "missing").string(), nullptr, {}, &readable).empty());
    EXPECT_FALSE(readable);
    EXPECT_TRUE(log.contains((root / "missing").string()));
}

TEST_F(Browsing, OpensOnTheDefaultFilterAndStepsThroughTheOthers) {
    FileBrowser::settings.filters = {{"Music", {".mp3"}}, {"Video", {".mp4", ".avi"}}};
    // Matched without regard to case, so this picks the "Music" filter with its ".mp3".
    FileBrowser::settings.defaultFilter = ".MP3";
    FileBrowser::settings.excludedExtensions = {".exe"};
    FileBrowser* b = browser();
    b->open(FileBrowserRequest(FileBrowserPick::File, "Pick a song", root.string()));

    EXPECT_TRUE(b->dialog->activeInHierarchy());
    EXPECT_EQ(b->filterText->text, "Music (.mp3)");
    EXPECT_EQ(shownRows(b), (std::vector<std::string>{"Albums", "A.MP3", "b.mp3", "c.Mp3"}));
    // The order is all files (0), "Music" (1), "Video" (2), so two steps from "Music" pass "Video"
    // and wrap round to 0.
    b->NextFilter();
    EXPECT_EQ(shownRows(b), (std::vector<std::string>{"Albums", "clip.mp4"}));
    b->NextFilter();  // round to all files, which comes first
    EXPECT_EQ(b->filterIndex(), 0);
    EXPECT_EQ(b->filterText->text, "All files");
    EXPECT_EQ(shownRows(b), (std::vector<std::string>{"Albums", "A.MP3", "b.mp3", "c.Mp3", "clip.mp4", "notes.txt"}));
}

TEST_F(Browsing, PicksAFileByItsRowAndAFolderByChoose) {
    FileBrowser* b = browser();
    std::string picked;
    // Counted across all three openings: the final 1 also shows that the two that ended in a pick
    // never called it.
    int cancelled = 0;
    b->open(FileBrowserRequest(FileBrowserPick::File, "", root.string(), [&](const std::string& p) { picked = p; }, [&] { ++cancelled; }));
    // `OpenRow()` counts from 0 while the row objects count from 1, so this is "Row 1". Opening a
    // folder's row goes into it and picks nothing.
    b->OpenRow(0);  // Albums
    b->OpenRow(0);  // Live
    EXPECT_EQ(b->folder(), (root / "Albums" / "Live").string());
    b->dialog->findChild("Window/Row 1")->getComponent<Button>()->press();
    EXPECT_EQ(picked, (root / "Albums" / "Live" / "d.mp3").string());
    EXPECT_FALSE(b->isOpen());
    EXPECT_FALSE(b->dialog->activeInHierarchy());

    picked.clear();
    // The slash at the end matters for `Up()`: the `parent_path()` of "Live/" is "Live" itself,
    // yet one step up has to reach "Albums".
    b->open(FileBrowserRequest(FileBrowserPick::Folder, "", (root / "Albums" / "Live").string() + "/", [&](const std::string& p) { picked = p; }, [&] { ++cancelled; }));
    EXPECT_TRUE(b->chooseButton->activeInHierarchy());
    EXPECT_FALSE(b->dialog->findChild("Window/Row 1")->getComponent<Button>()->isInteractable());  // a file
    // Calling the row directly goes round its disabled button. When a folder is wanted a file's
    // row does nothing, so the browser stays open.
    b->OpenRow(0);
    EXPECT_TRUE(b->isOpen());
    b->Up();
    b->Choose();
    EXPECT_EQ(picked, (root / "Albums").string());

    b->open(FileBrowserRequest(FileBrowserPick::File, "", root.string(), [&](const std::string& p) { picked = p; }, [&] { ++cancelled; }));
    b->Cancel();
    b->Cancel();  // closed already
    EXPECT_EQ(cancelled, 1);
}

TEST_F(Browsing, PagesThroughALongFolderAndStopsAtTheEnds) {
    fs::create_directories(root / "many");
    // Starting at 100 gives every number three digits, so order by name is also order by number.
    // Twenty files at nine a page make pages of 9, 9 and 2.
    for (int i = 0; i < 20; ++i) std::ofstream(root / "many" / ("song" + std::to_string(100 + i) + ".mp3")) << "x";
    FileBrowser* b = browser();
    b->open(FileBrowserRequest(FileBrowserPick::File, "", (root / "many").string()));
    ASSERT_EQ(b->rowsPerPage, 9);
    EXPECT_EQ(b->pageText->text, "1 / 3");
    b->PreviousPage();
    EXPECT_EQ(b->page(), 0);
    // Three steps from page 0 would lead to 3, but the last page is 2. `page()` counts from 0 and
    // the text from 1, hence "3 / 3".
    b->NextPage();
    b->NextPage();
    b->NextPage();
    EXPECT_EQ(b->pageText->text, "3 / 3");
    EXPECT_EQ(shownRows(b), (std::vector<std::string>{"song118.mp3", "song119.mp3"}));
    b->OpenRow(5);  // an empty row on the last page
    EXPECT_TRUE(b->isOpen());
}

TEST_F(Browsing, QuickLinksOnlyForFoldersThatExistAndTheFirstIsWhereItOpens) {
    EXPECT_FALSE(FileBrowser::AddQuickLink("Nowhere", (root / "missing").string()));
    EXPECT_TRUE(FileBrowser::AddQuickLink("Albums", (root / "Albums").string()));
    FileBrowser* b = browser();
    // The folder asked for doesn't exist, so the browser falls back to the first quick link. The
    // refused "Nowhere" was never added and can't be that first one.
    b->open(FileBrowserRequest(FileBrowserPick::File, "", (root / "missing").string()));
    EXPECT_EQ(b->folder(), (root / "Albums").string());
    SceneObject* link = b->dialog->findChild("Window/Link 1");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->findChild("Label")->getComponent<Text>()->text, "Albums");
    // Moves away first, so that the link has something to do.
    b->Up();
    link->getComponent<Button>()->press();
    EXPECT_EQ(b->folder(), (root / "Albums").string());

    // Settings of its own for one opening leave the class-wide ones alone.
    FileBrowserRequest pictures(FileBrowserPick::File, "Picture", root.string());
    // Filled in by position, so it depends on the order of the members of `FileBrowserSettings`.
    // The false leaves out the all-files entry, so one filter is offered, and with no links of its
    // own "Link 1" is hidden.
    pictures.settings = FileBrowserSettings{{{"Pictures", {".png"}}}, false, ".png", {}, {}};
    b->open(pictures);
    EXPECT_EQ(b->offeredFilters().size(), 1u);
    EXPECT_FALSE(b->dialog->findChild("Window/Link 1")->activeInHierarchy());
    EXPECT_EQ(FileBrowser::settings.quickLinks.size(), 1u);
}

TEST_F(Browsing, UserFoldersComeFromTheDesktopsListElseTheHomeDefaults) {
    // Copied into strings, because the pointers `getenv` returns may not survive the `setenv`
    // calls below. Later `config` only tells whether the variable was set at all.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string savedConfig = config ? config : "";
    // The environment belongs to the whole process and is put back at the end, so the checks
    // between are EXPECTs: a failing ASSERT would return before that.
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    EXPECT_EQ(xdgUserDir("MUSIC"), (root / "Music").string());
    fs::create_directories(root / "config");
    // `$HOME` in the list stands for the HOME set above, an absolute path is taken as it is, and
    // "PICTURES", which has no entry, still gets the default under the home folder.
    std::ofstream(root / "config" / "user-dirs.dirs") << "# written by the desktop\nXDG_MUSIC_DIR=\"$HOME/Lagu\"\nXDG_VIDEOS_DIR=\"/srv/film\"\n";
    EXPECT_EQ(xdgUserDir("MUSIC"), (root / "Lagu").string());
    EXPECT_EQ(xdgUserDir("VIDEOS"), "/srv/film");
    EXPECT_EQ(xdgUserDir("PICTURES"), (root / "Pictures").string());
    setenv("HOME", home.c_str(), 1);
    if (config) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace lintas
