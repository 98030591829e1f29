// The game's own "Play" and "Terrain 1" (content/, not the fixtures): they load without a content
// error, the fitted bus drives off under the on-screen pedal, and its gear lever, dashboard and
// engine sound work it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera/camera_controller.h"
#include "driving/game_manager.h"
#include "input/game_input.h"
#include "input/speedo_meter.h"
#include "input/transmisi.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/vehicle_audio.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

TEST(ContentPlay, LoadsAndTheFittedBusDrivesOff) {
    Store::instance().openInMemory();
    keys::Currency.write(4000);
    GameInput::resetAmounts();
    EngineConfig config;
    config.contentRoots = {LINTAS_CONTENT_DIR};
    Engine engine(config);
    LogCapture log;
    auto seconds = [&](double s) {
        double end = engine.time() + s;
        while (engine.time() + 1e-9 < end) engine.frame(1.0 / 60);
    };

    engine.loadScene("Play");
    seconds(1);
    for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    ASSERT_TRUE(engine.isSceneLoaded("Terrain 1"));
    auto* gm = engine.findComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->player);
    EXPECT_TRUE(gm->vehicleLamp && gm->vehicleDoors && gm->vehicleWiper && gm->vehiclePhysics && gm->vehicleSound);
    EXPECT_EQ(gm->Crane->name(), "Crane");

    Vec3 start = gm->player->transform().position();
    Vec3 heading = gm->player->transform().forward();
    GameInput::accelAmount = 1;
    seconds(5);
    Vec3 now = gm->player->transform().position();
    EXPECT_GT(glm::dot(now - start, heading), 10);  // forward, along the start point's heading
    EXPECT_NEAR(now.y, start.y, 1.5f);       // on the ground, not through it
    GameInput::resetAmounts();
}

// Each city's start is in a terrain of its own; those not yet made are logged as missing, and the
// drive goes on through the routines that wait for them.
TEST(ContentPlay, EveryOriginCityDrivesFiveSecondsWithoutACrash) {
    for (std::string_view city : stored::kCityWords) {
        SCOPED_TRACE(std::string(city));
        Store::instance().openInMemory();
        keys::Origin.write(std::string(city));
        EngineConfig config;
        config.contentRoots = {LINTAS_CONTENT_DIR};
        Engine engine(config);
        LogCapture log;
        engine.loadScene("Play");
        for (int i = 0; i < 300; ++i) engine.frame(1.0 / 60);
        EXPECT_NE(engine.findComponent<GameManager>(), nullptr);
    }
}


// The gear lever, the dashboard and the engine's sound as the game's own scene wires them: P holds
// the fitted bus at full throttle, D drives it off and the speed needle rises, and the engine's
// recording follows the camera into the cabin and out again without falling silent; the horns
// are heard over it.
TEST(ContentPlay, TheGearLeverDashboardAndEngineSoundWorkTheFittedBus) {
    Store::instance().openInMemory();
    GameInput::resetAmounts();
    EngineConfig config;
    config.contentRoots = {LINTAS_CONTENT_DIR};
    Engine engine(config);
    auto seconds = [&](double s) {
        double end = engine.time() + s;
        while (engine.time() + 1e-9 < end) engine.frame(1.0 / 60);
    };
    engine.loadScene("Play");
    seconds(1);
    auto* lever = engine.findComponent<Transmisi>();
    auto* dashboard = engine.findComponent<SpeedoMeter>();
    auto* camera = engine.findComponent<CameraController>();
    SceneObject* bus = engine.findWithTag("Player");
    ASSERT_TRUE(lever && dashboard && camera && bus);
    EXPECT_EQ(lever->vehicle.get(), bus->getComponent<VehiclePhysics>());

    lever->buttonP();
    GameInput::accelAmount = 1;
    Vec3 start = bus->transform().position();
    seconds(3);
    EXPECT_LT(glm::length(bus->transform().position() - start), 0.1f);
    EXPECT_NEAR(dashboard->anglespeed, dashboard->startAngleSpeed, 0.5f);
    lever->buttonD();
    seconds(3);
    EXPECT_GT(glm::length(bus->transform().position() - start), 3.0f);
    EXPECT_LT(dashboard->anglespeed, dashboard->startAngleSpeed - 5);
    GameInput::resetAmounts();

    AudioSource* engineSound = bus->getComponent<VehicleAudio>()->engineSource.get();
    ASSERT_TRUE(engineSound && engineSound->clip);
    EXPECT_EQ(engineSound->clip->name(), "engine_exterior");
    camera->CameraSopir();
    seconds(0.5);
    EXPECT_EQ(engineSound->clip->name(), "engine_interior");
    EXPECT_TRUE(engineSound->isPlaying());
    camera->CameraFollow();
    seconds(0.5);
    EXPECT_EQ(engineSound->clip->name(), "engine_exterior");
    EXPECT_TRUE(engineSound->isPlaying());

    // The cockpit's horn is heard over the engine, and then the melody horn.
    auto loudness = [&] {
        std::vector<float> out(2 * 2205);
        engine.system<AudioSystem>().mix(out.data(), 2205);
        double sum = 0;
        for (float v : out) sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(out.size()));
    };
    auto* gm = engine.findComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    const double engineAlone = loudness();
    ASSERT_GT(engineAlone, 0);
    gm->TombolHorn();
    engine.frame(1.0 / 60);
    EXPECT_GT(loudness(), engineAlone * 1.5);
    seconds(1.5);
    EXPECT_LT(loudness(), engineAlone * 1.2) << "the horn sounds once";
    gm->TombolSpecialHorn();
    engine.frame(1.0 / 60);
    EXPECT_GT(loudness(), engineAlone * 1.5);
}
}  // namespace
}  // namespace lintas
