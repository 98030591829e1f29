/*
 * Registers the linked types, then runs the game and returns its status.
 */
#include <iostream>

#include "app/game.h"
#include "platform/reflect/type_info.h"

int main(int argc, char** argv) {
    lintas::registerLinkedTypes();
    // Skips argv[0], the program name.
    std::vector<std::string> args(argv + 1, argv + argc);
    return lintas::runGame(args, std::cout, std::cerr);
}
