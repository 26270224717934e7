// The desktop window: an SDL2 window with an OpenGL 3.3 core context, resizable, windowed or
// full screen, landscape 1280×720 unless told otherwise. It turns the frame's events into Input
// (through SdlInputMapper), knows whether it has the focus and whether the player closed it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/sdl/sdl_input.h"

namespace pitlane::sdl {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Pitlane";
    bool vsync = true;
};

class SdlWindow {
  public:
    // Null with `why` filled when there is no display or no OpenGL 3.3 core context.
    static std::unique_ptr<SdlWindow> open(const WindowSettings& settings, std::string& why);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles every waiting event; then the frame's touches, controller and screen size.
    void poll(Engine& engine, double dt);
    void swap();
    bool quit_requested() const { return mapper_.quit_requested(); }
    bool focused() const { return focused_; }
    int width() const { return mapper_.geometry().drawable_w; }
    int height() const { return mapper_.geometry().drawable_h; }
    SDL_Window* handle() const { return window_; }
    SdlInputMapper& mapper() { return mapper_; }
    // Window sizes that fit the display the window is on, smallest first: its own modes and
    // the common 16:9 sizes up to the desktop's.
    std::vector<std::pair<int, int>> offered_sizes() const;
    // Resizes the window (leaving full screen); the drawable follows on the next poll.
    bool set_size(int w, int h);

    // SDL_GL_GetProcAddress, in the renderer's form.
    static void* gl_lookup(const char* name);

  private:
    SdlWindow() = default;
    void refresh_geometry();
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SdlInputMapper mapper_;
    bool focused_ = true;
};

// True when SDL can open windows here (a display to talk to).
bool display_available(std::string& why);

}  // namespace pitlane::sdl
