// The terrain hand-over: half dark before the loading screen, the entry point by sensor and traffic
// side, the old terrain unloaded, a fresh interstitial, the vehicle standing still.
#include <gtest/gtest.h>

#include "play_scene.h"

namespace lintas {
namespace {

using testing::PlayScene;
using Handover = PlayScene;

TEST_F(Handover, TheScreenIsHalfDarkWhenTheLoadingScreenComesUpAndAReadyAdvertShowsFirst) {
    AdvertSettings::loadDelay = 0;
    GameManager& g = play();
    while (!g.Crane) frames(1);
    seconds(2.5);  // the first fade is over
    ASSERT_TRUE(g.interstitial->isLoaded());
    g.startRoutine(g.LoadSceneSpawn("Terrain 1", "Terrain 41", 2));
    float alpha = 0;
    // Alpha is read before each frame, so after the loop it holds the darkness just before the
    // loading screen appeared. The time limit ends the loop if that screen never comes up.
    while (!g.CanvasLoading->activeSelf() && engine->time() < 10) {
        alpha = g.screenFade->color.a;
        frames(1);
    }
    EXPECT_NEAR(alpha, 0.5f, 0.02f);
    EXPECT_EQ(g.interstitial->state(), Advert::State::Showing);
    EXPECT_FALSE(engine->isSceneLoaded("Terrain 41"));  // the advert came before the load
}

TEST_F(Handover, TheSensorPicksTheEntryPointAndTheSideOfTheRoadItsOffset) {
    struct Case {
        const char* from;
        const char* to;
        int sensor;
        LajurTraffic side;
        const char* entry;  // empty: the vehicle stays where it is
        float offset;
    };
    // The rows form a chain: each one leaves the terrain that the row before it loaded, starting
    // from Terrain 1. A row added or moved must keep that order, or its "from" terrain will not be
    // the loaded one. Sensor 7 matches no entry point.
    const Case cases[] = {
        {"Terrain 1", "Terrain 41", 2, LajurKanan, "Teleport1 41", -3},
        {"Terrain 41", "Terrain 1", 1, LajurKiri, "Teleport2", -2},
        {"Terrain 1", "Terrain 41", 1, LajurKanan, "Teleport2 41", 2},
        {"Terrain 41", "Terrain 1", 3, LajurKiri, "Teleport4", -3},
        {"Terrain 1", "Terrain 41", 4, LajurKanan, "Teleport3 41", -3},
        {"Terrain 41", "Terrain 1", 7, LajurKiri, "", 0},
    };
    AdvertSettings::loadDelay = 0;
    GameManager& g = play();
    while (!g.Crane) frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << " through sensor " << c.sensor);
        g.lajurTraffic = c.side;
        // Every case starts from the same known place, which lets the last one show that an
        // unmatched sensor does not move the vehicle.
        g.player->transform().setPosition({5, 1, 5});
        // Both inputs are set to non-zero values before each hand-over, so the zeros checked
        // afterwards must come from the hand-over itself.
        GameInput::accelAmount = 1;
        GameInput::steerAmount = -0.5f;
        // Holding the old advert keeps it alive, so a new one cannot be given the same address and
        // the comparison below is reliable.
        std::shared_ptr<InterstitialAd> before = g.interstitial;
        g.startRoutine(g.LoadSceneSpawn(c.from, c.to, c.sensor));
        seconds(1.5);

        ASSERT_TRUE(engine->isSceneLoaded(c.to));
        EXPECT_FALSE(engine->isSceneLoaded(c.from));
        EXPECT_FALSE(g.CanvasLoading->activeSelf());
        EXPECT_EQ(g.Esquina->name(), std::string(c.to) + " Data");
        EXPECT_NE(g.interstitial, before);  // replaced, shown or not
        EXPECT_EQ(GameInput::accelAmount, 0);
        EXPECT_EQ(GameInput::steerAmount, 0);
        if (*c.entry) {
            Transform& entry = engine->find(c.entry)->transform();
            // The offset runs along the world's z axis, whichever way the entry point faces. In
            // the first row the vehicle ends 3 units lower in z than "Teleport1 41".
            Vec3 want = entry.position() + Vec3(0, 0, c.offset);
            EXPECT_NEAR(glm::distance(g.player->transform().position(), want), 0, 1e-3);
            // For two unit quaternions a dot product of 1 means the same rotation.
            EXPECT_NEAR(glm::dot(g.player->transform().rotation(), entry.rotation()), 1, 1e-5);
        } else {
            EXPECT_EQ(g.player->transform().position(), Vec3(5, 1, 5));
        }
    }
}

}  // namespace
}  // namespace lintas
