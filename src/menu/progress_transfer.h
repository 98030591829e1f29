#pragma once
// The settings panel's export and import of the player's progress, through the scene's file
// browser: the same files as `lintas --export` and `--import`.

#include <string>

#include "platform/reflect/describe.h"
#include "platform/ui/file_browser.h"
#include "platform/ui/graphic.h"

namespace lintas {

class ProgressTransfer : public Component {
public:
    // Pick a folder; the progress goes to "lintas-progress-<date>-<time>.json" in it.
    void TombolExport();
    // Pick a .json file; checked whole, then every key is replaced and the menu starts anew so
    // that everything shown is read from the new store.
    void TombolImport();

    Ref<FileBrowser> browser;
    Ref<Text> messageText;  // what the last export or import did

    // The result of a pick, as the buttons' callbacks run them.
    void exportTo(const std::string& folder);
    bool importFrom(const std::string& file);

    static void describe(Describe<ProgressTransfer>& d);

private:
    void say(const std::string& text, bool failed);
};

}  // namespace lintas
