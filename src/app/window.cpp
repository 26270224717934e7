// The windowed game: SDL2 window and devices, the OpenGL renderer and SDL sound output behind
// the engine's Backend. Without a display (or in a build without SDL and OpenGL) the game runs
// headless.
#include "app/window.h"

#if __has_include("platform/sdl/sdl_window.h") && __has_include("platform/gl/renderer.h")

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/display.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/gl/renderer.h"
#include "platform/links/screen_sleep.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_window.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: what X, D-Bus and Mesa keep until exit is theirs, not a leak of the game
// (the same list as tests/lsan.supp).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2-2.0.so\n"
           "leak:_dri.so\nleak:libgallium\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\n"
           "leak:libglapi.so\nleak:libLLVM\nleak:libasound.so\nleak:libpulse\n";
}
#endif

namespace pitlane::app {

namespace {

using Clock = std::chrono::steady_clock;

// The longest frame time handed to the game: a stall (a window drag) must not jump the world.
constexpr double kMaxFrame_s = 0.25;

class GameWindow : public WindowBackend {
  public:
    GameWindow(Engine& engine, std::unique_ptr<sdl::SdlWindow> window,
               std::unique_ptr<gl::Renderer> renderer, std::unique_ptr<sdl::SdlAudioOutput> audio,
               bool background_pause)
        : engine_(engine),
          window_(std::move(window)),
          renderer_(std::move(renderer)),
          audio_(std::move(audio)),
          background_pause_(background_pause),
          last_(Clock::now()) {
        // Streamed voices (the radio) are emptied by the device from now on.
        if (audio_) engine_.service<AudioMixer>().output_reads_streams = true;
        offer_sizes();
    }

    ~GameWindow() override {
        engine_.service<Display>().resize = nullptr;
        if (audio_) engine_.service<AudioMixer>().output_reads_streams = false;
        // The renderer's GL objects go before the context that holds them.
        renderer_.reset();
        audio_.reset();
        window_.reset();
    }

    void poll_input(Engine& engine) override {
        // Services that react to input live from the first frame on.
        engine.service<UiService>();
        window_->poll(engine, last_dt_);
        if (paused()) quiet(engine);
    }

    void render(Engine& engine) override {
        renderer_->render_scene(engine, window_->width(), window_->height());
    }

    void present(Engine& engine) override {
        // A screen that asks for it (the radio) keeps the display from dimming.
        const bool awake = links::sleep_timeout() == links::SleepTimeout::NeverSleep;
        if (awake != awake_) {
            awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
            awake_ = awake;
        }
        renderer_->render_overlay(engine);
        renderer_->blit_to(0, window_->width(), window_->height());
        window_->swap();
        if (audio_) {
            Vec3 listener{0, 0, 0};
            if (Camera* cam = Camera::main(engine)) listener = cam->transform().position();
            audio_->update(engine.service<AudioMixer>(), listener, false);
        }
    }

    bool quit_requested() const override { return window_->quit_requested(); }

    double frame_seconds() override {
        // Keep to the game's target frame rate when the swap does not wait for the screen.
        auto now = Clock::now();
        const int fps = engine_.time().target_frame_rate;
        if (fps > 0) {
            const auto frame = std::chrono::duration<double>(1.0 / fps);
            const auto due = last_ + std::chrono::duration_cast<Clock::duration>(frame);
            if (now < due) {
                std::this_thread::sleep_until(due);
                now = Clock::now();
            }
        }
        const double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        last_dt_ = std::clamp(dt, 0.0, kMaxFrame_s);
        return last_dt_;
    }

    bool paused() const override { return background_pause_ && !window_->focused(); }

    bool save_screenshot(const std::string& path) override { return renderer_->save_png(path); }

    bool read_game_picture(ScreenImage& out) override {
        // Drawn again now, mid-frame: the next frame draws the whole screen anew before it is
        // shown, so the window never shows this picture.
        renderer_->render_game_picture(engine_, window_->width(), window_->height());
        return read_screen(out);
    }

    bool read_screen(ScreenImage& out) override {
        std::vector<uint8_t> bottom_up = renderer_->read_pixels(out.width, out.height);
        if (bottom_up.empty()) return false;
        const size_t row = static_cast<size_t>(out.width) * 4;
        out.rgba.resize(bottom_up.size());
        for (int y = 0; y < out.height; ++y) {
            std::copy_n(bottom_up.begin() +
                            static_cast<long>(row * static_cast<size_t>(out.height - 1 - y)),
                        row, out.rgba.begin() + static_cast<long>(row * static_cast<size_t>(y)));
        }
        return true;
    }

  private:
    // The settings screen's resolution slider picks among these and resizes at once.
    void offer_sizes() {
        Display& display = engine_.service<Display>();
        const auto offered = window_->offered_sizes();
        if (offered.empty()) return;  // keep the standard list
        display.sizes.clear();
        for (auto [w, h] : offered) display.sizes.push_back({w, h});
        sdl::SdlWindow* window = window_.get();
        display.resize = [window](const DisplaySize& s) {
            return window->set_size(s.width, s.height);
        };
    }

    void quiet(Engine& engine) {
        if (audio_) audio_->update(engine.service<AudioMixer>(), {0, 0, 0}, true);
        // The background frame does not run: time must not pile up for when focus returns.
        last_ = Clock::now();
        last_dt_ = 0;
    }

    Engine& engine_;
    std::unique_ptr<sdl::SdlWindow> window_;
    std::unique_ptr<gl::Renderer> renderer_;
    std::unique_ptr<sdl::SdlAudioOutput> audio_;
    bool background_pause_;
    bool awake_ = false;
    Clock::time_point last_;
    double last_dt_ = 1.0 / 60.0;
};

}  // namespace

std::unique_ptr<WindowBackend> open_window(Engine& engine, const Options& options,
                                           std::string& why) {
    sdl::WindowSettings s;
    s.width = options.width;
    s.height = options.height;
    s.fullscreen = options.fullscreen && !options.windowed;
    auto window = sdl::SdlWindow::open(s, why);
    if (!window) return nullptr;
    auto renderer = gl::Renderer::create(sdl::SdlWindow::gl_lookup, why);
    if (!renderer) return nullptr;
    std::unique_ptr<sdl::SdlAudioOutput> audio;
    // A machine without a sound card (a server, CI) would make ALSA print its complaints on the
    // console; there only a sound server can play anything.
    std::error_code ec;
    if (!std::getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd", ec)) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        std::string audio_why;
        audio = sdl::SdlAudioOutput::open(audio_why);
        if (!audio) log_info("No sound: " + audio_why);
    } else {
        log_info(std::string("No sound: ") + SDL_GetError());
    }
    log_info("Window " + std::to_string(window->width()) + "x" + std::to_string(window->height()));
    auto backend = std::make_unique<GameWindow>(engine, std::move(window), std::move(renderer),
                                                std::move(audio), options.background_pause);
    return backend;
}

}  // namespace pitlane::app

#else

namespace pitlane::app {

std::unique_ptr<WindowBackend> open_window(Engine&, const Options&, std::string& why) {
    why = "this build has no window support";
    return nullptr;
}

}  // namespace pitlane::app

#endif
