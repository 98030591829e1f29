#pragma once
// The player's keys and gamepads in the driving scene. Each action answers to the keys and pad
// buttons bound to it and calls what the scene binds to its press and its release, as the
// on-screen controls do; a rebinding is stored under its own key ("Bind" + the action's name) and
// lasts. A pad's triggers work the throttle and the brake by how far they are pulled. The keys and
// the left stick steer: while they do, CarInput follows them whatever the control mode. Escape
// pauses the game and shows the pause panel.
//
//   action           keys        pad                                        scene calls
//   Throttle         w, up       right trigger                              onThrottle, offThrottle
//   Brake            s, down     left trigger                               onBrake, offBrake
//   Reverse          r                                                      onReverse, offReverse
//   SteerLeft        a, left     left stick
//   SteerRight       d, right    left stick
//   Handbrake        space       joystick button 1 (B)                      onHandbrake, offHandbrake
//   Camera           c           joystick 1 button 10, joystick 2 button 7  onCamera
//   Lamps            l                                                      onLamps
//   IndicatorLeft    q           joystick button 4 (left shoulder)          onIndicatorLeft
//   IndicatorRight   e           joystick button 5 (right shoulder)         onIndicatorRight
//   Horn             h           joystick button 0 (A)                      onHorn
//   Pause            escape      joystick button 6 (back)                   TogglePause

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/describe.h"
#include "platform/ui/ui_event.h"

namespace lintas {

class ControlsPanel;

enum class ControlAction {
    Throttle, Brake, Reverse, SteerLeft, SteerRight, Handbrake, Camera, Lamps, IndicatorLeft, IndicatorRight, Horn, Pause
};
inline constexpr int kControlActions = 12;

class PlayerControls : public Component {
public:
    // --- Bindings (stored; the defaults above when none is) ---
    static std::string_view actionName(ControlAction a);
    static std::vector<std::string> defaultBinding(ControlAction a);
    static std::vector<std::string> binding(ControlAction a);
    static void rebind(ControlAction a, const std::vector<std::string>& names);
    static void resetBindings();                 // every action back to its defaults
    static float deadZone();                     // of the sticks and triggers, 0..0.9
    static float steerSensitivity();             // scales the steering of the keys and the stick, 0.1..3
    bool held(ControlAction a) const;            // one of its keys or buttons is held

    // --- What the keys and the stick ask for now ---
    float steer = 0;        // -1..1, negative left
    bool steering = false;  // keys or the stick steer: CarInput follows `steer`

    // --- Scene settings ---
    UiEvent<> onThrottle, offThrottle, onBrake, offBrake, onReverse, offReverse, onHandbrake, offHandbrake;
    UiEvent<> onCamera, onLamps, onIndicatorLeft, onIndicatorRight, onHorn;
    Ref<SceneObject> pausePanel;      // shown while paused
    Ref<SceneObject> controlsPanel;   // the rebinding panel, inside the pause panel
    bool paused = false;

    void TogglePause();                // time stands still and the pause panel shows, or the other way
    void ShowControls();
    void HideControls();

    static void describe(Describe<PlayerControls>& d);
    void onFrame() override;
    void onDisabled() override;

private:
    bool listeningForKey() const;
    std::array<bool, kControlActions> wasHeld_{};
    float throttleTrigger_ = 0, brakeTrigger_ = 0;
};

}  // namespace lintas
