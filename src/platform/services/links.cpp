#include "platform/services/links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

extern char** environ;

namespace lintas {

std::string Links::opener = "xdg-open";

namespace {

// The opener would also run programs and open local files; links the game opens are pages only.
constexpr std::array<std::string_view, 4> kSchemes = {"http://", "https://", "mailto:", "market://"};

bool openable(const std::string& url) {
    bool control = std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (control) return false;
    std::string lower = url.substr(0, 10);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(kSchemes.begin(), kSchemes.end(),
                       [&](std::string_view s) { return lower.starts_with(s) && url.size() > s.size(); });
}

}  // namespace

bool Links::open(const std::string& url) {
    if (!openable(url)) {
        log::warning("Link '" + url + "' is not opened: it is not a web, mail or store address");
        return false;
    }
    if (!Engine::exists() || Engine::current().headless()) {
        log::info("Opening link " + url);
        return true;
    }
    return launch(url);
}

bool Links::launch(const std::string& url) {
    std::string program = opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log::warning("Link " + url + " could not be opened: " + program + ": " + std::strerror(error));
        return false;
    }
    // The opener hands the link to the browser and ends soon; it is reaped aside, not waited for.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace lintas
