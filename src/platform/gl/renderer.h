// The OpenGL 3.3 core renderer. Each frame it reads the engine's render data and draws, in this
// order: every enabled camera by depth (into the frame or its render texture: sky or clear,
// opaque meshes, then transparent meshes, particles, world texts and world-space canvases back
// to front), then the screen UI scaled from the 1920×1080 reference, then the immediate-mode
// overlay. It draws into a framebuffer of its own so that the last frame can always be read
// back (screenshots), and copies that to the window when there is one.
//
// Lighting is one directional light (RenderSettings::sun, else the first directional Light),
// the three-colour ambient light and fog; materials give "_Color", "_MainTex" (offset and
// scale), "_RimColor"/"_RimPower" and "_Glossiness". Shader names choose the model: names
// starting with "Unlit", "UI", "Sprites" or holding "Particles" are unlit; a render queue of
// 3000 and above, "Transparent" or "Fade" in the name, or vertex colours with alpha blend.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/text.h"

namespace pitlane::gl {

struct FrameStats {
    int draw_calls = 0;
    int triangles = 0;
    int cameras = 0;
    int culled = 0;  // draws left out: outside the camera's view, or props beyond their distance
    // Counted only while asked for (Renderer::set_count_fragments): reading them waits for the
    // picture. Fragments are the fragment shader's runs where the driver counts them (pipeline
    // statistics), else the samples that passed the depth test.
    bool counted = false;
    bool shader_runs = false;      // the fragment figures are shader runs
    uint64_t scene_fragments = 0;  // the cameras' passes
    uint64_t ui_fragments = 0;     // the screen UI
    uint64_t scene_samples_passed = 0;
    // With set_count_draws as well: each mesh draw's fragments, by object name (benchmarks
    // looking for what covers the screen more than once).
    std::vector<std::pair<std::string, uint64_t>> draw_fragments;
};

class Renderer {
  public:
    // Needs a current OpenGL 3.3 core context; null with `why` filled otherwise.
    static std::unique_ptr<Renderer> create(glapi::ProcLookup lookup, std::string& why);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Cameras and the screen UI into a frame of w × h pixels (the engine's screen size).
    void render_scene(Engine& engine, int width, int height);
    // Like render_scene, without the canvases kept out of the game's pictures (the adverts):
    // what the game shows of itself at this moment. The overlay is left out by not drawing it.
    void render_game_picture(Engine& engine, int width, int height);
    // This frame's overlay commands over what render_scene drew.
    void render_overlay(Engine& engine);
    // Copies the frame to `framebuffer` (0: the window's), stretched to w × h.
    void blit_to(unsigned framebuffer, int width, int height);
    // The last frame as RGBA rows from the bottom up.
    std::vector<uint8_t> read_pixels(int& width, int& height);
    // One pixel of the last frame (x, y from the bottom left), for tests.
    Color pixel(int x, int y);
    // The last frame as a PNG (rows top down, RGB); false with one error line on failure.
    bool save_png(const std::string& path);

    int frame_width() const { return width_; }
    int frame_height() const { return height_; }
    const FrameStats& stats() const { return stats_; }
    // Counts the fragments of each frame into stats() (benchmarks; it stalls on the GPU).
    void set_count_fragments(bool on) { count_fragments_ = on; }
    // ... and each mesh draw's apart (it stalls after every draw).
    void set_count_draws(bool on) { count_draws_ = on; }
    FontLibrary& fonts() { return fonts_; }

    struct Impl;  // renderer_impl.h

  private:
    Renderer() = default;
    void render(Engine& engine, int width, int height, bool game_picture);
    std::unique_ptr<Impl> impl_;
    FontLibrary fonts_;
    FrameStats stats_;
    bool count_fragments_ = false;
    bool count_draws_ = false;
    int width_ = 0, height_ = 0;
};

// Writes RGBA rows (bottom up) as an RGB PNG; false with one error line on failure.
bool write_png(const std::string& path, const std::vector<uint8_t>& rgba_bottom_up, int width,
               int height);

}  // namespace pitlane::gl
