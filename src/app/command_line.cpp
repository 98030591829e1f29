/*
 * Turns the argument list into a CommandLine, supplies the help text and picks the data folder.
 * parseCommandLine walks the arguments once from left to right, checks each value as it takes it
 * and returns at the first mistake with a message in error. Conflicts between options are judged
 * after that walk, so the order they were typed in does not matter. A caller has to look at error
 * before it uses line, because line then holds whatever was parsed before the mistake.
 * resolveDataDir works on the finished line and is the one place here that reads the environment.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace lintas {
namespace {

// A number written alone, spaces around it allowed (a value quoted in a shell script keeps them).
template <typename T>
bool parseNumber(std::string_view text, T& out) {
    // Both positions are npos for an empty or blank text, so testing first is enough.
    std::size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    if (first == std::string_view::npos) return false;
    text = text.substr(first, last - first + 1);
    const char* end = text.data() + text.size();
    // from_chars ignores the locale and takes no leading space or plus sign, which is why the
    // spaces are cut off above. On a failure, overflow included, it leaves out unchanged.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text has to be used up: "12x" reads 12 and stops at the x, so it is refused.
    return ec == std::errc() && ptr == end;
}

// The --dt error message spells these limits out as text, so the two have to change together.
constexpr double kMinFrameTime = 1e-4, kMaxFrameTime = 1.0;

// A value as an error message quotes it: on one line, whatever bytes it holds.
std::string shown(const std::string& v) {
    std::string out = "'";
    // The cast matters where char is signed: without it the bytes of UTF-8 letters would be
    // negative, fall below 0x20 and turn into question marks.
    for (char ch : v) out += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f ? '?' : ch;
    return out + "'";
}

}  // namespace

// The defaults are typed into the text, so a changed initialiser in CommandLine or a changed
// screenshot frame count has to be repeated here.
std::string usage() {
    return "usage: lintas [--headless] [--data-dir DIR] [--scene NAME] [--frames N] [--seed N]\n"
           "              [--dt SECONDS] [--script FILE] [--screenshot FILE] [--window WIDTHxHEIGHT]\n"
           "              [--version] [--help]\n"
           "       lintas [--data-dir DIR] --export FILE | --import FILE\n"
           "       lintas [--headless] --autopilot [--route A,B] [--vehicle N] [--traffic DENSITY] [--quiet]\n"
           "              [--autopilot-minutes N]\n"
           "  --headless      no window and no sound device, a fixed frame time\n"
           "  --data-dir DIR  where the player's data lives (default ~/.local/share/lintas)\n"
           "  --scene NAME    the scene to start in (default Menu)\n"
           "  --frames N      run N frames, then quit\n"
           "  --seed N        seed of the engine's random numbers (default 1)\n"
           "  --dt SECONDS    frame time of a headless run or a screenshot (default 1/60)\n"
           "  --script FILE   run a script console file, exit 1 when one of its checks fails\n"
           "  --screenshot FILE  run N frames in the window (--frames, default 60) at a fixed\n"
           "                  frame time, write the last as PNG and exit\n"
           "  --window WIDTHxHEIGHT  the window's size for this run\n"
           "  --export FILE   write every stored key to FILE (JSON) and exit\n"
           "  --import FILE   check FILE whole, then replace the stored keys with its own and exit;\n"
           "                  the old store is kept beside it as store.db.before-import-<time>\n"
           "  --autopilot     the game drives one trip itself, from the menu to the salary, and exits\n"
           "                  with 0, or 1 naming where and why it failed; in the window any key or\n"
           "                  pad button gives the controls back to the player\n"
           "  --route A,B     the autopilot's cities, 1 to 8 (default 1,2)\n"
           "  --vehicle N     the autopilot's showroom vehicle, bought first if the money allows\n"
           "  --traffic DENSITY  Low, Medium (default) or High\n"
           "  --quiet         no autopilot progress lines\n"
           "  --autopilot-minutes N  trips back and forth for N minutes of game time, the resident\n"
           "                  memory logged each minute; exit 1 if it grew by more than 5 % after\n"
           "                  the first ten\n"
           "  --version       print the version\n"
           "  --help          print this text\n";
}

// An option given twice keeps its last value, since each one overwrites its field; flags can only
// be switched on.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    CommandLine& c = r.line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option. It is taken whatever it looks like, even with leading dashes. On false, error
        // is already set and the caller only has to return.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") c.headless = true;
        else if (a == "--version") c.showVersion = true;
        else if (a == "--help" || a == "-h") c.showHelp = true;
        else if (a == "--data-dir") {
            if (!value(c.dataDir)) return r;
            // An empty dataDir means the default folder to resolveDataDir, so an unset shell
            // variable would otherwise send the run to the player's own data.
            if (c.dataDir.empty()) { r.error = "--data-dir needs a folder, not an empty name"; return r; }
        }
        else if (a == "--scene") { if (!value(c.scene)) return r; }
        else if (a == "--script") {
            if (!value(c.script)) return r;
            // The game reads an empty file field as the option not being given, so an empty name
            // here, or for --screenshot, --export and --import, would start an ordinary game.
            if (c.script.empty()) { r.error = "--script needs a file, not an empty name"; return r; }
        } else if (a == "--screenshot") {
            if (!value(c.screenshot)) return r;
            if (c.screenshot.empty()) { r.error = "--screenshot needs a file name"; return r; }
        } else if (a == "--export" || a == "--import") {
            std::string& file = a == "--export" ? c.exportFile : c.importFile;
            if (!value(file)) return r;
            if (file.empty()) { r.error = a + " needs a file name"; return r; }
        } else if (a == "--window") {
            if (!value(v)) return r;
            // Split at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
            // "720x2", which parseNumber refuses.
            std::size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) || w < 320 ||
                h < 240 || w > 16384 || h > 16384) {
                r.error = "--window needs WIDTHxHEIGHT from 320x240 to 16384x16384, not '" + v + "'";
                return r;
            }
            // Written only once both numbers hold; a width of 0 keeps meaning that no size was
            // given.
            c.windowWidth = w;
            c.windowHeight = h;
        }
        else if (a == "--autopilot") c.autopilot = true;
        else if (a == "--quiet") c.quiet = true;
        else if (a == "--autopilot-minutes") {
            if (!value(v)) return r;
            // Zero is refused because the field uses it for a single trip.
            if (!parseNumber(v, c.autopilotMinutes) || c.autopilotMinutes < 1 || c.autopilotMinutes > 10000) {
                r.error = "--autopilot-minutes needs a whole number of minutes from 1 to 10000, not " + shown(v);
                return r;
            }
        }
        else if (a == "--route") {
            if (!value(v)) return r;
            std::size_t comma = v.find(',');
            int from = 0, to = 0;
            if (comma == std::string::npos || !parseNumber(v.substr(0, comma), from) || !parseNumber(v.substr(comma + 1), to) ||
                from < 1 || from > 8 || to < 1 || to > 8 || from == to) {
                r.error = "--route needs two different cities from 1 to 8 as A,B, not " + shown(v);
                return r;
            }
            c.routeFrom = from;
            c.routeTo = to;
        } else if (a == "--vehicle") {
            if (!value(v)) return r;
            // The field is optional, so vehicle 0 stays distinct from no vehicle named.
            int n = 0;
            if (!parseNumber(v, n) || n < 0 || n > 99) { r.error = "--vehicle needs a showroom number from 0, not " + shown(v); return r; }
            c.vehicle = n;
        } else if (a == "--traffic") {
            if (!value(v)) return r;
            if (v != "Low" && v != "Medium" && v != "High") { r.error = "--traffic needs Low, Medium or High, not " + shown(v); return r; }
            c.traffic = v;
        }
        else if (a == "--frames") {
            if (!value(v)) return r;
            long n = 0;
            if (!parseNumber(v, n) || n < 0) { r.error = "--frames needs a whole number of frames, not " + shown(v); return r; }
            c.frames = n;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            // The field's 32-bit unsigned type sets the range: 4294967296 overflows and -1 has a
            // sign, so both fail.
            if (!parseNumber(v, c.seed)) { r.error = "--seed needs a whole number from 0 to 4294967295, not " + shown(v); return r; }
        } else if (a == "--dt") {
            if (!value(v)) return r;
            double dt = 0;
            // Written as "not inside the range" because from_chars accepts "nan", and every
            // comparison with it is false.
            if (!parseNumber(v, dt) || !(dt >= kMinFrameTime && dt <= kMaxFrameTime)) {
                r.error = "--dt needs seconds from 0.0001 to 1, not " + shown(v);
                return r;
            }
            c.frameTime = dt;
        } else {
            r.error = "unknown option " + shown(a);
            return r;
        }
        // The scene starts as Menu, so it can be empty only after --scene was given an empty
        // value.
        if (c.scene.empty()) { r.error = "--scene needs a scene name"; return r; }
    }
    if (!c.exportFile.empty() && !c.importFile.empty()) r.error = "--export and --import cannot go together";
    else if (c.headless && !c.screenshot.empty()) r.error = "--screenshot needs the window; it cannot go with --headless";
    else if (c.autopilot && !c.script.empty()) r.error = "--autopilot and --script cannot go together";
    return r;
}

// A variable that is set but empty counts as unset; otherwise the folder would land at the root of
// the file system. The last resort is relative to the working directory.
std::string resolveDataDir(const CommandLine& line) {
    if (!line.dataDir.empty()) return line.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/lintas";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/lintas";
    return "lintas-data";
}

}  // namespace lintas
