#pragma once
// The game's command line:
//   lintas [--headless] [--data-dir DIR] [--scene NAME] [--frames N] [--seed N] [--dt SECONDS]
//          [--script FILE] [--screenshot FILE] [--window WIDTHxHEIGHT] [--version] [--help]
//   lintas [--data-dir DIR] --export FILE | --import FILE
//   lintas [--headless] --autopilot [--route A,B] [--vehicle N] [--traffic Low|Medium|High] [--quiet]
//          [--autopilot-minutes N]

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lintas {

struct CommandLine {
    bool headless = false;
    bool showVersion = false;
    bool showHelp = false;
    std::string dataDir;            // empty: $XDG_DATA_HOME/lintas or ~/.local/share/lintas
    std::string scene = "Menu";     // the scene the game starts in
    std::optional<long> frames;     // run this many frames, then quit
    std::uint32_t seed = 1;         // the engine's random generator's seed
    double frameTime = 1.0 / 60.0;  // headless fixed frame time in seconds
    std::string script;             // script console file
    std::string screenshot;         // PNG of the last frame drawn in the window
    int windowWidth = 0;            // > 0: the window's size for this run, not remembered
    int windowHeight = 0;
    std::string exportFile;         // write the store to this file and exit, no game
    std::string importFile;         // replace the store with this file's and exit, no game
    bool autopilot = false;         // the game's own driver plays one trip
    int routeFrom = 1, routeTo = 2;  // its cities, 1..8
    std::optional<int> vehicle;     // its showroom vehicle; none: the one chosen last
    std::string traffic = "Medium"; // its traffic density
    bool quiet = false;             // no progress lines
    int autopilotMinutes = 0;       // > 0: trips back and forth for this many minutes of game time
};

struct ParseResult {
    CommandLine line;
    std::string error;  // non-empty: what was wrong, one line for the user
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usage();
// The data folder the command line names, or the default one.
std::string resolveDataDir(const CommandLine& line);

}  // namespace lintas
