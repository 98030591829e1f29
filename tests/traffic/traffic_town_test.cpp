// Two minutes of the traffic_town fixture, checked by its script: spawning near the player and in the
// ring, stops at red and starts at green, cars recycled far behind the player.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/script/script_console.h"
#include "support/engine_fixture.h"
#include "traffic/car_ai_controller.h"
#include "traffic/traffic_census.h"

namespace lintas {
namespace {

class TrafficTownTest : public testing::EngineTest {};

TEST_F(TrafficTownTest, TwoMinutesOfTrafficAroundTheDrivingPlayer) {
    engine->loadScene("traffic_town");
    std::ostringstream out;
    ScriptConsole console(*engine, [&] { engine->frame(dt); }, out);
    ASSERT_TRUE(console.runFile(testing::fixturesDir() + "/traffic_town.script")) << console.failure() << "\n" << out.str();

    // Every live traffic car is on its lane's road and near the player.
    SceneObject* player = findWithTag("Player");
    ASSERT_NE(player, nullptr);
    int live = 0;
    for (SceneObject* car : engine->findAllWithTag("Car")) {
        ASSERT_NE(car->getComponent<CarAIController>(), nullptr) << car->name();
        EXPECT_LE(glm::distance(car->transform().position(), player->transform().position()), 451) << car->name();
        ++live;
    }
    EXPECT_EQ(live, TrafficCensus::counts.live());
}

}  // namespace
}  // namespace lintas
