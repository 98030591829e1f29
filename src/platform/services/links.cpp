#include "platform/services/links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

extern char** environ;

namespace lintas {

bool Links::open(const std::string& url) {
    bool control = std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (url.empty() || url[0] == '-' || control) {
        log::warning("Link '" + url + "' is not opened: it is not a plain address");
        return false;
    }
    if (!Engine::exists() || Engine::current().headless()) {
        log::info("Opening link " + url);
        return true;
    }
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        log::warning("Link " + url + " could not be opened: xdg-open: " + std::strerror(error));
        return false;
    }
    // xdg-open hands the link to the browser and ends soon; it is reaped aside, not waited for.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace lintas
