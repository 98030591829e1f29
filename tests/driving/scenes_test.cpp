// The first terrain load, the fades and the two ways back to the menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/log/log.h"
#include "play_scene.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

using testing::PlayScene;
using Scenes = PlayScene;

TEST_F(Scenes, FirstTerrainLoadsBehindTheLoadingScreenAndItsDataIsRead) {
    keys::Currency.write(4000);
    // The scene is loaded by hand because play() runs a second frame, and the loading screen has
    // to be seen right after the first.
    engine->loadScene("Play");
    frames(1);
    gm = engine->findComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->CanvasLoading->activeSelf());
    EXPECT_FLOAT_EQ(gm->loadingBar->fillAmount(), 0);  // the load's progress so far
    std::vector<float> progress;
    // The limit of ten frames keeps a load that never finishes from hanging the test; the
    // assertion after the loop tells the two endings apart.
    while (!engine->isSceneLoaded("Terrain 1") && progress.size() < 10) {
        frames(1);
        progress.push_back(gm->loadingBar->fillAmount());
    }
    ASSERT_TRUE(engine->isSceneLoaded("Terrain 1"));
    // The bar followed the load's progress while it ran.
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0 && p < 1; }));
    // The terrain is loaded by now, but the loading routine needs one more frame to read its data,
    // hide the screen and empty the bar.
    frames(1);

    EXPECT_FALSE(gm->CanvasLoading->activeSelf());
    EXPECT_FLOAT_EQ(gm->loadingBar->fillAmount(), 0);
    SceneObject* data = engine->find("Terrain 1 Data");
    EXPECT_EQ(gm->Esquina.get(), data);
    EXPECT_EQ(gm->Crane->name(), "Crane");
    EXPECT_EQ(gm->Teleport1->name(), "Teleport1");
    EXPECT_EQ(gm->Teleport4->name(), "Teleport4");
    EXPECT_EQ(gm->CinematicParent->name(), "Cinematic");
    EXPECT_EQ(gm->CinematicParent->childCount(), 2u);
}

TEST_F(Scenes, ATerrainAlreadyLoadedIsNotLoadedTwice) {
    keys::Currency.write(4000);
    play();
    frames(5);
    // The capture starts after the first load has finished, so a count of zero speaks only for the
    // second request.
    LogCapture log;
    gm->startRoutine(gm->LoadSceneAwal("Terrain 1"));
    frames(5);
    EXPECT_EQ(log.count("Scene 'Terrain 1' loaded"), 0u);
    int copies = 0;
    for (Scene* s : engine->loadedScenes()) copies += s->name() == "Terrain 1";
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(gm->Crane->name(), "Crane");
}

class Fades : public PlayScene {
protected:
    // Frames until the fade layer is clear (fading out) or black (fading in).
    int framesOfFade(Image& layer, bool out) {
        int n = 0;
        auto done = [&] { return out ? layer.color.a <= 0 : layer.color.a >= 1; };
        // A fade that never ends gives 1000 frames, which fails the caller's comparison instead of
        // looping for ever.
        while (!done() && n < 1000) {
            frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(Fades, TakeOneOverTheirSpeedInSeconds) {
    keys::Currency.write(4000);
    play();
    frames(200);  // the start-up fades are over
    Image& layer = *gm->screenFade;
    EXPECT_LE(layer.color.a, 0);

    gm->startRoutine(gm->ScreenFadeOut(0.5f));
    // The fade starts from full black and takes its first step inside startRoutine: 1 - 0.5 / 60
    // is about 0.9917.
    EXPECT_NEAR(layer.color.a, 1 - 0.5f / 60, 1e-5);  // the first step in the frame it starts
    // At speed 0.5 the fade lasts 1 / 0.5 = 2 seconds, or 120 frames. The first step was taken
    // before counting began, hence the + 1.
    EXPECT_NEAR(framesOfFade(layer, true) + 1, 120, 1);  // two seconds at 60 frames a second
    // The last step may go below zero, but by no more than one step, 0.5 / 60 or about 0.0083.
    EXPECT_GT(layer.color.a, -0.01f);

    gm->startRoutine(gm->ScreenFadeIn(1));
    EXPECT_NEAR(framesOfFade(layer, false) + 1, 60, 1);
    EXPECT_EQ(layer.color.r, 0);  // only the alpha moves
}

TEST_F(Scenes, HomeButtonLogsAndReachesTheMenuOneSecondLater) {
    keys::Currency.write(4000);
    play();
    frames(10);
    gm->TombolHome();
    ASSERT_EQ(events->events.size(), 1u);
    EXPECT_EQ(events->events[0], (AnalyticsEvent{"tombol_home", "home", std::string("auto")}));
    // No frame runs between the button and this call, so the measured time is the whole delay. The
    // tolerance of 0.05 seconds is three frames.
    double took = secondsUntilMenu();
    EXPECT_NEAR(took, 1.0, 0.05);
    EXPECT_FALSE(engine->isSceneLoaded("Play"));
    EXPECT_FALSE(engine->isSceneLoaded("Terrain 1"));
}

TEST_F(Scenes, FailureReturnLogsItsOwnEvent) {
    keys::Currency.write(4000);
    play();
    gm->KembaliKemenu();
    // The event is read before another frame runs, so it must be logged by the call itself and not
    // later by the routine.
    EXPECT_EQ(events->events.back(), (AnalyticsEvent{"kembali_kemenu", "menu", std::string("auto")}));
    EXPECT_NEAR(secondsUntilMenu(), 1.0, 0.05);
}

TEST_F(Scenes, NothingIsCollectedWhileCollectionIsOff) {
    // The fixture's set-up switches collection on, so it has to be switched off here, before the
    // scene starts.
    Analytics::setCollectionEnabled(false);
    keys::Currency.write(4000);
    play();
    gm->TombolHome();
    EXPECT_TRUE(events->events.empty());
}

}  // namespace
}  // namespace lintas
