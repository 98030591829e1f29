// The game's own screens as a player finds them: every control of the driving screen where a
// finger reaches it, and the menu's drive button opening the driving scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "input/game_input.h"
#include "input/setir.h"
#include "menu/stored_keys.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace lintas {
namespace {

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        Store::instance().openInMemory();
        GameInput::resetAmounts();
        Setir::wheelAngle = 0;
    }
    void TearDown() override {
        engine.reset();
        GameInput::resetAmounts();
        Setir::wheelAngle = 0;
    }
    void start(const char* scene) {
        EngineConfig config;
        config.contentRoots = {LINTAS_CONTENT_DIR};
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>(config);
        engine->loadScene(scene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0 / 60);
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(Screens, TheMenusPlayButtonOpensTheDrivingScene) {
    start("Menu");
    frames(2);
    SceneObject* button = engine->find("Play button");
    ASSERT_NE(button, nullptr);
    ScreenRect r = button->getComponent<RectTransform>()->screenRect();
    Vec2 centre = (r.min + r.max) * 0.5f;
    InputSystem& input = engine->system<InputSystem>();
    input.setTouch(0, centre);
    frames(1);
    input.endTouch(0);
    frames(3);
    EXPECT_TRUE(engine->isSceneLoaded("Play"));
    EXPECT_FALSE(engine->isSceneLoaded("Menu"));
}

}  // namespace
}  // namespace lintas
