#include <iostream>

#include "app/game.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return lintas::runGame(args, std::cout, std::cerr);
}
