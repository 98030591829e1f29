// The window's events turned into the input the game reads: SDL keys by name, the mouse and
// touches in pixels from the bottom left, game controllers by number.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/input/input.h"
#include "platform/log/log.h"

namespace lintas {
namespace {

// SDL's game-controller buttons in the numbering the game's button names use (input.h).
int buttonNumber(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return 0;
        case SDL_CONTROLLER_BUTTON_B: return 1;
        case SDL_CONTROLLER_BUTTON_X: return 2;
        case SDL_CONTROLLER_BUTTON_Y: return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
        case SDL_CONTROLLER_BUTTON_BACK: return 6;
        case SDL_CONTROLLER_BUTTON_START: return 7;
        case SDL_CONTROLLER_BUTTON_GUIDE: return 8;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 9;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 10;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return 11;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 12;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 13;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 14;
        default: return 15 + (button - SDL_CONTROLLER_BUTTON_MISC1);
    }
}

// The mouse moves in the window's points; the screen the game reads is its drawable's pixels,
// more of them on a dense display.
Vec2 pixelsPerPoint(Uint32 windowId) {
    SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window) return {1, 1};
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return {1, 1};
    return {float(dw) / float(w), float(dh) / float(h)};
}

std::string keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

struct InputSystem::Sdl {
    std::map<SDL_JoystickID, int> pads;                  // instance → the game's pad number
    std::map<SDL_JoystickID, SDL_GameController*> open;  // those this system opened
    std::map<int, std::set<int>> held;                   // pad number → buttons held
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;

    int padFor(SDL_JoystickID id) {
        if (auto it = pads.find(id); it != pads.end()) return it->second;
        int n = 1;
        while (std::any_of(pads.begin(), pads.end(), [&](const auto& p) { return p.second == n; })) ++n;
        pads[id] = n;
        return n;
    }
    int fingerFor(SDL_TouchID touch, SDL_FingerID finger) {
        if (auto it = fingers.find({touch, finger}); it != fingers.end()) return it->second;
        int n = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == n; })) ++n;
        fingers[{touch, finger}] = n;
        return n;
    }
};

InputSystem::InputSystem() : sdl_(std::make_unique<Sdl>()) {}

InputSystem::~InputSystem() {
    for (auto& [id, controller] : sdl_->open) SDL_GameControllerClose(controller);
}

void InputSystem::handleSdlEvent(const SDL_Event& e) {
    Sdl& sdl = *sdl_;
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat) pressKey(keyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP: releaseKey(keyName(e.key.keysym.sym)); break;

        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                Vec2 scale = pixelsPerPoint(e.motion.windowID);
                setMouse({float(e.motion.x) * scale.x, screen_.y - float(e.motion.y) * scale.y});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            Vec2 scale = pixelsPerPoint(e.button.windowID);
            setMouse({float(e.button.x) * scale.x, screen_.y - float(e.button.y) * scale.y});
            setMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            setTouch(sdl.fingerFor(e.tfinger.touchId, e.tfinger.fingerId),
                     {e.tfinger.x * screen_.x, (1 - e.tfinger.y) * screen_.y});
            break;
        case SDL_FINGERUP: {
            auto it = sdl.fingers.find({e.tfinger.touchId, e.tfinger.fingerId});
            if (it == sdl.fingers.end()) break;
            setTouch(it->second, {e.tfinger.x * screen_.x, (1 - e.tfinger.y) * screen_.y});
            endTouch(it->second);
            sdl.fingers.erase(it);
            break;
        }

        case SDL_CONTROLLERDEVICEADDED: {
            if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) {
                log::warning(std::string("A gamepad was plugged in but cannot be opened: ") + SDL_GetError());
                break;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (sdl.open.count(id)) {
                SDL_GameControllerClose(controller);  // already open: SDL counts each open
                break;
            }
            sdl.open[id] = controller;
            const char* name = SDL_GameControllerName(controller);
            log::info("Gamepad " + std::to_string(sdl.padFor(id)) + " plugged in: " + (name ? name : "no name"));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = sdl.pads.find(e.cdevice.which);
            if (it == sdl.pads.end()) break;
            int pad = it->second;
            for (int b : sdl.held[pad]) {
                bool elsewhere = std::any_of(sdl.held.begin(), sdl.held.end(),
                                             [&](const auto& h) { return h.first != pad && h.second.count(b); });
                if (!elsewhere) releaseKey("joystick button " + std::to_string(b));
            }
            sdl.held.erase(pad);
            releasePad(pad);
            sdl.pads.erase(it);
            if (auto o = sdl.open.find(e.cdevice.which); o != sdl.open.end()) {
                SDL_GameControllerClose(o->second);
                sdl.open.erase(o);
            }
            log::info("Gamepad " + std::to_string(pad) + " unplugged");
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int pad = sdl.padFor(e.cbutton.which);
            int b = buttonNumber(e.cbutton.button);
            std::string own = "joystick " + std::to_string(pad) + " button " + std::to_string(b);
            std::string any = "joystick button " + std::to_string(b);
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                sdl.held[pad].insert(b);
                pressKey(own);
                pressKey(any);
            } else {
                sdl.held[pad].erase(b);
                releaseKey(own);
                bool elsewhere = std::any_of(sdl.held.begin(), sdl.held.end(), [&](const auto& h) { return h.second.count(b); });
                if (!elsewhere) releaseKey(any);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int pad = sdl.padFor(e.caxis.which);
            float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: setPadAxis(pad, PadAxis::LeftX, v); break;
                case SDL_CONTROLLER_AXIS_LEFTY: setPadAxis(pad, PadAxis::LeftY, -v); break;
                case SDL_CONTROLLER_AXIS_RIGHTX: setPadAxis(pad, PadAxis::RightX, v); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: setPadAxis(pad, PadAxis::RightY, -v); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: setPadAxis(pad, PadAxis::LeftTrigger, v); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: setPadAxis(pad, PadAxis::RightTrigger, v); break;
                default: break;
            }
            break;
        }
        default: break;
    }
}

}  // namespace lintas
