/*
 * Runs one window frame: it drains the SDL events, steps the engine or, while paused, only
 * redraws, then lays the interface over the picture and swaps. Focus events set paused_, which
 * decides the path frame() takes. A capture request stays set until a frame that is neither paused
 * nor minimised has been drawn. The window's OpenGL context must outlive the object, whose
 * destructor still releases the interface's GL resources.
 */
#include "platform/window/window_loop.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb/stb_image_write.h>

#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"

namespace lintas {

WindowLoop::WindowLoop(Engine& engine, Window& window, GlRenderer& renderer)
    : engine_(engine), window_(window), renderer_(renderer) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the interface keeps no files of its own
    painter_.addFonts(*io.Fonts);
    painter_.textureId = [this](const Texture* t) {
        return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(renderer_.textureName(*t)));
    };
    ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    engine_.system<InputSystem>().setScreenSize(window_.drawableSize());
    // Pads plugged in now or later arrive as events; without them the game still has its keys.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::warning(std::string("Gamepads cannot be used: ") + SDL_GetError());
}

WindowLoop::~WindowLoop() {
    // Both backends reach into the ImGui context as they shut down, so the context goes last.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void WindowLoop::handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        engine_.system<InputSystem>().handleSdlEvent(e);
        switch (e.type) {
            case SDL_QUIT:
                engine_.quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine_.quit();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    paused_ = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
                    engine_.system<AudioSystem>().holdDevice(paused_);
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // Read before resized() so the two sizes can be compared: going from 1280x720
                    // to 1600x900 is reported, an event that leaves both numbers as they were is
                    // not.
                    WindowMode before = window_.mode();
                    window_.resized();
                    WindowMode now = window_.mode();
                    if (onModeChanged && (now.width != before.width || now.height != before.height)) onModeChanged(now);
                }
                break;
            case SDL_KEYDOWN:
                // A held key sends repeats, which would flip the mode over and over.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    window_.toggleFullscreen();
                    if (onModeChanged) onModeChanged(window_.mode());
                }
                break;
            default:
                break;
        }
    }
}

void WindowLoop::drawInterface() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The interface is laid out in the drawable's pixels, whatever the window's points are.
    Vec2 screen = window_.drawableSize();
    ImGuiIO& io = ImGui::GetIO();
    // Replaces the size the SDL backend has just set, so it must stay between that call and
    // ImGui::NewFrame(). With an 800x600 point window and a 1600x1200 drawable, layout uses
    // 1600x1200 at scale 1.
    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
    painter_.paint(*ImGui::GetBackgroundDrawList(), screen);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool WindowLoop::frame(double dt) {
    handleEvents();
    if (engine_.quitRequested()) return false;
    engine_.system<InputSystem>().setScreenSize(window_.drawableSize());
    if (paused_) {
        // Keep the picture up while the player is elsewhere, at a pace that costs nothing.
        SDL_Delay(50);
        if (!window_.minimized()) {
            // The engine's frame, which otherwise draws the cameras, is skipped here, so the
            // render system is called directly.
            engine_.system<RenderSystem>().render();
            drawInterface();
            window_.swap();
        }
        return !engine_.quitRequested();
    }
    engine_.frame(dt);
    if (!window_.minimized()) {
        drawInterface();
        // Read before the swap, because the back buffer's contents are undefined after it; the
        // interface is already in the picture.
        if (capture_) {
            captured_ = renderer_.readScreen(capturedWidth_, capturedHeight_);
            capture_ = false;
        }
        window_.swap();
    }
    return !engine_.quitRequested();
}

// Gives a reference to the stored picture, which the next capture replaces; before the first one
// it is empty and 0 by 0, which writePng refuses.
const std::vector<std::uint8_t>& WindowLoop::capture(int& width, int& height) const {
    width = capturedWidth_;
    height = capturedHeight_;
    return captured_;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error) {
    // The signs are checked first, since a negative int would turn into a huge size_t. Widening
    // before multiplying keeps the product from overflowing int; a 2 by 2 picture needs exactly 16
    // bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace lintas
