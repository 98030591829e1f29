// The game's own screens as a player finds them: every control of the driving screen where a
// finger reaches it, and the menu's drive button opening the driving scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "input/game_input.h"
#include "input/setir.h"
#include "input/transmisi.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "shared/stored_keys.h"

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

// In each control mode, in each gear and on screens of three shapes, every shown control lies on
// the screen and is the top target at its own centre and across most of its face (nothing covers
// a corner of it), and so is each stop button once it shows.
TEST_F(Screens, EachDrivingControlIsTheTopTargetAtItsCentreInEveryControlModeAndGear) {
    for (std::string_view mode : {stored::kControlWheel, stored::kControlButtons, stored::kControlTilt}) {
        SCOPED_TRACE(mode);
        keys::Setir.write(std::string(mode));
        start("Play");
        frames(150);  // the terrain has loaded and the screen has faded in
        for (const char* stop : {"ButtonBukaPintu", "ButtonPickup", "ButtonKapal", "ButtonFuel"})
            engine->find(stop)->setActive(true);

        Transmisi* lever = engine->findComponent<Transmisi>();
        ASSERT_NE(lever, nullptr);
        struct Gear {
            void (Transmisi::*press)();
            const char* gas;
        };
        for (Gear gear : {Gear{&Transmisi::buttonD, "Gas"}, Gear{&Transmisi::buttonR, "Gas mundur"}, Gear{&Transmisi::buttonN, "Gas netral"}}) {
            const char* gas = gear.gas;
            SCOPED_TRACE(gas);
            (lever->*gear.press)();
            frames(1);
            std::vector<SceneObject*> controls{engine->find("Home")};
            std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
                if (!o.activeInHierarchy()) return;
                if (o.getComponent<Selectable>() || o.getComponent<EventTrigger>() || o.name().starts_with("Button"))
                    controls.push_back(&o);
                for (const auto& child : o.children()) collect(*child);
            };
            collect(*engine->find("PanelKontrol"));
            auto shown = [&](const char* name) {
                return std::any_of(controls.begin(), controls.end(), [&](SceneObject* o) { return o->name() == name; });
            };
            EXPECT_EQ(shown("Setir picture"), mode == stored::kControlWheel);
            EXPECT_EQ(shown("Kiri") && shown("Kanan"), mode == stored::kControlButtons);
            for (const char* always : {"Rem", "Handrem", "P", "R", "N", "D", "Lampu", "Reting kiri", "Horn", "Pintu kapal", "Sembunyi"})
                EXPECT_TRUE(shown(always)) << always;
            EXPECT_TRUE(shown(gas));

            InputSystem& input = engine->system<InputSystem>();
            const UiSystem& ui = engine->system<UiSystem>();
            for (Vec2 screen : {Vec2(1280, 720), Vec2(1024, 768), Vec2(2400, 1080)}) {
                input.setScreenSize(screen);
                for (SceneObject* c : controls) {
                    SCOPED_TRACE(c->name() + " on " + std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
                    ScreenRect r = c->getComponent<RectTransform>()->screenRect();
                    EXPECT_GE(r.min.x, 0);
                    EXPECT_GE(r.min.y, 0);
                    EXPECT_LE(r.max.x, screen.x);
                    EXPECT_LE(r.max.y, screen.y);
                    for (Vec2 at : {Vec2(0.5f, 0.5f), Vec2(0.2f, 0.2f), Vec2(0.2f, 0.8f), Vec2(0.8f, 0.8f), Vec2(0.8f, 0.2f)}) {
                        Graphic* hit = ui.raycast(r.min + (r.max - r.min) * at);
                        ASSERT_NE(hit, nullptr);
                        EXPECT_TRUE(hit->object().isChildOf(*c)) << "covered by " << hit->object().path() << " at " << at.x << ", " << at.y;
                    }
                }
            }
        }
    }
}

// The garage's drive button opens the route map; an origin, then a destination, opens the
// driving scene, each by a finger on the control where the menu shows it.
TEST_F(Screens, TheMenusDriveButtonLeadsThroughTheRouteMapToTheDrivingScene) {
    start("Menu");
    frames(2);
    InputSystem& input = engine->system<InputSystem>();
    auto tap = [&](const char* name) {
        SCOPED_TRACE(name);
        SceneObject* control = engine->find(name);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->activeInHierarchy());
        ScreenRect r = control->getComponent<RectTransform>()->screenRect();
        Graphic* hit = engine->system<UiSystem>().raycast((r.min + r.max) * 0.5f);
        ASSERT_NE(hit, nullptr);
        ASSERT_TRUE(hit->object().isChildOf(*control)) << "covered by " << hit->object().path();
        input.setTouch(0, (r.min + r.max) * 0.5f);
        frames(1);
        input.endTouch(0);
        frames(2);
    };
    tap("Accept");  // the privacy panel, shown until it is accepted
    EXPECT_EQ(keys::Policy.read(), keys::kPolicyAccepted);
    tap("Play");
    EXPECT_TRUE(engine->find("CanvasMap")->activeInHierarchy());
    tap("Origin1");
    tap("Destination2");
    frames(2);
    EXPECT_EQ(keys::Origin.read(), "Satu");
    EXPECT_EQ(keys::Destination.read(), "Dua");
    EXPECT_TRUE(engine->isSceneLoaded("Play"));
    EXPECT_FALSE(engine->isSceneLoaded("Menu"));
}

}  // namespace
}  // namespace lintas
