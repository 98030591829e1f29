// Whole trips on the game's own scenes, run as QA runs them: `lintas --headless --script FILE`
// with the content under content/ alone. Each script checks the store after every step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/game.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

int runTripScript(const std::string& script, std::string& output) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("lintas-trip-" + script + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    unsetenv("LINTAS_CONTENT_PATH");  // the game's own scenes only
    std::ostringstream out, err;
    int status = runGame({"--headless", "--data-dir", data.string(), "--scene", "Menu", "--script",
                          testing::fixturesDir() + "/" + script},
                         out, err);
    output = out.str() + err.str();
    fs::remove_all(data);
    return status;
}

TEST(TripScript, TheBusGoesFromCityOneToCityTwoAndIsPaid) {
    std::string output;
    EXPECT_EQ(runTripScript("trip_bus.script", output), 0) << output;
}

TEST(TripScript, ANewPlayerBuysAndFitsTheTruckInTheMenuAndDrivesIt) {
    std::string output;
    EXPECT_EQ(runTripScript("menu_garage.script", output), 0) << output;
}

TEST(TripScript, TheTruckSwapsItsLoadAtACargoStop) {
    std::string output;
    EXPECT_EQ(runTripScript("trip_truck.script", output), 0) << output;
}

}  // namespace
}  // namespace lintas
