/*
 * Carries an export or import of the progress from the button press to a message about its
 * outcome. Each button opens the file browser with a callback; the picked path then goes to
 * exportTo or importFrom, which hand the store to the platform's transfer functions. Outcomes,
 * including a missing browser, pass through say.
 */
#include "menu/progress_transfer.h"

#include <ctime>
#include <filesystem>

#include "media/snd_player.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/store/store_transfer.h"

namespace lintas {
namespace {

// Local time down to the second, year first, so names sort by time; two exports within one second
// get the same name.
std::string exportName() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "lintas-progress-%Y%m%d-%H%M%S.json", &local);
    return text;
}

}  // namespace

void ProgressTransfer::say(const std::string& text, bool failed) {
    if (failed) log::warning(text);
    else log::info(text);
    // The text is optional; without it the log alone carries the message.
    if (messageText) messageText->text = text;
}

void ProgressTransfer::TombolExport() {
    SndPlayer::playClick();
    if (!browser) {
        say("ProgressTransfer on '" + object().name() + "': no browser to pick a folder with", true);
        return;
    }
    // The callback tests this Ref before use, so a pick that arrives when it no longer refers to a
    // component does nothing.
    Ref<ProgressTransfer> self(this);
    browser->open(FileBrowserRequest(FileBrowserPick::Folder, "Export progress to", xdgUserDir("DOCUMENTS"),
                                     [self](const std::string& folder) {
                                         if (self) self->exportTo(folder);
                                     }));
}

void ProgressTransfer::TombolImport() {
    SndPlayer::playClick();
    if (!browser) {
        say("ProgressTransfer on '" + object().name() + "': no browser to pick a file with", true);
        return;
    }
    FileBrowserRequest request(FileBrowserPick::File, "Import progress from", xdgUserDir("DOCUMENTS"));
    Ref<ProgressTransfer> self(this);
    request.onPicked = [self](const std::string& file) {
        if (self) self->importFrom(file);
    };
    FileBrowserSettings only;
    // The .json filter is the only one offered, with the choice of all files turned off.
    only.filters = {{"Progress (.json)", {".json"}}};
    only.allFiles = false;
    request.settings = only;
    browser->open(std::move(request));
}

void ProgressTransfer::exportTo(const std::string& folder) {
    std::string file = (std::filesystem::path(folder) / exportName()).string();
    TransferResult r = exportStore(Store::instance(), file, LINTAS_VERSION);
    if (r.ok) say("Progress saved to " + file, false);
    else say("Progress not saved: " + r.error, true);
}

bool ProgressTransfer::importFrom(const std::string& file) {
    TransferResult r = importStore(Store::instance(), file);
    // A failed import returns before the reload, so the running scene stays as it is.
    if (!r.ok) {
        say("Progress not imported: " + r.error, true);
        return false;
    }
    // Reported before the scene is asked to load again, while messageText can still be written.
    say("Imported " + std::to_string(r.keys) + " keys from " + file + "; the old store is kept as " + r.backup, false);
    // What the menu shows and the ledger holds came from the old store.
    Engine::current().loadScene(object().scene()->name());
    return true;
}

void ProgressTransfer::describe(Describe<ProgressTransfer>& d) {
    d.field("browser", &ProgressTransfer::browser)
        .field("messageText", &ProgressTransfer::messageText)
        .op("TombolExport", &ProgressTransfer::TombolExport)
        .op("TombolImport", &ProgressTransfer::TombolImport);
}

}  // namespace lintas
