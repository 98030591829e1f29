#pragma once
// The driving scene fixture "Play" (tests/fixtures/scenes/Play.json) loaded in a headless engine,
// with the process-wide state the scene shares (ledger, input targets, wheel, analytics) reset.

#include <memory>

#include "driving/game_manager.h"
#include "input/game_input.h"
#include "input/setir.h"
#include "menu/keuangan.h"
#include "menu/money_format.h"
#include "platform/log/log.h"
#include "platform/services/adverts.h"
#include "platform/services/analytics.h"
#include "support/engine_fixture.h"

namespace lintas::testing {

class PlayScene : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setNumberLocale(std::locale::classic());
        Keuangan::currency = 0;
        GameManager::LampuOn = false;
        GameInput::resetAmounts();
        Setir::wheelAngle = 0;
        AdvertSettings::reset();
        events = std::make_shared<RecordingAnalyticsSink>();
        Analytics::setSink(events);
        Analytics::setCollectionEnabled(true);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Analytics::setSink(nullptr);
        Analytics::setCollectionEnabled(false);
        GameInput::resetAmounts();
        Setir::wheelAngle = 0;
        AdvertSettings::reset();
    }
    // Loads "Play" (after the store is set up as the test wants) and runs its first frame.
    GameManager& play() {
        engine->loadScene("Play");
        frames(1);  // the scene is built at the end of this frame
        gm = engine->findComponent<GameManager>();
        if (!gm)
            for (const LogLine& l : log::captured()) ADD_FAILURE() << l.text;
        frames(1);  // started hooks
        return *gm;
    }
    SceneObject* find(const char* name) { return engine->find(name); }
    template <typename T>
    T* part(const char* name) {
        SceneObject* o = find(name);
        return o ? o->getComponent<T>() : nullptr;
    }
    // Runs frames until the menu has replaced the driving scene, at most `limit` seconds; the time
    // that took.
    double secondsUntilMenu(double limit = 5) {
        double start = engine->time();
        while (!engine->isSceneLoaded("Menu") && engine->time() - start < limit) frames(1);
        return engine->time() - start;
    }

    GameManager* gm = nullptr;
    std::shared_ptr<RecordingAnalyticsSink> events;
};

}  // namespace lintas::testing
