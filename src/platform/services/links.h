#pragma once
// Opening a link in the desktop's browser: the opener program (`xdg-open`) started with the link as
// its one argument, never through a shell, so nothing in the link is read as a command. Headless
// nothing is launched; the link is only logged.

#include <string>

namespace lintas {

class Links {
public:
    // False, with a warning, for a link that is not a web, mail or store address (a file, a path,
    // something read as an option, control characters), and when the opener cannot be started.
    static bool open(const std::string& url);
    // Starts the opener with the link now, in either mode; the link is not checked.
    static bool launch(const std::string& url);

    static std::string opener;  // the program, looked up on PATH when it has no '/'
};

}  // namespace lintas
