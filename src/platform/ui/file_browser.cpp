/*
 * Runs a dialog that walks the file system and hands one chosen path, or a cancel, to the
 * callbacks of its request. open() stores the request, settles the settings and the filter, builds
 * the row and link objects and then shows the first folder. Moving to a folder or changing the
 * filter goes through showFolder(), which reads the entries again and returns to the first page;
 * turning a page only calls show(), which fills the same row objects from the entries in memory.
 * The button methods do nothing unless the dialog is open.
 */
#include "platform/ui/file_browser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace lintas {
namespace fs = std::filesystem;
namespace {

std::string lower(std::string s) {
    // Works byte by byte. The parameter is unsigned char because tolower() is undefined for
    // negative values, which the bytes of non-ASCII names can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives the root, so callers get a path in either case.
    return home && *home ? home : "/";
}

bool isFolder(const std::string& path) {
    // With the error code the call does not throw; a missing or unreachable path is simply not a
    // folder.
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

void setText(const Ref<Text>& t, std::string text) {
    // A text that the scene does not provide is skipped, so a dialog may leave some of them out.
    if (Text* shown = t.get()) shown->text = std::move(text);
}

// The value of one line of user-dirs.dirs: XDG_MUSIC_DIR="$HOME/Music".
std::string userDirValue(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The 5 is the length of "$HOME". With /home/x as home, "$HOME/Music" becomes "/home/x/Music";
    // an absolute path stays as it is.
    if (value.starts_with("$HOME")) value = homeFolder() + value.substr(5);
    return value;
}

}  // namespace

FileBrowserSettings FileBrowser::settings;

bool hasExtension(const std::string& path, const std::vector<std::string>& extensions) {
    // Only the last extension counts, with its dot: "Tape.tar.GZ" gives ".gz", so ".tar.gz" in a
    // list never matches. The listed extensions must start with a dot.
    std::string ext = lower(fs::path(path).extension().string());
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& e) { return lower(e) == ext; });
}

std::vector<FileBrowserEntry> listFolder(const std::string& folder, const FileFilter* filter,
                                         const std::vector<std::string>& excludedExtensions, bool* readable) {
    std::vector<FileBrowserEntry> folders, files;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (readable) *readable = !ec;
    if (ec) {
        log::warning("Cannot read the folder '" + folder + "': " + ec.message());
        return {};
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        if (name.starts_with(".")) continue;
        std::error_code kind;
        // Links are followed, so a link to a folder is listed as a folder. An entry whose type
        // cannot be read, such as a dangling link, is neither folder nor file and is left out.
        if (it->is_directory(kind)) {
            folders.push_back({name, it->path().string(), true});
            continue;
        }
        if (!it->is_regular_file(kind)) continue;
        // Exclusions come first and hold for files only; a folder named "old.bak" still shows when
        // ".bak" is excluded.
        if (hasExtension(name, excludedExtensions)) continue;
        // No filter, or one without extensions, lets every remaining file through.
        if (filter && !filter->extensions.empty() && !hasExtension(name, filter->extensions)) continue;
        files.push_back({name, it->path().string(), false});
    }
    auto byName = [](const FileBrowserEntry& a, const FileBrowserEntry& b) {
        std::string la = lower(a.name), lb = lower(b.name);
        // Names that differ only in case are ordered by their bytes, so "Readme" comes before
        // "readme" and the order does not depend on how the disk returns them.
        return la != lb ? la < lb : a.name < b.name;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // The two lists are sorted apart and joined here, which keeps folders ahead of files.
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

std::string xdgUserDir(std::string_view kind) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string dirs = (config && *config ? std::string(config) : homeFolder() + "/.config") + "/user-dirs.dirs";
    std::string key = "XDG_" + std::string(kind) + "_DIR=";
    // If the file is missing, the loop ends at once and the defaults below apply. Neither way
    // checks that the folder exists; startFolder() does that for the folder of a request.
    std::ifstream in(dirs);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key)) return userDirValue(line.substr(key.size()));
    static const std::pair<std::string_view, std::string_view> defaults[] = {
        {"MUSIC", "Music"}, {"VIDEOS", "Videos"}, {"PICTURES", "Pictures"}, {"DOCUMENTS", "Documents"},
        {"DOWNLOAD", "Downloads"}, {"DESKTOP", "Desktop"}};
    for (const auto& [k, name] : defaults)
        if (k == kind) return homeFolder() + "/" + std::string(name);
    // A kind that is in neither the file nor the table gives the home folder.
    return homeFolder();
}

std::string firstFolder(std::initializer_list<std::string> paths) {
    for (const std::string& p : paths)
        if (isFolder(p)) return p;
    return "";
}

bool FileBrowser::AddQuickLink(const std::string& name, const std::string& path) {
    // Checked when the link is added. The folder may vanish later, so startFolder() and OpenLink()
    // test it again.
    if (!isFolder(path)) return false;
    settings.quickLinks.push_back({name, path});
    return true;
}

void FileBrowser::open(FileBrowserRequest request) {
    request_ = std::move(request);
    // Must come before offeredFilters(), which reads shown_. It is a copy, so later changes to the
    // class-wide settings do not affect a dialog already open.
    shown_ = request_.settings ? *request_.settings : settings;
    std::vector<FileFilter> offered = offeredFilters();
    // Stays 0, the first filter offered, when no default is set or none holds it. With "All files"
    // in front and ".png" in the first filter of the settings, a default of ".PNG" gives 1.
    filter_ = 0;
    std::string wanted = lower(shown_.defaultFilter);
    for (std::size_t i = 0; i < offered.size() && !wanted.empty(); ++i) {
        const auto& exts = offered[i].extensions;
        if (std::any_of(exts.begin(), exts.end(), [&](const std::string& e) { return lower(e) == wanted; })) {
            filter_ = static_cast<int>(i);
            break;
        }
    }
    open_ = true;
    // The rows have to exist before showFolder() below, which ends in show() and fills them.
    buildRows();
    buildLinks();
    setText(titleText, request_.title);
    if (SceneObject* c = chooseButton.get()) c->setActive(request_.pick == FileBrowserPick::Folder);
    if (SceneObject* d = dialog.get()) d->setActive(true);
    showFolder(startFolder(request_.folder));
}

std::string FileBrowser::startFolder(const std::string& asked) const {
    if (isFolder(asked)) return asked;
    // Links whose folder is gone are passed over.
    for (const QuickLink& l : shown_.quickLinks)
        if (isFolder(l.path)) return l.path;
    return homeFolder();
}

void FileBrowser::close() {
    open_ = false;
    if (SceneObject* d = dialog.get()) d->setActive(false);
}

void FileBrowser::Cancel() {
    if (!open_) return;
    close();
    // The callback is moved to a local before it runs. It may call open() again, which replaces
    // request_ and would otherwise destroy the function while it is running. Closing comes first
    // for the same reason: done afterwards, it would shut the newly opened dialog.
    if (auto done = std::move(request_.onCancelled)) done();
}

void FileBrowser::Choose() {
    if (!open_ || request_.pick != FileBrowserPick::Folder) return;
    close();
    if (auto done = std::move(request_.onPicked)) done(folder_);
}

void FileBrowser::Up() {
    if (!open_) return;
    fs::path parent = fs::path(folder_).parent_path();
    // The parent of "/" is "/" itself, so at the root nothing happens.
    if (!parent.empty() && parent != fs::path(folder_)) showFolder(parent.string());
}

void FileBrowser::OpenRow(int row) {
    if (!open_ || row < 0 || row >= rowsPerPage) return;
    // Pages count from 0: on page_ 2 with 8 rows, row 3 is entry 19. The test below catches the
    // unused rows of the last page.
    std::size_t index = static_cast<std::size_t>(page_) * static_cast<std::size_t>(rowsPerPage) + static_cast<std::size_t>(row);
    if (index >= entries_.size()) return;
    // A copy, because showFolder() replaces entries_, and so may a callback that opens the browser
    // again.
    FileBrowserEntry entry = entries_[index];
    if (entry.folder) {
        showFolder(entry.path);
        return;
    }
    if (request_.pick != FileBrowserPick::File) return;
    close();
    if (auto done = std::move(request_.onPicked)) done(entry.path);
}

void FileBrowser::OpenLink(int link) {
    if (!open_ || link < 0 || link >= static_cast<int>(shown_.quickLinks.size())) return;
    const std::string& path = shown_.quickLinks[static_cast<std::size_t>(link)].path;
    if (isFolder(path)) showFolder(path);
}

void FileBrowser::NextFilter() {
    if (!open_) return;
    int count = static_cast<int>(offeredFilters().size());
    // Counts the offered list, which may have "All files" in front, because filter_ is an index
    // into that list and not into shown_.filters. With three offered, 2 goes round to 0.
    filter_ = count > 0 ? (filter_ + 1) % count : 0;
    showFolder(folder_);
}

void FileBrowser::NextPage() {
    if (!open_ || page_ + 1 >= pageCount()) return;
    ++page_;
    show();
}

void FileBrowser::PreviousPage() {
    if (!open_ || page_ == 0) return;
    --page_;
    show();
}

std::vector<FileFilter> FileBrowser::offeredFilters() const {
    std::vector<FileFilter> offered;
    // Also added when the settings have no filters, so the list is never empty.
    if (shown_.allFiles || shown_.filters.empty()) offered.push_back({"All files", {}});
    offered.insert(offered.end(), shown_.filters.begin(), shown_.filters.end());
    return offered;
}

int FileBrowser::pageCount() const {
    // At least 1, to avoid dividing by zero. 17 entries at 8 a page give (17 + 7) / 8 = 3 pages;
    // an empty folder still has one, so the page text reads "1 / 1".
    int perPage = std::max(rowsPerPage, 1);
    return std::max(1, (static_cast<int>(entries_.size()) + perPage - 1) / perPage);
}

void FileBrowser::showFolder(const std::string& folder) {
    // Resolves "." and ".." by text alone: "/home/a/../b/" becomes "/home/b/". The slash at the
    // end must then go, or parent_path() would give "/home/b" and Up() would stay in the same
    // folder. The root keeps its slash.
    folder_ = fs::path(folder).lexically_normal().string();
    if (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    std::vector<FileFilter> offered = offeredFilters();
    // Points into the local list, so that list has to live until the filter text is set.
    const FileFilter* f = filter_ < static_cast<int>(offered.size()) ? &offered[static_cast<std::size_t>(filter_)] : nullptr;
    bool readable = true;
    entries_ = listFolder(folder_, f, shown_.excludedExtensions, &readable);
    // The old page number may lie beyond the end of the new list.
    page_ = 0;
    // folder_ is set even when the listing fails, so Up() still leads out of there.
    setText(folderText, readable ? folder_ : folder_ + " (cannot be read)");
    if (f) {
        std::string exts;
        // Joined by spaces: a filter "Music" with .mp3 and .ogg reads "Music (.mp3 .ogg)".
        for (const std::string& e : f->extensions) exts += (exts.empty() ? "" : " ") + e;
        setText(filterText, exts.empty() ? f->name : f->name + " (" + exts + ")");
    }
    show();
}

void FileBrowser::buildRows() {
    SceneObject* row = rowTemplate.get();
    // The rows are made at the first opening and used again by later ones.
    if (!row || !rows_.empty()) return;
    row->setActive(false);
    for (int i = 0; i < rowsPerPage; ++i) {
        SceneObject* copy = Engine::current().instantiate(*row, row->parent());
        copy->setName("Row " + std::to_string(i + 1));
        // Each copy starts at the template's position and moves down by its index: with a height
        // of 44, the fourth row lies 132 lower.
        if (auto* rect = copy->getComponent<RectTransform>()) rect->anchoredPosition.y -= rowHeight * static_cast<float>(i);
        // The index is captured by value, since i changes as the loop goes on.
        if (auto* button = copy->getComponent<Button>()) button->onClick.addListener(*this, [this, i] { OpenRow(i); });
        rows_.push_back(copy);
    }
}

void FileBrowser::buildLinks() {
    SceneObject* link = linkTemplate.get();
    if (!link) return;
    link->setActive(false);
    // Only the missing copies are made, as each opening may bring other settings. After an opening
    // with three links, one with a single link reuses the first copy and the loop below hides the
    // other two.
    while (links_.size() < shown_.quickLinks.size()) {
        int i = static_cast<int>(links_.size());
        SceneObject* copy = Engine::current().instantiate(*link, link->parent());
        copy->setName("Link " + std::to_string(i + 1));
        if (auto* rect = copy->getComponent<RectTransform>()) rect->anchoredPosition.y -= linkHeight * static_cast<float>(i);
        if (auto* button = copy->getComponent<Button>()) button->onClick.addListener(*this, [this, i] { OpenLink(i); });
        links_.push_back(copy);
    }
    for (std::size_t i = 0; i < links_.size(); ++i) {
        SceneObject* copy = links_[i].get();
        if (!copy) continue;
        bool used = i < shown_.quickLinks.size();
        copy->setActive(used);
        if (!used) continue;
        // Written at each opening, because a reused copy may still show the name of an earlier
        // link.
        if (SceneObject* label = copy->findChild("Label"))
            if (auto* t = label->getComponent<Text>()) t->text = shown_.quickLinks[i].name;
    }
}

void FileBrowser::show() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // A row whose object is gone from the scene is skipped; the others keep their index, so
        // they still match OpenRow().
        SceneObject* row = rows_[i].get();
        if (!row) continue;
        std::size_t index = static_cast<std::size_t>(page_) * static_cast<std::size_t>(rowsPerPage) + i;
        bool used = index < entries_.size();
        // Rows past the last entry are hidden: 17 entries at 8 a page leave one row on the third
        // page.
        row->setActive(used);
        if (!used) continue;
        const FileBrowserEntry& e = entries_[index];
        if (SceneObject* label = row->findChild("Label"))
            if (auto* t = label->getComponent<Text>()) t->text = e.name;
        if (SceneObject* icon = row->findChild("Icon"))
            if (auto* image = icon->getComponent<Image>()) image->sprite = e.folder ? folderIcon : fileIcon;
        // Files cannot be picked while a folder is being chosen: they show what the folder holds.
        if (auto* button = row->getComponent<Button>()) button->interactable = e.folder || request_.pick == FileBrowserPick::File;
    }
    // page_ counts from 0, the text from 1.
    setText(pageText, std::to_string(page_ + 1) + " / " + std::to_string(pageCount()));
}

// Registers what the scene provides and the actions by name. The request and its callbacks come
// through open() instead.
void FileBrowser::describe(Describe<FileBrowser>& d) {
    d.field("dialog", &FileBrowser::dialog)
        .field("titleText", &FileBrowser::titleText)
        .field("folderText", &FileBrowser::folderText)
        .field("filterText", &FileBrowser::filterText)
        .field("pageText", &FileBrowser::pageText)
        .field("chooseButton", &FileBrowser::chooseButton)
        .field("rowTemplate", &FileBrowser::rowTemplate)
        .field("rowHeight", &FileBrowser::rowHeight)
        .field("rowsPerPage", &FileBrowser::rowsPerPage)
        .field("linkTemplate", &FileBrowser::linkTemplate)
        .field("linkHeight", &FileBrowser::linkHeight)
        .field("folderIcon", &FileBrowser::folderIcon)
        .field("fileIcon", &FileBrowser::fileIcon)
        .op("Cancel", &FileBrowser::Cancel)
        .op("Choose", &FileBrowser::Choose)
        .op("Up", &FileBrowser::Up)
        .op("OpenRow", &FileBrowser::OpenRow)
        .op("OpenLink", &FileBrowser::OpenLink)
        .op("NextFilter", &FileBrowser::NextFilter)
        .op("NextPage", &FileBrowser::NextPage)
        .op("PreviousPage", &FileBrowser::PreviousPage);
}

}  // namespace lintas
