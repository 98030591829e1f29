#pragma once
// Opening a link in the desktop's browser: `xdg-open` with the link as its one argument, never
// through a shell. Headless nothing is launched; the link is only logged.

#include <string>

namespace lintas {

class Links {
public:
    // False, with a warning, for a link that could be read as an option or holds control
    // characters, and when the opener cannot be started.
    static bool open(const std::string& url);
};

}  // namespace lintas
