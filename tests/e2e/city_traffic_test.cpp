// A minute in the driving scene at each of the eight cities, headless as QA runs it, with traffic
// spawned around the standing bus by the city's own terrain: the terrain loads, cars come and go,
// nothing falls through the ground.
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

const char* const kCityWords[] = {"Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};

class CityTraffic : public ::testing::TestWithParam<int> {};

TEST_P(CityTraffic, AMinuteAtTheCityWithTrafficAround) {
    namespace fs = std::filesystem;
    const int city = GetParam();
    const std::string terrain = "Terrain " + std::to_string(city);
    fs::path dir = fs::temp_directory_path() / ("lintas-city-" + std::to_string(city) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream script(dir / "city.script");
        // A store with a balance is not a fresh one, which the game would settle afresh.
        script << "store clear\n"
               << "store set int Currency 4000\n"
               << "store set string Traffic Low\n"
               << "store set string Origin " << kCityWords[city - 1] << "\n"
               << "store set string Destination " << kCityWords[city % 8] << "\n"
               << "load Play\n"
               << "wait tag:GameController GameManager Esquina == \"" << terrain << " Data\" within 10\n"
               << "wait static TrafficCensus spawnedAtStart > 5 within 10\n"
               << "seconds 60\n"
               << "expect tag:GameController GameManager Esquina == \"" << terrain << " Data\"\n"
               << "count CarAIController > 10\n"
               << "expect static TrafficCensus spawnedInRing > 10\n"
               << "expect tag:Player Transform position.y > 9\n"
               << "expect tag:Player Transform position.x > " << (city - 1) * 3000 + 1490 << "\n"
               << "expect tag:Player Transform position.x < " << (city - 1) * 3000 + 1510 << "\n";
    }
    unsetenv("LINTAS_CONTENT_PATH");  // the game's own scenes only
    std::ostringstream out, err;
    // A long frame keeps the sanitized run short; physics still steps every 0.02 s.
    int status = runGame({"--headless", "--dt", "0.1", "--data-dir", (dir / "data").string(), "--scene", "Menu", "--script",
                          (dir / "city.script").string()},
                         out, err);
    EXPECT_EQ(status, 0) << out.str() << err.str();
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryCity, CityTraffic, ::testing::Range(1, 9));

}  // namespace
}  // namespace lintas
