/*
 * Opens the SDL window with its OpenGL context and carries SDL's events to the input mapper.
 * open() checks for a display, starts SDL's subsystems, then makes the window and the context; the
 * destructor undoes this in reverse. poll() deals with window events itself, hands the rest to the
 * mapper and closes the frame with end_frame(). The mapper also holds the window and drawable
 * sizes, which refresh_geometry() renews.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include <cstdlib>
#include <string>

#include "platform/engine/core/driver_pin.h"
#include "platform/sdl/window_icon.h"

namespace pitlane::sdl {

namespace {

// A variable that is set but empty counts as not set.
bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

bool display_available(std::string& why) {
    // Without these SDL would try the console's framebuffer, which is never what we want.
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY") && !env_set("SDL_VIDEODRIVER")) {
        why = "no display";
        return false;
    }
    return true;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowSettings& s, std::string& why) {
    if (!display_available(why)) return nullptr;
    // This hint must be in place before the subsystems start, since SDL reads it while starting
    // up.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the game handles Ctrl+C itself
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        why = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // SDL uses these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into a framebuffer of its own; the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // From here a return on failure runs the destructor, which skips a null window or context and
    // still quits the subsystems started above.
    std::unique_ptr<SdlWindow> w(new SdlWindow);
    w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, s.width), std::max(1, s.height), flags);
    if (!w->window_) {
        why = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    set_window_icon(w->window_);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        why = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    pin_driver_libraries();
    SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
    SDL_StartTextInput();
    w->refresh_geometry();
    return w;
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

std::vector<std::pair<int, int>> SdlWindow::offered_sizes() const {
    std::vector<std::pair<int, int>> out;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0) return out;
    const auto fits = [&](int w, int h) { return w <= desktop.w && h <= desktop.h; };
    // A failed count is negative, so the loop doesn't run and only the common sizes are offered.
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) == 0 && fits(mode.w, mode.h)) {
            out.emplace_back(mode.w, mode.h);
        }
    }
    for (auto [w, h] : {std::pair{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}}) {
        if (fits(w, h)) out.emplace_back(w, h);
    }
    // Sorts by area, then by width for equal areas: 1440×1000 and 1600×900 both hold 1,440,000
    // pixels, and 1440 goes first. Modes that differ only in refresh rate repeat a size, and this
    // full order puts the repeats side by side, as std::unique needs.
    std::sort(out.begin(), out.end(), [](auto a, auto b) {
        return a.first * a.second != b.first * b.second ? a.first * a.second < b.first * b.second
                                                        : a < b;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool SdlWindow::set_size(int w, int h) {
    // The flag's bit is also part of SDL_WINDOW_FULLSCREEN_DESKTOP, so this test catches the mode
    // that open() uses.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, w, h);
    refresh_geometry();
    int got_w = 0, got_h = 0;
    SDL_GetWindowSize(window_, &got_w, &got_h);
    // False when the window has another size than asked for, for example because the window
    // manager limits it.
    return got_w == w && got_h == h;
}

void SdlWindow::refresh_geometry() {
    ScreenGeometry g;
    SDL_GetWindowSize(window_, &g.window_w, &g.window_h);
    SDL_GL_GetDrawableSize(window_, &g.drawable_w, &g.drawable_h);
    g.drawable_w = std::max(1, g.drawable_w);
    g.drawable_h = std::max(1, g.drawable_h);
    mapper_.set_geometry(g);
}

void SdlWindow::poll(Engine& engine, double dt) {
    Input& in = engine.input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    // Done inside the loop, so events later in the queue are handled with the new
                    // sizes.
                    refresh_geometry();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    focused_ = false;
                    // The releases may go to another window from now on, so whatever is held is
                    // let go here.
                    mapper_.release_all(in);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    mapper_.request_quit();
                    break;
                default:
                    break;
            }
            continue;
        }
        mapper_.handle(e, in);
    }
    mapper_.end_frame(engine, dt);
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

void* SdlWindow::gl_lookup(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace pitlane::sdl
