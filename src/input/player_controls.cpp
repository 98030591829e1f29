/*
 * Turns key and pad state into the driving scene's press and release calls, a steering value and
 * pedal amounts. onFrame reads the bindings afresh, settles pausing first, then compares what is
 * held with the previous frame to find presses and releases, and last works out steering and
 * triggers. Bindings live in stored keys, not in the component, so a change made through the
 * static functions shows on the next frame. TogglePause clears the record of held actions that
 * onFrame compares against.
 */
#include "input/player_controls.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "input/controls_panel.h"
#include "input/game_input.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

// Indexed by the enum's value, so the order must follow ControlAction. Each text is also part of
// the key a binding is stored under: changing one leaves the player's stored binding behind and
// brings the defaults back.
constexpr std::string_view kNames[kControlActions] = {"Throttle",  "Brake",         "Reverse",        "SteerLeft",
                                                      "SteerRight", "Handbrake",    "Camera",         "Lamps",
                                                      "IndicatorLeft", "IndicatorRight", "Horn",      "Pause"};
constexpr std::size_t kMostNames = 8;     // a stored binding holds at most this many names
constexpr std::size_t kLongestName = 40;

// Beyond the dead zone a stick or trigger runs from 0 again, so the whole range stays usable.
float pastDeadZone(float v, float deadZone) {
    // With a dead zone of 0.15, a reading of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and -0.575
    // gives -0.5. The dead zone must stay below 1 for the division to hold; deadZone() caps it at
    // 0.9.
    float a = std::fabs(v);
    if (a <= deadZone) return 0;
    return std::copysign(std::min((a - deadZone) / (1 - deadZone), 1.0f), v);
}

}  // namespace

std::string_view PlayerControls::actionName(ControlAction a) { return kNames[static_cast<int>(a)]; }

std::vector<std::string> PlayerControls::defaultBinding(ControlAction a) {
    switch (a) {
        case ControlAction::Throttle: return {"w", "up"};
        case ControlAction::Brake: return {"s", "down"};
        case ControlAction::Reverse: return {"r"};
        case ControlAction::SteerLeft: return {"a", "left"};
        case ControlAction::SteerRight: return {"d", "right"};
        case ControlAction::Handbrake: return {"space", "joystick button 1"};
        case ControlAction::Camera: return {"c", "joystick 1 button 10", "joystick 2 button 7"};
        case ControlAction::Lamps: return {"l"};
        case ControlAction::IndicatorLeft: return {"q", "joystick button 4"};
        case ControlAction::IndicatorRight: return {"e", "joystick button 5"};
        case ControlAction::Horn: return {"h", "joystick button 0"};
        case ControlAction::Pause: return {"escape", "joystick button 6"};
    }
    return {};
}

std::vector<std::string> PlayerControls::binding(ControlAction a) {
    // A key that exists but holds no names leaves the action unbound; the defaults stand in only
    // when the key is absent.
    TextKey key = keys::Bind(actionName(a));
    if (!key.exists()) return defaultBinding(a);
    std::string stored = key.read();
    std::vector<std::string> names;
    bool refused = false;
    // For "w, up" the first pass takes "w" and moves to 2; the second finds no comma, takes " up"
    // to the end at 5 and moves to 6, which ends the loop.
    for (std::size_t at = 0; at <= stored.size();) {
        std::size_t comma = std::min(stored.find(',', at), stored.size());
        std::string name = stored.substr(at, comma - at);
        // A name of blanks alone is emptied by the first erase; the second search then finds
        // nothing, and npos + 1 wraps to 0, so that erase has nothing left to remove.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (name.size() > kLongestName || names.size() == kMostNames) refused = true;
        else if (!name.empty()) names.push_back(name);
        at = comma + 1;
    }
    static std::set<std::string> said;  // once per key and run: this is read every frame
    if (refused && said.insert(key.name()).second)
        log::warning("The stored key '" + key.name() + "' holds more or longer names than a binding takes; the rest is left out");
    return names;
}

void PlayerControls::rebind(ControlAction a, const std::vector<std::string>& names) {
    std::string joined;
    // The comma is the separator binding() splits at, so a name must not contain one.
    for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
    keys::Bind(actionName(a)).write(joined);
}

void PlayerControls::resetBindings() {
    // Erasing the key, rather than writing the defaults, makes binding() fall back to
    // defaultBinding().
    for (int i = 0; i < kControlActions; ++i) keys::Bind(actionName(static_cast<ControlAction>(i))).erase();
}

float PlayerControls::deadZone() { return std::clamp(keys::PadDeadZone.read(0.15f), 0.0f, 0.9f); }

float PlayerControls::steerSensitivity() { return std::clamp(keys::SteerSensitivity.read(1.0f), 0.1f, 3.0f); }

bool PlayerControls::held(ControlAction a) const {
    const InputSystem& in = Input::system();
    for (const std::string& n : binding(a))
        if (in.key(n)) return true;
    return false;
}

// Keeps Pause from acting while the controls panel has the keyboard, so that escape pressed there
// does not also toggle the pause.
bool PlayerControls::listeningForKey() const {
    const ControlsPanel* panel = controlsPanel ? controlsPanel->getComponent<ControlsPanel>() : nullptr;
    return panel && panel->hasKeyboard();
}

void PlayerControls::onFrame() {
    const InputSystem& in = Input::system();
    std::array<std::vector<std::string>, kControlActions> bound;  // read once a frame
    for (int i = 0; i < kControlActions; ++i) bound[i] = binding(static_cast<ControlAction>(i));
    auto any = [&](ControlAction a, bool (InputSystem::*test)(std::string_view) const) {
        for (const std::string& n : bound[static_cast<int>(a)])
            if ((in.*test)(n)) return true;
        return false;
    };
    auto wentDown = [&](ControlAction a) { return any(a, &InputSystem::keyDown); };
    // Tested before the return below, since the same key must also end a pause. On the frame that
    // resumes, the rest runs at once, and an action still held counts as a new press because
    // TogglePause cleared wasHeld_.
    if (wentDown(ControlAction::Pause) && !listeningForKey()) TogglePause();
    if (paused) return;

    // Rows follow ControlAction: press on the left, release on the right. The steering actions
    // have none because they feed `steer` below, and Pause was handled above.
    UiEvent<>* calls[kControlActions][2] = {
        {&onThrottle, &offThrottle}, {&onBrake, &offBrake}, {&onReverse, &offReverse}, {nullptr, nullptr},
        {nullptr, nullptr}, {&onHandbrake, &offHandbrake}, {&onCamera, nullptr}, {&onLamps, nullptr},
        {&onIndicatorLeft, nullptr}, {&onIndicatorRight, nullptr}, {&onHorn, nullptr}, {nullptr, nullptr}};
    std::array<bool, kControlActions> now{};
    for (int i = 0; i < kControlActions; ++i) {
        auto a = static_cast<ControlAction>(i);
        now[i] = any(a, &InputSystem::key);
        // A key pressed and let go between two frames still presses and releases.
        bool press = !wasHeld_[i] && (now[i] || wentDown(a));
        // For such a tap now[i] is false, so press and release are both true and are called in
        // that order within one frame.
        bool release = (wasHeld_[i] || press) && !now[i];
        if (press && calls[i][0]) calls[i][0]->invoke();
        if (release && calls[i][1]) calls[i][1]->invoke();
    }
    wasHeld_ = now;

    float dz = deadZone();
    float keysSteer = (now[static_cast<int>(ControlAction::SteerRight)] ? 1.0f : 0.0f) -
                      (now[static_cast<int>(ControlAction::SteerLeft)] ? 1.0f : 0.0f);
    // Keys take precedence over the stick; left and right together cancel to 0 and let the stick
    // through.
    float raw = keysSteer != 0 ? keysSteer : pastDeadZone(in.padAxis(PadAxis::LeftX), dz);
    steering = raw != 0;
    // At sensitivity 0.5 a key steers by 0.5; at 3 a stick value of 0.5 would give 1.5 and is held
    // at 1.
    steer = std::clamp(raw * steerSensitivity(), -1.0f, 1.0f);

    // The triggers write their pedal only when they move, so the keys and the on-screen pedals
    // keep theirs while the pad rests.
    float throttle = pastDeadZone(in.padAxis(PadAxis::RightTrigger), dz);
    if (throttle != throttleTrigger_) GameInput::accelAmount = throttleTrigger_ = throttle;
    float brake = pastDeadZone(in.padAxis(PadAxis::LeftTrigger), dz);
    if (brake != brakeTrigger_) GameInput::brakeAmount = brakeTrigger_ = brake;
}

void PlayerControls::TogglePause() {
    paused = !paused;
    Engine::current().setTimeScale(paused ? 0.0f : 1.0f);
    if (pausePanel) pausePanel->setActive(paused);
    if (!paused && controlsPanel) controlsPanel->setActive(false);
    if (paused) {
        // What was held is let go: the vehicle stands while the game stands.
        GameInput::resetAmounts();
        wasHeld_ = {};
        steering = false;
        steer = 0;
    }
}

void PlayerControls::ShowControls() {
    if (controlsPanel) controlsPanel->setActive(true);
}

void PlayerControls::HideControls() {
    if (controlsPanel) controlsPanel->setActive(false);
}

void PlayerControls::onDisabled() {
    // Leaving the driving scene while paused must not leave the menu frozen.
    if (paused) Engine::current().setTimeScale(1);
    paused = false;
}

void PlayerControls::describe(Describe<PlayerControls>& d) {
    d.field("onThrottle", &PlayerControls::onThrottle)
        .field("offThrottle", &PlayerControls::offThrottle)
        .field("onBrake", &PlayerControls::onBrake)
        .field("offBrake", &PlayerControls::offBrake)
        .field("onReverse", &PlayerControls::onReverse)
        .field("offReverse", &PlayerControls::offReverse)
        .field("onHandbrake", &PlayerControls::onHandbrake)
        .field("offHandbrake", &PlayerControls::offHandbrake)
        .field("onCamera", &PlayerControls::onCamera)
        .field("onLamps", &PlayerControls::onLamps)
        .field("onIndicatorLeft", &PlayerControls::onIndicatorLeft)
        .field("onIndicatorRight", &PlayerControls::onIndicatorRight)
        .field("onHorn", &PlayerControls::onHorn)
        .field("pausePanel", &PlayerControls::pausePanel)
        .field("controlsPanel", &PlayerControls::controlsPanel)
        .field("paused", &PlayerControls::paused)
        .field("steer", &PlayerControls::steer)
        .field("steering", &PlayerControls::steering)
        .op("TogglePause", &PlayerControls::TogglePause)
        .op("ShowControls", &PlayerControls::ShowControls)
        .op("HideControls", &PlayerControls::HideControls);
}

}  // namespace lintas
