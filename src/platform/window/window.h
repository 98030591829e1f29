#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, drawn with only what GLES 3.0 also has.
// Opening tells apart a machine with no display (the game then runs headless) from a driver that
// cannot give OpenGL 3.3 (an error naming what it offers).

#include <memory>
#include <string>

#include "platform/scene/math.h"

struct SDL_Window;

namespace lintas {

// The size of the window when it is not fullscreen, and whether it is.
struct WindowMode {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

enum class WindowOpenResult { Opened, NoDisplay, NoOpenGl };

class Window {
public:
    // Opens the window and makes its context current; on failure why says which way it failed
    // and error what the system answered.
    static std::unique_ptr<Window> open(const std::string& title, WindowMode mode, WindowOpenResult& why,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;

    Vec2 drawableSize() const;               // pixels of what the context draws into
    WindowMode mode() const { return mode_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!mode_.fullscreen); }
    void resized();                          // the windowed size follows the window's
    void setSize(int width, int height);     // windowed, at this size
    bool minimized() const;
    void swap();

    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }
    const std::string& glVersion() const { return glVersion_; }  // what the driver reports

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    WindowMode mode_;
    std::string glVersion_;
};

}  // namespace lintas
