/*
 * Runs the program from its arguments to its exit status: either a store transfer without an
 * engine, or a game. A game opens the log, the store and the services in the data folder, then a
 * window if it can, and builds the engine in an inner scope. There each frame goes through the
 * runFrame lambda, driven by a script, the autopilot, a frame limit or the player until a quit.
 * The store, services and log are shared by the whole process and are shut down after that scope.
 * The status is 0 for success, 1 for a failed run, 2 for bad arguments, script file or data
 * folder, and 3 for unsaved player data.
 */
#include "app/game.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "autopilot/autopilot.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics_sink.h"
#include "platform/services/remote_config.h"
#include "platform/services/service_files.h"
#include "platform/script/script_console.h"
#include "platform/store/store.h"
#include "platform/store/store_transfer.h"
#include "platform/window/window.h"
#include "platform/window/window_loop.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

// A signal handler may do very little, so it only sets this flag; runFrame turns it into
// engine.quit() once the current frame is done.
volatile std::sig_atomic_t stopSignal = 0;
void onStopSignal(int) { stopSignal = 1; }

constexpr const char* kStoreFile = "store.db";
constexpr const char* kLogFile = "lintas.log";
constexpr const char* kAnalyticsFile = "analytics.db";
// Used when --screenshot comes without --frames.
constexpr long kScreenshotFrames = 60;

// A size from the command line wins over the stored one and leaves fullscreen at WindowMode's own
// default. The parser sets width and height together, so testing the width is enough.
WindowMode storedWindowMode(const CommandLine& line) {
    WindowMode m;
    if (line.windowWidth > 0) {
        m.width = line.windowWidth;
        m.height = line.windowHeight;
        return m;
    }
    m.width = keys::WindowWidth.read(m.width);
    m.height = keys::WindowHeight.read(m.height);
    // Any stored text other than kFullscreen means a window.
    m.fullscreen = keys::WindowMode.read() == stored::kFullscreen;
    return m;
}

void storeWindowMode(const WindowMode& m) {
    keys::WindowWidth.write(m.width);
    keys::WindowHeight.write(m.height);
    keys::WindowMode.write(std::string(m.fullscreen ? stored::kFullscreen : stored::kWindowed));
}

// --export and --import: the store alone, no engine. A store that cannot be opened is not read
// as empty: exporting it would write nothing, importing over it could not keep it.
int transferStore(const CommandLine& line, const std::string& storeFile, std::ostream& out, std::ostream& err) {
    Store& store = Store::instance();
    // Failure is the starting assumption; only a finished transfer sets 0, so every path can fall
    // through to the closing lines at the end.
    int status = 1;
    if (!store.open(storeFile)) {
        err << "lintas: the store " << storeFile << " cannot be opened; see the log\n";
    } else if (!line.exportFile.empty()) {
        TransferResult r = exportStore(store, line.exportFile, LINTAS_VERSION);
        if (r.ok) {
            out << "Exported " << r.keys << " keys to " << line.exportFile << '\n';
            // Rows left out do not fail the export: the user is told and the status is still 0.
            if (std::size_t n = store.unreadableCount())
                out << n << " rows of the store that this game cannot read were left out; see the log\n";
            status = 0;
        } else {
            err << "lintas: export: " << r.error << '\n';
        }
    } else {
        // importFile is set here: runGame calls this only when one of the two names is given, and
        // the parser refuses both together.
        TransferResult r = importStore(store, line.importFile);
        if (r.ok) {
            out << "Imported " << r.keys << " keys from " << line.importFile << "; the old store is kept as " << r.backup
                << '\n';
            log::info("Imported " + std::to_string(r.keys) + " keys from " + line.importFile + "; the old store is " + r.backup);
            status = 0;
        } else {
            err << "lintas: import: " << r.error << '\n';
        }
    }
    // runGame returns this function's status directly, so the store and the log have to be closed
    // here.
    store.close();
    log::openFile("");
    return status;
}

}  // namespace

int runGame(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        err << "lintas: " << parsed.error << "; see lintas --help\n";
        return 2;
    }
    const CommandLine& line = parsed.line;
    // Help and version answer before the data folder is made, so they leave nothing on disk. Help
    // wins when both are given.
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
        // The text read here is what runs later, after the start scene has loaded; editing the
        // file in between changes nothing.
        if (!readScriptFile(line.script, script, error)) {
            err << "lintas: " << error << '\n';
            return 2;
        }
    }

    std::string dataDir = resolveDataDir(line);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // create_directories also returns false for a folder that already exists, so the error code is
    // tested and not the result.
    if (ec) {
        err << "lintas: cannot make the data folder " << dataDir << ": " << ec.message() << '\n';
        return 2;
    }
    // Opened before the store, because the messages about the store send the user to the log.
    log::openFile((std::filesystem::path(dataDir) / kLogFile).string());
    std::string storeFile = (std::filesystem::path(dataDir) / kStoreFile).string();
    // This has to come before the store is opened below, as transferStore opens it itself.
    if (!line.exportFile.empty() || !line.importFile.empty()) return transferStore(line, storeFile, out, err);
    // Has to be open before the window, whose mode storedWindowMode takes from the stored keys.
    Store::instance().open(storeFile);
    ServiceFiles::setDataFolder(dataDir);
    Analytics::setSink(std::make_shared<SqliteAnalyticsSink>((std::filesystem::path(dataDir) / kAnalyticsFile).string()));

    // A copy, since a missing display can still switch it on below. From then on a null window is
    // what marks a headless run.
    bool headless = line.headless;
    std::unique_ptr<Window> window;
    if (!headless) {
        WindowOpenResult why = WindowOpenResult::Opened;
        std::string error;
        window = Window::open(Application::productName, storedWindowMode(line), why, error);
        // Only a missing display falls back to headless, and only without --screenshot, which has
        // nothing to draw in then. Any other failure to open the window ends the run with 1.
        if (!window && why == WindowOpenResult::NoDisplay && line.screenshot.empty()) {
            log::warning("No display found (" + error + "); running headless");
            headless = true;
        } else if (!window) {
            log::error(why == WindowOpenResult::NoDisplay ? "No display found for the screenshot (" + error + ")" : error);
            err << "lintas: " << (why == WindowOpenResult::NoDisplay ? "no display for the screenshot" : error) << '\n';
            Store::instance().close();
            log::openFile("");
            return 1;
        }
    }
    log::info(std::string(Application::productName) + " " + LINTAS_VERSION + " starts in " + line.scene +
              (headless ? " (headless)" : "") + ", data in " + dataDir);

    // With these, an interrupt ends the frame loops like any other quit, so the store is still
    // closed at the end.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    int status = 0;
    {
        // The engine and all that is built on it live in this scope, so they are gone before the
        // store is closed; the window is declared outside and outlives them.
        EngineConfig config;
        config.headless = headless;
        config.seed = line.seed;
        // Extra content folders, searched before the game's own (test fixtures, mods).
        if (const char* extra = std::getenv("LINTAS_CONTENT_PATH")) {
            std::string list = extra;
            // Splits at colons and skips empty parts. With "a::b", at 0 gives "a", at 2 finds an
            // empty part, at 3 runs to the end and gives "b", and at 5 is past the size of 4. An
            // empty variable adds nothing.
            for (std::size_t at = 0; at <= list.size();) {
                std::size_t colon = list.find(':', at);
                if (colon == std::string::npos) colon = list.size();
                if (colon > at) config.contentRoots.push_back(list.substr(at, colon - at));
                at = colon + 1;
            }
        }
        config.contentRoots.push_back(LINTAS_CONTENT_DIR);
        Engine engine(config);
        std::unique_ptr<WindowLoop> loop;
        GlRenderer* renderer = nullptr;
        if (window) {
            log::info("Window: " + window->glVersion());
            std::string error;
            std::unique_ptr<GlRenderer> gl = GlRenderer::create(error);
            if (!gl) {
                log::error(error);
                err << "lintas: " << error << '\n';
                Store::instance().close();
                log::openFile("");
                return 1;
            }
            // Taken before the move empties gl; the render system receives the renderer and this
            // pointer only refers to it.
            renderer = gl.get();
            engine.system<RenderSystem>().setBackend(std::move(gl));
            loop = std::make_unique<WindowLoop>(engine, *window, *renderer);
            loop->onModeChanged = [&](const WindowMode& m) {
                // With --window no change of mode is stored, not even one the player makes during
                // the run.
                if (line.windowWidth == 0) storeWindowMode(m);
            };
        }
        // A window runs on the clock, unless the run must be repeatable (a screenshot).
        bool fixedTime = !window || !line.screenshot.empty();
        auto last = std::chrono::steady_clock::now();
        long framesRun = 0;
        // -1 means no limit. --frames wins over the screenshot's 60: --screenshot with --frames 5
        // takes the fifth frame.
        long frameLimit = line.frames ? *line.frames : (line.screenshot.empty() ? -1 : kScreenshotFrames);
        std::unique_ptr<autopilot::Autopilot> pilot;
        if (line.autopilot) {
            autopilot::Options o;
            o.origin = line.routeFrom;
            o.destination = line.routeTo;
            o.vehicle = line.vehicle;
            o.traffic = line.traffic;
            o.quiet = line.quiet;
            // The option counts minutes, the autopilot seconds: 10 becomes 600, and 0 stays 0.
            o.keepDrivingFor = static_cast<float>(line.autopilotMinutes) * 60;
            pilot = std::make_unique<autopilot::Autopilot>(engine, o, out);
        }
        // The script console is handed this lambda too, so the autopilot, the frame count and the
        // stop signal work the same whoever drives the frames.
        auto runFrame = [&] {
            // The capture has to be asked for before the frame is drawn. framesRun counts finished
            // frames, so with a limit of 60 it is asked for at 59. A script can run past the
            // limit, hence >=: each later frame is asked for as well.
            if (loop && !line.screenshot.empty() && framesRun + 1 >= frameLimit) loop->captureNextFrame();
            double dt = line.frameTime;
            if (!fixedTime) {
                auto now = std::chrono::steady_clock::now();
                // After a stall of 2 s the game moves on by 0.1 s, and two nearly equal clock
                // readings still give a step above zero.
                dt = std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.1);
                last = now;
            }
            if (pilot) {
                // In the window any key or pad button takes the controls back.
                if (loop && !pilot->handedBack() && !engine.system<InputSystem>().keysDown().empty()) pilot->handBack();
                // The autopilot is given scaled time, while the engine gets dt unscaled: a frame
                // of 0.02 s at a time scale of 2 is 0.04 s to the autopilot.
                pilot->beforeFrame(static_cast<float>(dt * engine.timeScale()));
            }
            if (loop) loop->frame(dt);
            else engine.frame(dt);
            ++framesRun;
            if (stopSignal) engine.quit();
        };

        SceneLoad start = engine.loadScene(line.scene);
        runFrame();  // the load happens at the end of the first frame
        // The outcome is known only after that first frame, which runs even with --frames 0.
        if (start.failed()) {
            err << "lintas: the start scene '" << line.scene << "' could not be loaded; see the log\n";
            status = 1;
        } else if (!line.script.empty()) {
            runFrame();  // its started hooks run
            ScriptConsole console(engine, runFrame, out);
            if (window)
                console.setScreenSizer([&](int w, int h) {
                    window->setSize(w, h);
                    // The input system gets the size the window really draws at, which can differ
                    // from the w and h the script asked for.
                    engine.system<InputSystem>().setScreenSize(window->drawableSize());
                });
            status = console.runText(script, line.script) ? 0 : 1;
        } else if (pilot) {
            while (!engine.quitRequested() && (frameLimit < 0 || framesRun < frameLimit) && !pilot->finished()) runFrame();
            // The loop above also ends on a quit request, and that counts as cut short too.
            // Failure is asked first because the autopilot has then named its own reason.
            if (pilot->failed()) status = 1;
            // Cut short by --frames: a failure, unless the frames were counted out for a screenshot.
            else if (!pilot->finished() && !pilot->handedBack() && line.screenshot.empty()) {
                out << "autopilot: stopped before the end of the trip\n";
                status = 1;
            }
            // Handed back in the window: the player plays on.
            while (pilot->handedBack() && !engine.quitRequested()) runFrame();
        } else if (frameLimit >= 0) {
            while (framesRun < frameLimit && !engine.quitRequested()) runFrame();
        } else {
            while (!engine.quitRequested()) runFrame();
        }
        // A run that failed leaves no picture behind.
        if (loop && !line.screenshot.empty() && status == 0) {
            int w = 0, h = 0;
            const std::vector<std::uint8_t>& pixels = loop->capture(w, h);
            std::string error;
            if (!writePng(line.screenshot, w, h, pixels, error)) {
                err << "lintas: the screenshot: " << error << '\n';
                status = 1;
            } else {
                log::info("Screenshot " + line.screenshot + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
            }
        }
        // The loop was built on the engine and on the renderer handed to the render system, so it
        // goes before them; the capture above had to be read first.
        loop.reset();
    }
    Store& store = Store::instance();
    store.close();
    if (std::size_t lost = store.unsavedChanges()) {
        err << "lintas: " << lost << " changes to the player's data could not be saved in "
            << (std::filesystem::path(dataDir) / kStoreFile).string() << "; see the log\n";
        // Lost data outranks the result of the run: a failed script's 1 becomes 3 here as well.
        status = 3;
    }
    RemoteConfig::instance().waitForTasks();  // a fetch ends within its time-out
    // Comes after the wait, so no fetch is still running while the services are taken down. The
    // log closes last, to take the final message.
    Analytics::setSink(nullptr);
    Analytics::setCollectionEnabled(false);
    log::info("Lintas stops");
    ServiceFiles::setDataFolder("");
    log::openFile("");
    return status;
}

}  // namespace lintas
