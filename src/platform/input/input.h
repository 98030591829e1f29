#pragma once
// Input the game reads: keys and buttons by name ("c", "space", "left", "joystick 1 button 10"),
// touches, the mouse, gamepad sticks and triggers, and the device's acceleration. A source fills
// it once a frame, at the start of the frame: the window's events (handleSdlEvent), or a script for
// tests and the console.
//
// Key names are SDL's key names in lower case: "w", "space", "escape", "left shift", "f11".
// Gamepads are numbered from 1 in the order they were plugged in; their buttons are the keys
// "joystick N button K" and, from any pad, "joystick button K", numbered A 0, B 1, X 2, Y 3, left
// shoulder 4, right shoulder 5, back 6, start 7, guide 8, left stick 9, right stick 10, then the
// pad's cross up 11, down 12, left 13, right 14.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/math.h"

union SDL_Event;

namespace lintas {

// A gamepad's sticks (-1..1, right and up positive) and triggers (0..1).
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kPadAxes = 6;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};       // pixels from the bottom left of the screen
    Vec2 deltaPosition{0, 0};  // movement since the last frame
    float deltaTime = 0;       // seconds since the last movement
    TouchPhase phase = TouchPhase::Began;
};

class InputSystem : public EngineSystem {
public:
    // What the game reads.
    bool key(std::string_view name) const;       // held
    bool keyDown(std::string_view name) const;   // went down this frame
    bool keyUp(std::string_view name) const;     // went up this frame
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const;         // 0 .. touchCount()-1
    const std::vector<Touch>& touches() const { return touches_; }
    Vec2 mousePosition() const { return mouse_; }
    bool mouseButton(int button) const;          // 0 left, 1 right, 2 middle
    bool mouseButtonDown(int button) const;
    Vec3 acceleration() const { return acceleration_; }  // in g; lying flat: (0, 0, -1)
    Vec2 screenSize() const { return screen_; }
    float padAxis(PadAxis axis) const;           // the one pushed furthest over every pad
    std::vector<std::string> keysDown() const;   // every key and button that went down this frame, sorted

    // What a source writes; changes show from the next frame on.
    void pressKey(std::string_view name);         // goes down next frame, stays held
    void releaseKey(std::string_view name);       // goes up next frame
    void tapKey(std::string_view name);           // down next frame, up the frame after
    void setTouch(int fingerId, Vec2 position);   // begins or moves a touch
    void endTouch(int fingerId);
    void setMouse(Vec2 position);
    void setMouseButton(int button, bool down);
    void setAcceleration(Vec3 g) { nextAcceleration_ = g; }
    void setScreenSize(Vec2 size) { screen_ = size; }
    void setPadAxis(int pad, PadAxis axis, float value);
    void releasePad(int pad);                     // unplugged: its buttons go up, its axes rest

    // The window's events (sdl_input.cpp): keys, the mouse, touches and game controllers, which
    // are opened when plugged in. Mouse events SDL makes up from touches are left out: the
    // touches themselves come.
    void handleSdlEvent(const SDL_Event& event);

    InputSystem();
    ~InputSystem() override;
    void beginFrame() override;

private:
    static std::string normalise(std::string_view name);
    std::unordered_set<std::string> held_, down_, up_;
    std::unordered_set<std::string> pressNext_, releaseNext_, tapped_;
    struct PendingTouch {
        int fingerId;
        Vec2 position;
        bool ended;
    };
    std::vector<PendingTouch> pendingTouches_;
    std::vector<Touch> touches_;
    std::vector<double> lastMoveTime_;
    Vec2 mouse_{0, 0}, nextMouse_{0, 0};
    bool mouseHeld_[3] = {}, mouseDown_[3] = {}, nextMouse3_[3] = {};
    Vec3 acceleration_{0, 0, -1}, nextAcceleration_{0, 0, -1};
    Vec2 screen_{1280, 720};
    std::map<int, std::array<float, kPadAxes>> padAxes_, nextPadAxes_;
    struct Sdl;
    std::unique_ptr<Sdl> sdl_;  // controllers and fingers as SDL numbers them
};

// The game's static helpers over the current engine's input.
struct Input {
    static InputSystem& system() { return Engine::current().system<InputSystem>(); }
    static bool getKey(std::string_view name) { return system().key(name); }
    static bool getKeyDown(std::string_view name) { return system().keyDown(name); }
    static bool getKeyUp(std::string_view name) { return system().keyUp(name); }
    static bool getButtonDown(std::string_view name) { return system().keyDown(name); }
    static int touchCount() { return system().touchCount(); }
    static const Touch& getTouch(int index) { return system().touch(index); }
    static Vec3 acceleration() { return system().acceleration(); }
    static Vec2 mousePosition() { return system().mousePosition(); }
};

}  // namespace lintas
