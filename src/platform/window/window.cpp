/*
 * Opens an SDL window with an OpenGL 3.3 core context and keeps its windowed size and fullscreen
 * state in mode_. open goes through video start, driver check, attributes, window and context in
 * that order, and a failure on the way sets why and error and returns null. The destructor then
 * frees whatever the unfinished Window already held.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lintas {
namespace {

// SDL answers a missing display with a stand-in driver that draws nowhere a player could see.
bool drawsNowhere(const char* driver) {
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

std::string glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// What the driver gives when asked for nothing in particular, for the error text.
std::string offeredVersion(SDL_Window* window) {
    // The failed request's attributes are still set; without the reset this attempt would ask for
    // 3.3 core again.
    SDL_GL_ResetAttributes();
    SDL_GLContext any = SDL_GL_CreateContext(window);
    if (!any) return std::string("no OpenGL context at all (") + SDL_GetError() + ")";
    std::string offer = "OpenGL " + glString(GL_VERSION) + " on " + glString(GL_RENDERER);
    SDL_GL_DeleteContext(any);
    return offer;
}

}  // namespace

std::unique_ptr<Window> Window::open(const std::string& title, WindowMode mode, WindowOpenResult& why,
                                     std::string& error) {
    // Video starts once and stays up for the process: taking the display connection down and up
    // again between windows sometimes fails to reconnect.
    static bool videoUp = false;
    if (!videoUp) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = WindowOpenResult::NoDisplay;
            error = SDL_GetError();
            return nullptr;
        }
        // Set only after success, so a later call tries again after a failure.
        videoUp = true;
        std::atexit(SDL_Quit);
    }
    if (drawsNowhere(SDL_GetCurrentVideoDriver())) {
        why = WindowOpenResult::NoDisplay;
        error = "no display";
        return nullptr;
    }
    // SDL reads these when it creates the window and the context, so they come first, and they are
    // set at each open because offeredVersion resets them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    std::unique_ptr<Window> w(new Window());
    w->mode_ = mode;
    w->mode_.width = std::clamp(mode.width, 320, 16384);
    w->mode_.height = std::clamp(mode.height, 240, 16384);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (mode.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w->mode_.width,
                                  w->mode_.height, flags);
    if (!w->window_) {
        why = WindowOpenResult::NoDisplay;
        error = SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    // epoxy_gl_version gives ten times the major version plus the minor, so 3.3 is 33. It needs a
    // current context, and the test before it keeps it from running when creation failed.
    if (!w->context_ || epoxy_gl_version() < 33) {
        std::string reason = w->context_ ? "" : std::string(" (") + SDL_GetError() + ")";
        if (w->context_) SDL_GL_DeleteContext(w->context_);
        // Cleared so that the destructor does not delete the context a second time.
        w->context_ = nullptr;
        why = WindowOpenResult::NoOpenGl;
        error = "the game needs an OpenGL 3.3 core context" + reason + "; the driver offers " + offeredVersion(w->window_);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    SDL_GL_SetSwapInterval(1);
    w->glVersion_ = "OpenGL " + glString(GL_VERSION) + " on " + glString(GL_RENDERER);
    why = WindowOpenResult::Opened;
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

// On a high-density screen this can exceed the size in mode(): a window of 1280 by 720 at double
// scale gives 2560 by 1440.
Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::setFullscreen(bool on) {
    if (on == mode_.fullscreen) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) mode_.fullscreen = on;
}

void Window::setSize(int width, int height) {
    // Fullscreen ends first, since resized() ignores the window's size while it is on.
    setFullscreen(false);
    SDL_SetWindowSize(window_, width, height);
    resized();
}

void Window::resized() {
    // A fullscreen window has the desktop's size, which would overwrite the windowed size kept
    // here.
    if (mode_.fullscreen) return;
    SDL_GetWindowSize(window_, &mode_.width, &mode_.height);
}

bool Window::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace lintas
