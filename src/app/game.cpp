#include "app/game.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/script/script_console.h"
#include "platform/store/store.h"

namespace lintas {
namespace {

volatile std::sig_atomic_t stopSignal = 0;
void onStopSignal(int) { stopSignal = 1; }

constexpr const char* kStoreFile = "store.db";
constexpr const char* kLogFile = "lintas.log";

}  // namespace

int runGame(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        err << "lintas: " << parsed.error << "; see lintas --help\n";
        return 2;
    }
    const CommandLine& line = parsed.line;
    if (line.showHelp) {
        out << usage();
        return 0;
    }
    if (line.showVersion) {
        out << Application::productName << ' ' << LINTAS_VERSION << '\n';
        return 0;
    }

    // A script that cannot run is known before anything starts.
    std::string script;
    if (!line.script.empty()) {
        std::string error;
        if (!readScriptFile(line.script, script, error)) {
            err << "lintas: " << error << '\n';
            return 2;
        }
    }

    std::string dataDir = resolveDataDir(line);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        err << "lintas: cannot make the data folder " << dataDir << ": " << ec.message() << '\n';
        return 2;
    }
    log::openFile((std::filesystem::path(dataDir) / kLogFile).string());
    Store::instance().open((std::filesystem::path(dataDir) / kStoreFile).string());

    bool headless = line.headless;
    if (!headless) {
        log::warning("The window is not built yet; running headless");
        headless = true;
    }
    log::info(std::string(Application::productName) + " " + LINTAS_VERSION + " starts in " + line.scene +
              (headless ? " (headless)" : "") + ", data in " + dataDir);

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    int status = 0;
    {
        EngineConfig config;
        config.headless = headless;
        config.seed = line.seed;
        // Extra content folders, searched before the game's own (test fixtures, mods).
        if (const char* extra = std::getenv("LINTAS_CONTENT_PATH")) {
            std::string list = extra;
            for (std::size_t at = 0; at <= list.size();) {
                std::size_t colon = list.find(':', at);
                if (colon == std::string::npos) colon = list.size();
                if (colon > at) config.contentRoots.push_back(list.substr(at, colon - at));
                at = colon + 1;
            }
        }
        config.contentRoots.push_back(LINTAS_CONTENT_DIR);
        Engine engine(config);
        long framesRun = 0;
        auto runFrame = [&] {
            engine.frame(line.frameTime);
            ++framesRun;
            if (stopSignal) engine.quit();
        };

        SceneLoad start = engine.loadScene(line.scene);
        runFrame();  // the load happens at the end of the first frame
        if (start.failed()) {
            err << "lintas: the start scene '" << line.scene << "' could not be loaded; see the log\n";
            status = 1;
        } else if (!line.script.empty()) {
            runFrame();  // its started hooks run
            ScriptConsole console(engine, runFrame, out);
            status = console.runText(script, line.script) ? 0 : 1;
        } else if (line.frames) {
            while (framesRun < *line.frames && !engine.quitRequested()) runFrame();
        } else {
            while (!engine.quitRequested()) runFrame();
        }
    }
    Store::instance().close();
    log::info("Lintas stops");
    log::openFile("");
    return status;
}

}  // namespace lintas
