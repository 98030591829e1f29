#pragma once
// The in-game file browser: a dialog over the device's folders that picks a file or a folder. It
// lists a folder's subfolders, then the files the chosen filter lets through, each by name; hidden
// names and excluded extensions never show. Quick links jump to named folders, Up goes to the
// parent, and the filter button steps through the filters. A pick or a cancel closes it and calls
// back the one who opened it.
//
// Its settings are class-wide (whoever sets them last decides what the next opening offers); a
// caller with needs of its own hands its settings to open() instead. A scene holds one browser, as
// the template ui/file_browser: the component on its root, its face under the child `dialog`.
//
//   FileBrowserRequest pick(FileBrowserPick::File, "Choose a picture", xdgUserDir("PICTURES"),
//                           [self = Ref<MyComponent>(this)](const std::string& path) { if (self) self->use(path); });
//   pick.settings = FileBrowserSettings{{{"Pictures", {".png"}}}, false, ".png", {}, {}};
//   browser->open(std::move(pick));
//
// The callbacks may outlive their caller: hold it by a Ref, as above.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace lintas {

class Text;

struct FileFilter {
    std::string name;                     // as the filter button shows it
    std::vector<std::string> extensions;  // ".mp3" and the like, in any case; none: every file
};

struct QuickLink {
    std::string name;
    std::string path;
};

struct FileBrowserSettings {
    std::vector<FileFilter> filters;              // offered in order, after "All files" when allFiles
    bool allFiles = true;
    std::string defaultFilter;                    // an extension: the first filter holding it is chosen on opening
    std::vector<std::string> excludedExtensions;  // never listed, whatever the filter
    std::vector<QuickLink> quickLinks;
};

struct FileBrowserEntry {
    std::string name;
    std::string path;
    bool folder = false;
};

enum class FileBrowserPick { File, Folder };

struct FileBrowserRequest {
    FileBrowserRequest() = default;
    FileBrowserRequest(FileBrowserPick pick, std::string title, std::string folder,
                       std::function<void(const std::string&)> onPicked = {}, std::function<void()> onCancelled = {})
        : pick(pick), title(std::move(title)), folder(std::move(folder)), onPicked(std::move(onPicked)),
          onCancelled(std::move(onCancelled)) {}

    FileBrowserPick pick = FileBrowserPick::File;
    std::string title;
    std::string folder;                                  // where it opens; missing: the first quick link, else home
    std::function<void(const std::string&)> onPicked;    // the file, or the folder shown
    std::function<void()> onCancelled;
    std::optional<FileBrowserSettings> settings;         // these instead of the class-wide ones
};

// --- Folders ---
// The entries of `folder` as the browser lists them; false in `readable` (and a warning naming it)
// when it cannot be read.
std::vector<FileBrowserEntry> listFolder(const std::string& folder, const FileFilter* filter,
                                         const std::vector<std::string>& excludedExtensions, bool* readable = nullptr);
bool hasExtension(const std::string& path, const std::vector<std::string>& extensions);  // in any case
// The user's folder of that kind ("MUSIC", "VIDEOS", "PICTURES", "DOCUMENTS", ...) as the desktop's
// user-dirs.dirs names it, else the home folder's default one ("Music", "Videos", ...).
std::string xdgUserDir(std::string_view kind);
// The first of the paths that is a folder, or "".
std::string firstFolder(std::initializer_list<std::string> paths);

class FileBrowser : public Component {
public:
    // --- Class-wide settings ---
    static FileBrowserSettings settings;
    static bool AddQuickLink(const std::string& name, const std::string& path);  // only a folder; false otherwise

    // --- Opening and closing ---
    void open(FileBrowserRequest request);
    bool isOpen() const { return open_; }
    void Cancel();                         // closes; onCancelled
    void Choose();                         // picking a folder: the folder shown; closes; onPicked

    // --- Moving about (buttons) ---
    void Up();                             // to the parent folder
    void OpenRow(int row);                 // a row of the page shown: a folder opens, a file is picked
    void OpenLink(int link);               // the quick link of that index
    void NextFilter();                     // the filter after the one chosen, round to the first
    void NextPage();
    void PreviousPage();
    void showFolder(const std::string& folder);

    // --- What it shows ---
    const std::string& folder() const { return folder_; }
    const std::vector<FileBrowserEntry>& entries() const { return entries_; }
    const FileBrowserSettings& shownSettings() const { return shown_; }
    std::vector<FileFilter> offeredFilters() const;  // "All files" first when allFiles
    int filterIndex() const { return filter_; }
    int page() const { return page_; }
    int pageCount() const;

    // --- Scene fields ---
    Ref<SceneObject> dialog;        // shown while open
    Ref<Text> titleText;
    Ref<Text> folderText;           // the folder shown
    Ref<Text> filterText;           // the filter chosen
    Ref<Text> pageText;             // "2 / 5"
    Ref<SceneObject> chooseButton;  // shown when picking a folder
    Ref<SceneObject> rowTemplate;   // a Button with children "Icon" (Image) and "Label" (Text); copied per row
    float rowHeight = 44;           // each row this far below the one before
    int rowsPerPage = 8;
    Ref<SceneObject> linkTemplate;  // a Button with a child "Label"; copied per quick link
    float linkHeight = 52;
    TexturePtr folderIcon;
    TexturePtr fileIcon;

    static void describe(Describe<FileBrowser>& d);

private:
    void close();
    void buildRows();
    void buildLinks();
    void show();
    std::string startFolder(const std::string& asked) const;

    bool open_ = false;
    FileBrowserRequest request_;
    FileBrowserSettings shown_;
    std::string folder_;
    std::vector<FileBrowserEntry> entries_;
    int filter_ = 0;
    int page_ = 0;
    std::vector<Ref<SceneObject>> rows_;
    std::vector<Ref<SceneObject>> links_;
};

}  // namespace lintas
