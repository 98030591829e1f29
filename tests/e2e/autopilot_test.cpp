// The game's own driver over a whole trip on the game's own world, as `lintas --headless
// --autopilot` runs it from a fresh start: city 1 to city 2 at Medium traffic, ending with the salary paid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/game.h"

namespace lintas {
namespace {

TEST(Autopilot, DrivesTheBusFromCityOneToCityTwoThroughTrafficAndIsPaid) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("lintas-autopilot-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    unsetenv("LINTAS_CONTENT_PATH");  // the game's own scenes only
    // A first start, as a new player's: the menu comes up, the autopilot picks the route on it.
    std::ostringstream out, err;
    int status = runGame({"--headless", "--data-dir", data.string(), "--autopilot", "--route", "1,2", "--traffic", "Medium",
                          "--quiet"},
                         out, err);
    std::string said = out.str();
    EXPECT_EQ(status, 0) << said << err.str();
    EXPECT_NE(said.find("autopilot: trip Satu -> Dua in Bus done"), std::string::npos) << said;
    EXPECT_NE(said.find("salary 500, money"), std::string::npos) << said;
    fs::remove_all(data);
}

}  // namespace
}  // namespace lintas
