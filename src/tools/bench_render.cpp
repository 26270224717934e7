// pitlane bench render: the renderer alone on each of the game's scenes (garage, race, free
// drive, open map, mini-game) at each quality, at 1280×720 in an off-screen context, so it needs
// no display. Each frame's render, overlay and the wait for the picture to be finished are
// timed; the game's own work is not. It prints what was drawn (draws, draws left out,
// triangles, fragments per screen pixel) and compares each scene with a floor measured in the
// same run by the same renderer: one screen of large textured, lit, fogged triangles at the
// same size and formats, which no scene can beat without drawing less than the screen.
#if __has_include("platform/gl/renderer.h")

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/launch_options.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/render/render.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/offscreen_context.h"
#include "platform/gl/renderer.h"
#include "scenes/scenes.h"
#include "settings/graphics_quality.h"
#include "state/names.h"
#include "state/saved_keys.h"

namespace pitlane::app {

namespace {

using settings::GraphicsQuality;
using settings::Quality;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmUpFrames = 60;
constexpr int kDefaultFrames = 200;
constexpr int kCountedFrames = 8;  // fragment counts wait for the picture: apart from the timing

// What one scene at one quality did.
struct RenderRun {
    std::string label;
    std::vector<double> times_ms;
    double draws = 0, culled = 0, triangles = 0;  // per timed frame
    double scene_fpp = 0, ui_fpp = 0;             // fragments per screen pixel, counted frames
    double passed_pp = 0;  // the scene's samples that passed the depth test, per pixel
    bool shader_runs = false;
    std::map<std::string, double> by_object;  // --draws: fragments per pixel by object name
    double median() const { return at(0.5); }
    double p99() const { return at(0.99); }
    double at(double q) const {
        if (times_ms.empty()) return 0;
        std::vector<double> t = times_ms;
        std::sort(t.begin(), t.end());
        return t[std::min(t.size() - 1, static_cast<size_t>(static_cast<double>(t.size()) * q))];
    }
};

class TimedRender : public Backend {
  public:
    TimedRender(gl::Renderer& r, RenderRun& run, int warm_up, int timed, bool draws)
        : renderer_(r), run_(run), warm_up_(warm_up), timed_(timed), draws_(draws) {}
    void render(Engine& engine) override {
        renderer_.set_count_fragments(frame_ >= warm_up_ + timed_);
        renderer_.set_count_draws(draws_);
        start_ = Clock::now();
        renderer_.render_scene(engine, kWidth, kHeight);
    }
    void present(Engine& engine) override {
        renderer_.render_overlay(engine);
        glapi::glFinish();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        const gl::FrameStats& s = renderer_.stats();
        if (frame_ >= warm_up_ && frame_ < warm_up_ + timed_) {
            run_.times_ms.push_back(ms);
            run_.draws += s.draw_calls;
            run_.culled += s.culled;
            run_.triangles += s.triangles;
        } else if (s.counted) {
            constexpr double kPixels = static_cast<double>(kWidth) * kHeight;
            run_.scene_fpp += static_cast<double>(s.scene_fragments) / kPixels / kCountedFrames;
            run_.ui_fpp += static_cast<double>(s.ui_fragments) / kPixels / kCountedFrames;
            run_.passed_pp +=
                static_cast<double>(s.scene_samples_passed) / kPixels / kCountedFrames;
            run_.shader_runs = s.shader_runs;
            for (const auto& [name, n] : s.draw_fragments) {
                run_.by_object[name] += static_cast<double>(n) / kPixels / kCountedFrames;
            }
        }
        ++frame_;
    }
    void finish() {
        renderer_.set_count_fragments(false);
        renderer_.set_count_draws(false);
        const double n = std::max<size_t>(1, run_.times_ms.size());
        run_.draws /= n;
        run_.culled /= n;
        run_.triangles /= n;
    }

  private:
    gl::Renderer& renderer_;
    RenderRun& run_;
    int warm_up_, timed_;
    bool draws_;
    int frame_ = 0;
    Clock::time_point start_;
};

void run_frames(gl::Renderer& renderer, Engine& engine, RenderRun& run, int frames,
                bool draws = false) {
    TimedRender timed(renderer, run, kWarmUpFrames, frames, draws);
    engine.set_backend(&timed);
    engine.run_frames(kWarmUpFrames + frames + kCountedFrames);
    engine.set_backend(nullptr);
    timed.finish();
}

// The floor: a camera square on to one quad of two triangles that overfills the view, 40 m
// away in linear fog, lit by the sun, textured with the grass the scenes use.
void build_floor(Engine& e) {
    auto& rs = e.service<RenderSettings>();
    rs.ambient_mode = AmbientMode::Trilight;
    rs.fog = true;
    rs.fog_mode = FogMode::Linear;
    rs.fog_start_distance = 10;
    rs.fog_end_distance = 220;
    SceneObject* sun = e.create_object("Sun");
    sun->add<Light>();
    sun->transform().set_euler_angles({50, 30, 0});
    SceneObject* cam = e.create_object("Main Camera");
    cam->set_tag(std::string(names::kMainCameraTag));
    cam->add<Camera>()->clear_flags = CameraClearFlags::SolidColor;
    auto mesh = std::make_shared<Mesh>("Floor");
    // 40 m ahead a 60° view is 46 m tall and 82 m wide: 200 m across overfills it.
    mesh->set_positions({{-100, -100, 40}, {-100, 100, 40}, {100, 100, 40}, {100, -100, 40}});
    mesh->set_normals({{0, 0.3f, -1}, {0, 0.3f, -1}, {0, 0.3f, -1}, {0, 0.3f, -1}});
    mesh->set_uvs({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
    mesh->set_indices({0, 1, 2, 0, 2, 3});
    auto mat = Material::create("Standard", "Floor");
    mat->set_color({0.35f, 0.6f, 0.3f, 1});
    mat->set_texture_name("_MainTex", "Grass");
    SceneObject* floor = e.create_object("Floor");
    auto* r = floor->add<MeshRenderer>();
    r->mesh = mesh;
    r->set_shared_material(mat);
}

struct SceneCase {
    const char* label;
    std::string_view scene;
};
constexpr SceneCase kScenes[] = {
    {"garage", names::kGarageScene},        {"race", names::kRaceScene},
    {"free drive", names::kFreeDriveScene}, {"open map", names::kOpenWorldScene},
    {"mini-game", names::kGameScene},
};
constexpr Quality kQualities[] = {Quality::High, Quality::Medium, Quality::Low};

void print_run(const RenderRun& r, const RenderRun* floor) {
    char ratio[96] = "";
    if (floor) {
        // A floor that did not draw one screen's worth is no floor: no ratio against it.
        const double f = floor->scene_fpp + floor->ui_fpp;
        if (f > 0.95 && f < 1.1 && floor->median() > 0) {
            std::snprintf(ratio, sizeof ratio, ", %.2fx the floor", r.median() / floor->median());
        } else {
            std::snprintf(ratio, sizeof ratio, ", no ratio (the floor drew %.2f screens)", f);
        }
    }
    std::printf(
        "render %s: %.2f ms median, %.2f ms p99, %.0f draws (%.0f left out), %.0f triangles, "
        "%.2f fragments/pixel (scene %.2f, of them %.2f in front; UI %.2f)%s\n",
        r.label.c_str(), r.median(), r.p99(), r.draws, r.culled, r.triangles,
        r.scene_fpp + r.ui_fpp, r.scene_fpp, r.passed_pp, r.ui_fpp, ratio);
    if (r.by_object.empty()) return;
    std::vector<std::pair<double, std::string>> top;
    for (const auto& [name, f] : r.by_object) top.emplace_back(f, name);
    std::sort(top.rbegin(), top.rend());
    std::printf("  by object (fragments/pixel):");
    for (size_t i = 0; i < top.size() && i < 12; ++i) {
        std::printf(" %s %.3f;", top[i].second.c_str(), top[i].first);
    }
    std::printf("\n");
}

constexpr char kUsage[] =
    "pitlane bench render [FRAMES] [SCENE|QUALITY] [--quality HIGH|MEDIUM|LOW] "
    "[--data-dir DIR] [--draws]";

std::optional<Quality> quality_named(const std::string& name) {
    for (Quality q : kQualities) {
        if (name == GraphicsQuality::name(q)) return q;
    }
    return std::nullopt;
}

// The qualities to run and where the choice came from: one named on the command line, the one
// saved in a data folder's settings, or all three.
struct QualityChoice {
    std::vector<Quality> runs{std::begin(kQualities), std::end(kQualities)};
    std::string source = "each quality (no --quality or --data-dir)";
};

// The data folder's saved quality, read without locking, making or changing anything.
bool saved_choice(const std::string& dir, QualityChoice& choice) {
    std::string why;
    auto saved = PrefsStore::read_only(dir, why);
    if (!saved) {
        std::fprintf(stderr, "render: the saved game in %s cannot be read: %s\n", dir.c_str(),
                     why.c_str());
        return false;
    }
    choice = {{GraphicsQuality::saved(*saved)},
              std::string("saved in ") + dir +
                  (saved->has_int(keys::kGraphicQuality) ? "" : " (none saved: HIGH)")};
    return true;
}

int bench_render(const Options& options, const std::vector<std::string>& args) {
    int frames = kDefaultFrames;
    std::string only;  // one scene label ("race") or quality ("MEDIUM"), or every run
    bool draws = false;
    QualityChoice choice;
    // --data-dir is the command line's own option: it reaches here in `options`.
    if (options.data_dir && !saved_choice(*options.data_dir, choice)) return 1;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--draws") {
            draws = true;
        } else if (a == "--quality") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "%s: --quality needs a value\n", kUsage);
                return 2;
            }
            const std::string& v = args[++i];
            const auto q = quality_named(v);
            if (!q) {
                std::fprintf(stderr, "%s: no quality is called \"%s\"\n", kUsage, v.c_str());
                return 2;
            }
            choice = {{*q}, std::string("--quality ") + v};
        } else if (auto v = format::parse_int(a); v && *v >= 1) {
            frames = static_cast<int>(*v);
        } else if (!a.empty() && a[0] != '-' && !format::parse_int(a)) {
            only = a;
        } else {
            std::fprintf(stderr, "%s: FRAMES is a positive count\n", kUsage);
            return 2;
        }
    }
    Log::get().set_console(false);
    std::string why;
    auto context = gl::OffscreenContext::create(why);
    if (!context) {
        std::fprintf(stderr, "render: no OpenGL context: %s\n", why.c_str());
        return 1;
    }
    auto renderer = gl::Renderer::create(gl::OffscreenContext::lookup(), why);
    if (!renderer) {
        std::fprintf(stderr, "render: no renderer: %s\n", why.c_str());
        return 1;
    }
    const char* renderer_name = reinterpret_cast<const char*>(glapi::glGetString(GL_RENDERER));
    RenderRun floor{.label = "floor"};
    {
        Engine engine;
        engine.input().set_screen_size(kWidth, kHeight);
        engine.begin_creation_batch();
        build_floor(engine);
        engine.end_creation_batch();
        run_frames(*renderer, engine, floor, frames);
    }
    std::printf("render: %dx%d on %s, %d frames a run after %d; fragments are %s\n", kWidth,
                kHeight, renderer_name ? renderer_name : "?", frames, kWarmUpFrames,
                floor.shader_runs ? "fragment shader runs" : "samples that passed the depth test");
    std::string chosen;
    for (Quality q : choice.runs)
        chosen += std::string(chosen.empty() ? "" : ", ") + GraphicsQuality::name(q);
    std::printf("render: quality %s, %s\n", chosen.c_str(), choice.source.c_str());
    print_run(floor, nullptr);
    int runs = 0;
    for (const SceneCase& sc : kScenes) {
        for (Quality q : choice.runs) {
            const std::string label = std::string(sc.label) + " " + GraphicsQuality::name(q);
            if (!only.empty() && only != sc.label && only != GraphicsQuality::name(q)) continue;
            RenderRun run{.label = label};
            Engine engine;
            engine.input().set_screen_size(kWidth, kHeight);
            scenes::register_all(engine);
            const int index = engine.build_index(sc.scene);
            if (index < 0) continue;
            // A returning player: no first-start question over the garage.
            engine.prefs().set_string(keys::kPlayerNickname, "Bench");
            apply_launch_options(engine, {.autopilot_skill = 1.3f});
            engine.service<GraphicsQuality>().set_quality(q);
            engine.load_scene_now(index);
            run_frames(*renderer, engine, run, frames, draws);
            if (run.times_ms.empty()) {
                std::fprintf(stderr, "render: nothing was drawn in %s\n", label.c_str());
                return 1;
            }
            print_run(run, &floor);
            ++runs;
        }
    }
    if (runs == 0) {
        std::fprintf(stderr, "render: no scene or quality is called \"%s\"\n", only.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

PITLANE_COMMAND("bench render",
                "the renderer on every scene and quality at 1280x720, off screen, against a "
                "floor of one lit screen: ms per frame, draws, fragments per pixel",
                bench_render);

}  // namespace pitlane::app

#endif
