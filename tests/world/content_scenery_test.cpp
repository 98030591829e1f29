// The ambient scenery on the game's own scenes: Terrain 1 and Terrain 2 from content/ under "Play"
// with the bus, whose strobe lamps flash when switched on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "driving/game_manager.h"
#include "input/game_input.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "shared/stored_keys.h"
#include "vehicle/strobo_lamp.h"
#include "world/flag_animated_mesh.h"
#include "world/scenery_dressing.h"
#include "world/standing_animals.h"
#include "world/walkers.h"

namespace lintas {
namespace {

// Each test starts the game from a fixed stored state, then steps the engine by hand at a sixtieth
// of a second a frame and looks at what the live components have done. The scenery tests gather
// components by scene name through all() and hand both terrains to the same expectLife() check.
// The strobe test goes through GameManager instead and reads the material on the lamp. The
// gathered raw pointers belong to the engine's scenes, so they are used only while engine lives.
class ContentScenery : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is opened before the keys are written, and the keys are written before "Play"
        // loads, so the load starts from these values.
        Store::instance().openInMemory();
        keys::OriginID.write(1);
        keys::DestinationID.write(2);
        keys::CarID.write(0);
        GameInput::resetAmounts();
        EngineConfig config;
        config.contentRoots = {LINTAS_CONTENT_DIR};
        engine = std::make_unique<Engine>(config);
        engine->loadScene("Play");
        seconds(1);
        // A fatal failure here makes gtest skip the test body, so the tests can rely on Terrain 1
        // being there.
        ASSERT_TRUE(engine->isSceneLoaded("Terrain 1"));
    }
    void TearDown() override {
        engine.reset();
        GameInput::resetAmounts();
    }
    void seconds(double s) {
        // Summed steps of 1/60 can end a hair short of the target; the 1e-9 margin stops that from
        // costing an extra frame, so 0.1 seconds is 6 frames.
        double end = engine->time() + s;
        while (engine->time() + 1e-9 < end) engine->frame(1.0 / 60);
    }
    template <typename T>
    std::vector<T*> all(const std::string& scene) {
        std::vector<T*> found;
        for (Scene* s : engine->loadedScenes())
            if (s->name() == scene)
                for (const auto& root : s->roots())
                    for (T* t : root->getComponentsInChildren<T>()) found.push_back(t);
        return found;
    }
    // Each walker of the scene is seen walking, and standing or seated, within ten seconds.
    void expectLife(const std::string& scene) {
        auto walkers = all<Walker>(scene);
        auto animals = all<StandingAnimal>(scene);
        auto flags = all<FlagAnimatedMesh>(scene);
        EXPECT_GE(walkers.size(), 3u) << scene;
        EXPECT_GE(animals.size(), 3u) << scene;
        EXPECT_GE(flags.size(), 1u) << scene;
        // One set of state names per walker, under the same index; a walker stuck in one state
        // ends with a set of size 1 and fails.
        std::vector<std::set<std::string>> states(walkers.size());
        for (int f = 0; f < 60 * 10; ++f) {
            engine->frame(1.0 / 60);
            for (std::size_t i = 0; i < walkers.size(); ++i) states[i].insert(walkers[i]->anim->currentState());
        }
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            EXPECT_GE(states[i].size(), 2u) << scene << ": " << walkers[i]->object().path() << " walks and stops";
        }
        // A timer that has just run out waits one frame below zero for the next pick.
        for (StandingAnimal* a : animals) EXPECT_GT(a->timer, -1.0f / 60) << a->object().path();
    }

    // Declared before engine, so it captures from before the load in SetUp and is destroyed after
    // the engine.
    LogCapture log;
    std::unique_ptr<Engine> engine;
};

TEST_F(ContentScenery, TerrainOneHasWalkersAnimalsAFlagAndCloudsOverTheBus) {
    for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    expectLife("Terrain 1");
    auto clouds = all<CloudScript>("Terrain 1");
    ASSERT_EQ(clouds.size(), 1u);
    SceneObject* bus = findWithTag("Player");
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(clouds[0]->transform().position(), bus->transform().position());

    // The flag by the start waves in front of the driving camera.
    bool waved = false;
    // One moving flag is enough, since a flag out of view keeps its frame. The flags are watched
    // in turn, half a second each.
    for (FlagAnimatedMesh* f : all<FlagAnimatedMesh>("Terrain 1")) {
        float before = f->currentFrame;
        seconds(0.5);
        waved = waved || f->currentFrame != before;
    }
    EXPECT_TRUE(waved);
}

TEST_F(ContentScenery, TerrainTwoHasItsOwn) {
    SceneLoad load = engine->loadSceneAdditive("Terrain 2");
    // The load is spread over frames; the limit of 600 turns a load that never finishes into a
    // failed assertion instead of a hang.
    for (int i = 0; i < 600 && !load.done(); ++i) engine->frame(1.0 / 60);
    ASSERT_TRUE(engine->isSceneLoaded("Terrain 2"));
    expectLife("Terrain 2");
}

TEST_F(ContentScenery, TheBusStrobeLampsFlashOnlyWhileSwitchedOn) {
    auto* gm = engine->findComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->StroboLamp);
    ASSERT_TRUE(gm->StroboList);
    auto* sequencer = gm->StroboList->object().getComponent<StroboLamp>();
    ASSERT_NE(sequencer, nullptr);
    EXPECT_FALSE(sequencer->enabled());

    gm->TombolLampuStrobo();
    seconds(0.1);
    EXPECT_TRUE(sequencer->enabled());
    // Fetched after switching on, because the lamp wears a different material when off, as the
    // last check shows.
    MaterialPtr lens = gm->StroboList->sharedMaterial();
    std::set<std::string> colours;
    for (int f = 0; f < 120; ++f) {
        engine->frame(1.0 / 60);
        Color c = lens->color("_EmissionColor");
        // The colour becomes text so that a set can order it; to_string keeps six decimals, so
        // smaller differences count as the same colour.
        colours.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
    }
    EXPECT_GE(colours.size(), 4u);

    // The same call switches off again, so the two calls must stay paired around the flashing
    // check.
    gm->TombolLampuStrobo();
    seconds(0.1);
    EXPECT_FALSE(sequencer->enabled());
    EXPECT_EQ(gm->StroboList->sharedMaterial(), gm->LampuStroboOff);
}

}  // namespace
}  // namespace lintas
