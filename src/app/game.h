#pragma once
// The game process: the data folder, the log file, the store, the engine, the start scene and the
// loop (fixed frame time headless; the window loop once the window exists).

#include <iosfwd>
#include <vector>
#include <string>

#include "app/command_line.h"

namespace lintas {

// Runs the game as the command line says; returns the process exit status
// (0 done, 1 a script check, the start scene, an export or an import failed, 2 a bad command line or a script that
// cannot be read as text, 3 changes to the player's data could not be saved).
int runGame(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lintas
