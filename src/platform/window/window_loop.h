#pragma once
// The window's frame, in one place: the engine's frame stays as it is, the window only adds event
// intake before it and the interface after it.
//
//   1. every SDL event: to the interface first, then to the game's input; quit, resize, focus and
//      F11 (fullscreen) are the window's own
//   2. the engine's frame (its last step draws the cameras through the GL renderer)
//   3. the interface frame: the painter draws the scene's controls over the picture
//   4. swap
//
// While the window is out of focus the game is paused: no engine frames, the picture stays.
// Minimised, nothing is drawn.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_painter.h"
#include "platform/window/window.h"

namespace lintas {

class Engine;
class GlRenderer;

class WindowLoop {
public:
    // Sets up the interface's context and its SDL and OpenGL backends on the window.
    WindowLoop(Engine& engine, Window& window, GlRenderer& renderer);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;

    // One frame of dt seconds; false once the game has been asked to stop.
    bool frame(double dt);
    bool paused() const { return paused_; }
    // The last drawn frame as RGBA rows from the top, read before the swap (see frame()).
    const std::vector<std::uint8_t>& capture(int& width, int& height) const;
    void captureNextFrame() { capture_ = true; }

    // Called when the player resizes the window or switches fullscreen, to remember it.
    std::function<void(const WindowMode&)> onModeChanged;

private:
    void handleEvents();
    void drawInterface();

    Engine& engine_;
    Window& window_;
    GlRenderer& renderer_;
    UiPainter painter_;
    bool paused_ = false;
    bool capture_ = false;
    std::vector<std::uint8_t> captured_;
    int capturedWidth_ = 0, capturedHeight_ = 0;
};

// Writes RGBA rows from the top as a PNG file; false, with error saying why, when it cannot.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace lintas
