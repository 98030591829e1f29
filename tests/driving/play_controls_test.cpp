// The keyboard in the game's own driving scene: the keys drive the bus, and escape brings up the
// pause panel with its controls panel.
#include <gtest/gtest.h>

#include "driving/game_manager.h"
#include "input/car_input.h"
#include "input/controls_panel.h"
#include "input/game_input.h"
#include "input/player_controls.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

TEST(PlayControls, TheKeysDriveTheBusAndEscapeShowsThePausePanel) {
    Store::instance().openInMemory();
    keys::Currency.write(4000);
    GameInput::resetAmounts();
    EngineConfig config;
    config.contentRoots = {LINTAS_CONTENT_DIR};
    Engine engine(config);
    // The capture begins before the scene loads, so the check at the end covers loading, driving
    // and the pause panel alike.
    LogCapture log;
    InputSystem& in = engine.system<InputSystem>();
    // Steps whole frames until the time is reached. The small tolerance stops rounding in the
    // summed sixtieths of a second from adding an extra frame.
    auto seconds = [&](double s) {
        double end = engine.time() + s;
        while (engine.time() + 1e-9 < end) engine.frame(1.0 / 60);
    };
    engine.loadScene("Play");
    seconds(1);
    auto* gm = engine.findComponent<GameManager>();
    ASSERT_TRUE(gm && gm->player);
    auto* carInput = gm->player->getComponent<CarInput>();
    ASSERT_NE(carInput, nullptr);

    Vec3 start = gm->player->transform().position();
    // Both keys stay down through all four seconds, since a held key is what keeps throttle at 1
    // and steering at -1.
    in.pressKey("w");
    in.pressKey("a");
    seconds(4);
    EXPECT_FLOAT_EQ(carInput->Accell, 1);
    EXPECT_FLOAT_EQ(carInput->Steer, -1);  // the stored mode is the wheel's, and the keys steer
    in.releaseKey("w");
    in.releaseKey("a");
    in.pressKey("s");
    seconds(1);
    // The distance is measured from the place before the throttle was pressed, so it includes the
    // four seconds of driving as well as the second of braking.
    EXPECT_GT(glm::distance(gm->player->transform().position(), start), 10.0f);
    EXPECT_FLOAT_EQ(carInput->Brake, 1);
    EXPECT_FLOAT_EQ(carInput->Accell, 0);
    in.releaseKey("s");

    in.tapKey("escape");
    engine.frame(1.0 / 60);  // game time stands from here on
    SceneObject* pause = engine.find("PanelPause");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->activeInHierarchy());
    EXPECT_EQ(engine.timeScale(), 0);
    // The button is pressed directly, without a pointer, so this checks what the button does and
    // not whether a finger could reach it. Single frames are stepped here because a wait on game
    // time would not end while the time scale is 0.
    engine.find("Controls")->getComponent<Button>()->press();
    engine.frame(1.0 / 60);
    SceneObject* panel = engine.find("PanelControls");
    EXPECT_TRUE(panel->activeInHierarchy());
    SceneObject* horn = engine.find("Row Horn");
    ASSERT_NE(horn, nullptr);
    EXPECT_EQ(horn->findChild("Keys")->getComponent<Text>()->text, "h, joystick button 0");
    engine.find("Resume")->getComponent<Button>()->press();
    engine.frame(1.0 / 60);
    EXPECT_FALSE(pause->activeInHierarchy());
    EXPECT_EQ(engine.timeScale(), 1);
    for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    // The input targets are shared by the whole process and outlive this engine, so they are put
    // back to rest for the next test.
    GameInput::resetAmounts();
}

}  // namespace
}  // namespace lintas
