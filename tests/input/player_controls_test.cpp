// The player's keys, gamepads and touches as the window gets them: SDL events pushed through SDL's
// own queue (only its events part runs; no window), handed to the input system, and what they do
// to the pedals, the steering, the pause and the on-screen buttons; rebinding and its store.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "input/car_input.h"
#include "input/controls_panel.h"
#include "input/game_input.h"
#include "input/player_controls.h"
#include "input/setir.h"
#include "platform/log/log.h"
#include "shared/stored_keys.h"
#include "support/ui_test_support.h"

namespace lintas {
namespace {

constexpr SDL_JoystickID kPadA = 40, kPadB = 41;  // instance numbers of pads that are not there

class SdlControls : public testing::UiTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        UiTest::SetUp();
        GameInput::resetAmounts();
        Setir::wheelAngle = 0;
        SceneObject* gc = object("GameController");
        gc->addComponent<GameInput>();
        controls = gc->addComponent<PlayerControls>();
        auto pedal = [&](UiEvent<>& e, const char* call, float amount) {
            e.bindings.push_back(Binding{gc, "GameInput", call, Value(amount)});
        };
        pedal(controls->onThrottle, "VehicleAccel", 1);
        pedal(controls->offThrottle, "VehicleAccel", 0);
        pedal(controls->onBrake, "VehicleBrake", 1);
        pedal(controls->offBrake, "VehicleBrake", 0);
        controls->onHorn.addListener(*controls, [this] { ++horns; });
        controls->onCamera.addListener(*controls, [this] { ++cameras; });
        pausePanel = object("PanelPause");
        pausePanel->setActive(false);
        controls->pausePanel = pausePanel;

        SceneObject* car = object("Car");
        physics = car->addComponent<VehiclePhysics>();
        input = car->addComponent<CarInput>();
        frames(1);
    }
    void TearDown() override {
        UiTest::TearDown();
        GameInput::resetAmounts();
        Setir::wheelAngle = 0;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Hands every queued event to the input system, as the window's loop does, then runs a frame.
    void deliver(int n = 1) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) engine->system<InputSystem>().handleSdlEvent(e);
        frames(n);
    }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        push(e);
    }
    void padButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(b);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    void padAxis(SDL_JoystickID pad, SDL_GameControllerAxis a, float amount) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = static_cast<Sint16>(amount * 32767);
        push(e);
    }
    void unplug(SDL_JoystickID pad) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERDEVICEREMOVED;
        e.cdevice.which = pad;
        push(e);
    }
    // A finger at a point of the screen given in pixels from the bottom left, as SDL has it.
    void finger(Uint32 type, SDL_FingerID id, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / 1000;
        e.tfinger.y = 1 - at.y / 500;
        push(e);
    }
    void mouseButton(bool down, Vec2 at, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(500 - at.y);
        push(e);
    }
    // Runs frames until n more physics steps have run.
    void steps(int n) {
        std::uint64_t until = engine->physicsStepCount() + n;
        while (engine->physicsStepCount() < until) frames(1);
    }

    PlayerControls* controls = nullptr;
    SceneObject* pausePanel = nullptr;
    VehiclePhysics* physics = nullptr;
    CarInput* input = nullptr;
    int horns = 0, cameras = 0;
};

TEST_F(SdlControls, KeysAndTheLeftStickSteerInEveryControlMode) {
    for (std::string_view mode : {stored::kControlButtons, stored::kControlTilt, stored::kControlWheel}) {
        SCOPED_TRACE(mode);
        keys::Setir.write(std::string(mode));
        key(SDLK_d, true);
        deliver();
        steps(10);
        EXPECT_FLOAT_EQ(input->Steer, 1);
        EXPECT_FLOAT_EQ(physics->steerInput, 1);
        key(SDLK_d, false);
        key(SDLK_LEFT, true);
        deliver();
        steps(20);
        EXPECT_FLOAT_EQ(input->Steer, -1);
        key(SDLK_LEFT, false);
        deliver();
        EXPECT_FALSE(controls->steering);
        steps(10);
        EXPECT_FLOAT_EQ(input->Steer, 0);  // back to the mode's own steering, all at rest
    }

    // The stick: nothing inside the dead zone, the rest of its travel scaled to the full range.
    struct Case {
        float stick, sensitivity, steer;
    } cases[] = {{0.1f, 1, 0}, {-0.1f, 1, 0}, {0.575f, 1, 0.5f}, {-1, 1, -1}, {0.575f, 0.5f, 0.25f}, {1, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        keys::SteerSensitivity.write(c.sensitivity);
        padAxis(kPadA, SDL_CONTROLLER_AXIS_LEFTX, c.stick);
        deliver();
        EXPECT_NEAR(controls->steer, c.steer, 1e-3f);
        EXPECT_EQ(controls->steering, c.steer != 0);
        steps(25);
        EXPECT_NEAR(input->Steer, c.steer, 1e-3f);
    }
}

TEST_F(SdlControls, KeysAndTriggersWorkThePedals) {
    key(SDLK_w, true);
    deliver();
    EXPECT_FLOAT_EQ(GameInput::accelAmount, 1);
    key(SDLK_UP, true);  // the other throttle key while one is held: nothing new
    key(SDLK_w, false);
    deliver();
    EXPECT_FLOAT_EQ(GameInput::accelAmount, 1);
    key(SDLK_UP, false);
    key(SDLK_s, true);
    deliver();
    EXPECT_FLOAT_EQ(GameInput::accelAmount, 0);
    EXPECT_FLOAT_EQ(GameInput::brakeAmount, 1);
    steps(5);
    EXPECT_FLOAT_EQ(physics->brakeInput, 1);
    key(SDLK_s, false);
    deliver();
    EXPECT_FLOAT_EQ(GameInput::brakeAmount, 0);

    // A key pressed and let go between two frames still presses once; a held key does not repeat.
    key(SDLK_h, true);
    key(SDLK_h, false);
    deliver();
    EXPECT_EQ(horns, 1);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_h;
    push(repeat);
    deliver();
    repeat.key.repeat = 1;
    push(repeat);
    deliver(3);
    EXPECT_EQ(horns, 2);

    padAxis(kPadA, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.575f);
    padAxis(kPadA, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.1f);  // inside the dead zone
    deliver();
    EXPECT_NEAR(GameInput::accelAmount, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(GameInput::brakeAmount, 0);
    padAxis(kPadA, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    padAxis(kPadA, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
    deliver();
    EXPECT_FLOAT_EQ(GameInput::accelAmount, 0);
    EXPECT_FLOAT_EQ(GameInput::brakeAmount, 1);
}

TEST_F(SdlControls, PadButtonsAnswerToTheNamesTheGamePollsUntilThePadIsUnplugged) {
    InputSystem& in = engine->system<InputSystem>();
    struct Case {
        SDL_GameControllerButton button;
        const char* name;
    } cases[] = {{SDL_CONTROLLER_BUTTON_A, "joystick 1 button 0"},
                 {SDL_CONTROLLER_BUTTON_START, "joystick 1 button 7"},
                 {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "joystick 1 button 10"},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "joystick 1 button 13"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        padButton(kPadA, c.button, true);
        deliver();
        EXPECT_TRUE(in.keyDown(c.name));
        EXPECT_TRUE(in.key(std::string(c.name).replace(0, 11, "joystick ")));  // "joystick button K": any pad
        padButton(kPadA, c.button, false);
        deliver();
        EXPECT_FALSE(in.key(c.name));
    }

    EXPECT_EQ(cameras, 1);  // pad 1's right stick is one of the camera's buttons

    // The second pad is pad 2; its start button turns the camera as pad 1's right stick does.
    cameras = 0;
    padButton(kPadB, SDL_CONTROLLER_BUTTON_START, true);
    padButton(kPadA, SDL_CONTROLLER_BUTTON_RIGHTSTICK, true);
    deliver();
    EXPECT_TRUE(in.key("joystick 2 button 7"));
    EXPECT_EQ(cameras, 1);
    padButton(kPadA, SDL_CONTROLLER_BUTTON_RIGHTSTICK, false);
    deliver();
    padButton(kPadA, SDL_CONTROLLER_BUTTON_RIGHTSTICK, true);
    deliver();
    EXPECT_EQ(cameras, 1);  // the other pad's button still holds the action
    EXPECT_EQ(in.keysDown(), (std::vector<std::string>{"joystick 1 button 10", "joystick button 10"}));

    padAxis(kPadB, SDL_CONTROLLER_AXIS_LEFTX, -1);
    padButton(kPadA, SDL_CONTROLLER_BUTTON_A, true);
    padButton(kPadB, SDL_CONTROLLER_BUTTON_A, true);
    deliver();
    unplug(kPadB);
    deliver();
    EXPECT_FALSE(in.key("joystick 2 button 7"));
    EXPECT_FALSE(in.key("joystick 2 button 0"));
    EXPECT_TRUE(in.key("joystick button 0"));  // pad 1 still holds it
    EXPECT_EQ(in.padAxis(PadAxis::LeftX), 0);
    unplug(kPadA);
    deliver();
    EXPECT_FALSE(in.key("joystick button 0"));
    padButton(kPadB + 5, SDL_CONTROLLER_BUTTON_A, true);  // the next pad takes the free number
    deliver();
    EXPECT_TRUE(in.key("joystick 1 button 0"));
}

TEST_F(SdlControls, TouchesAndTheMousePressOnScreenButtons) {
    int clicks = 0, brakes = 0;
    SceneObject* home = box("Home", {100, 100}, {100, 50});
    home->addComponent<Button>()->onClick.addListener(*controls, [&] { ++clicks; });
    SceneObject* rem = box("Rem", {700, 100}, {100, 100});
    auto* pedal = rem->addComponent<EventTrigger>();
    pedal->pointerDown.addListener(*controls, [&](PointerEventData&) { ++brakes; });

    finger(SDL_FINGERDOWN, 11, {150, 125});
    finger(SDL_FINGERDOWN, 12, {750, 150});  // a second finger at once, on the pedal
    deliver();
    EXPECT_EQ(brakes, 1);
    EXPECT_EQ(engine->system<InputSystem>().touchCount(), 2);
    finger(SDL_FINGERUP, 11, {150, 125});
    deliver();
    EXPECT_EQ(clicks, 1);
    finger(SDL_FINGERMOTION, 12, {400, 400});
    finger(SDL_FINGERUP, 12, {400, 400});
    deliver(2);
    EXPECT_EQ(engine->system<InputSystem>().touchCount(), 0);

    mouseButton(true, {160, 110});
    deliver();
    mouseButton(false, {160, 110});
    deliver();
    EXPECT_EQ(clicks, 2);
    // The mouse events SDL makes from a touch are not a second pointer.
    mouseButton(true, {160, 110}, SDL_TOUCH_MOUSEID);
    deliver();
    mouseButton(false, {160, 110}, SDL_TOUCH_MOUSEID);
    deliver();
    EXPECT_EQ(clicks, 2);
}

TEST_F(SdlControls, EscapePausesTheGameUntilPressedAgain) {
    key(SDLK_w, true);
    deliver();
    key(SDLK_ESCAPE, true);
    key(SDLK_ESCAPE, false);
    deliver();
    EXPECT_TRUE(controls->paused);
    EXPECT_TRUE(pausePanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_FLOAT_EQ(GameInput::accelAmount, 0);  // the vehicle stands while the game does
    key(SDLK_h, true);
    deliver();
    EXPECT_EQ(horns, 0);

    key(SDLK_ESCAPE, true);
    deliver();
    EXPECT_FALSE(controls->paused);
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1);
    EXPECT_FLOAT_EQ(GameInput::accelAmount, 1);  // still held: it presses again

    controls->TogglePause();
    engine->destroy(&controls->object());
    frames(1);
    EXPECT_EQ(engine->timeScale(), 1);  // leaving the scene while paused does not freeze the next
}

TEST_F(SdlControls, ARebindingTakesOneKindOfNameAndSurvivesARestart) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lintas_bind_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(Store::instance().open((dir / "store.db").string()));

    SceneObject* row = box("Row", {0, 400}, {300, 40});
    row->addComponent<Button>();
    box("Label", {0, 0}, {100, 40}, row)->addComponent<Text>();
    box("Keys", {100, 0}, {200, 40}, row)->addComponent<Text>();
    auto* panel = object("PanelControls")->addComponent<ControlsPanel>();
    panel->rowTemplate = row;
    controls->controlsPanel = &panel->object();
    frames(1);
    SceneObject* throttleRow = findObject("Row Throttle");
    ASSERT_NE(throttleRow, nullptr);
    EXPECT_EQ(throttleRow->findChild("Keys")->getComponent<Text>()->text, "w, up");

    throttleRow->getComponent<Button>()->press();
    key(SDLK_t, true);
    deliver();
    EXPECT_EQ(PlayerControls::binding(ControlAction::Throttle), (std::vector<std::string>{"t"}));
    EXPECT_EQ(throttleRow->findChild("Keys")->getComponent<Text>()->text, "t");
    panel->Rebind(static_cast<int>(ControlAction::Horn));
    padButton(kPadA, SDL_CONTROLLER_BUTTON_Y, true);
    deliver();
    EXPECT_EQ(PlayerControls::binding(ControlAction::Horn), (std::vector<std::string>{"h", "joystick button 3"}));
    panel->Rebind(static_cast<int>(ControlAction::Horn));
    key(SDLK_ESCAPE, true);  // gives up waiting, and does not pause
    deliver();
    EXPECT_EQ(panel->listening, -1);
    EXPECT_FALSE(controls->paused);
    EXPECT_EQ(PlayerControls::binding(ControlAction::Horn), (std::vector<std::string>{"h", "joystick button 3"}));
    key(SDLK_t, false);
    deliver();

    key(SDLK_w, true);
    deliver();
    EXPECT_FLOAT_EQ(GameInput::accelAmount, 0);
    key(SDLK_t, true);
    deliver();
    EXPECT_FLOAT_EQ(GameInput::accelAmount, 1);

    // A restart: the store is read again from its file.
    Store::instance().close();
    Store::instance().openInMemory();
    EXPECT_EQ(PlayerControls::binding(ControlAction::Throttle), (std::vector<std::string>{"w", "up"}));
    ASSERT_TRUE(Store::instance().open((dir / "store.db").string()));
    EXPECT_EQ(PlayerControls::binding(ControlAction::Throttle), (std::vector<std::string>{"t"}));
    EXPECT_EQ(PlayerControls::binding(ControlAction::Horn), (std::vector<std::string>{"h", "joystick button 3"}));
    Store::instance().close();
    fs::remove_all(dir);

    // A stored binding beyond what one takes is cut short, with a warning naming the key.
    Store::instance().openInMemory();
    LogCapture log;
    keys::Bind("Lamps").write("l, " + std::string(200, 'x') + ", a, b, c, d, e, f, g, h, i, j");
    EXPECT_EQ(PlayerControls::binding(ControlAction::Lamps).size(), 8u);
    EXPECT_EQ(PlayerControls::binding(ControlAction::Lamps).front(), "l");
    EXPECT_EQ(log.count("'BindLamps'"), 1u);
}

}  // namespace
}  // namespace lintas
