// pitlane bench render: the renderer alone on the race scene (a stand-in scene of a few cars'
// worth of primitives, a ground and HUD texts when the build has no "Race"), at 1280×720 in an
// off-screen context, so it needs no display. Each frame's render, overlay and the wait for the
// picture to be finished are timed; the game's own work is not.
#if __has_include("platform/gl/renderer.h")

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/commands.h"
#include "app/launch_options.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/offscreen_context.h"
#include "platform/gl/renderer.h"
#include "scenes/scenes.h"
#include "state/names.h"

namespace pitlane::app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmUpFrames = 30;
constexpr int kDefaultFrames = 300;

class TimedRender : public Backend {
  public:
    explicit TimedRender(gl::Renderer& r) : renderer_(r) {}
    void render(Engine& engine) override {
        start_ = Clock::now();
        renderer_.render_scene(engine, kWidth, kHeight);
    }
    void present(Engine& engine) override {
        renderer_.render_overlay(engine);
        glapi::glFinish();
        times_ms_.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start_).count());
    }
    std::vector<double>& times() { return times_ms_; }

  private:
    gl::Renderer& renderer_;
    Clock::time_point start_;
    std::vector<double> times_ms_;
};

std::shared_ptr<Material> paint(Color c, std::string shader = "Standard") {
    auto m = Material::create(std::move(shader));
    m->set_color(c);
    return m;
}

void add_shape(Engine& e, Transform* parent, PrimitiveKind kind, Vec3 pos, Vec3 scale,
               std::shared_ptr<Material> mat, Vec3 euler = {0, 0, 0}) {
    SceneObject* o = e.create_object("Shape", parent);
    o->transform().set_local_position(pos);
    o->transform().set_local_scale(scale);
    o->transform().set_local_euler_angles(euler);
    auto* r = o->add<MeshRenderer>();
    r->mesh = Mesh::primitive(kind);
    r->set_shared_material(std::move(mat));
}

// Used while the build has no race scene: what a race frame roughly holds.
void build_stand_in(Engine& e) {
    auto& rs = e.service<RenderSettings>();
    rs.ambient_mode = AmbientMode::Trilight;
    rs.fog = true;
    rs.fog_mode = FogMode::Linear;
    rs.fog_end_distance = 600;
    SceneObject* sun = e.create_object("Sun");
    sun->add<Light>();
    sun->transform().set_euler_angles({50, 30, 0});
    SceneObject* cam = e.create_object("Main Camera");
    cam->set_tag(std::string(names::kMainCameraTag));
    cam->add<Camera>()->clear_flags = CameraClearFlags::SolidColor;
    cam->transform().set_position({0, 3, -9});
    cam->transform().look_at({0, 0.5f, 6});
    add_shape(e, nullptr, PrimitiveKind::Plane, {0, 0, 0}, {60, 1, 60},
              paint({0.35f, 0.6f, 0.3f, 1}));
    add_shape(e, nullptr, PrimitiveKind::Box, {0, 0.01f, 100}, {10, 0.02f, 400},
              paint({0.3f, 0.3f, 0.32f, 1}));
    for (int i = 0; i < 3; ++i) {
        SceneObject* car = e.create_object("Car");
        car->transform().set_position(
            {static_cast<float>(i - 1) * 3.5f, 0, static_cast<float>(i) * 8});
        const auto body = paint({0.8f, 0.1f + 0.3f * static_cast<float>(i), 0.1f, 1});
        add_shape(e, &car->transform(), PrimitiveKind::Box, {0, 0.45f, 0}, {1.8f, 0.55f, 4.2f},
                  body);
        add_shape(e, &car->transform(), PrimitiveKind::Box, {0, 0.95f, -0.3f}, {1.5f, 0.45f, 2},
                  paint({0.1f, 0.1f, 0.15f, 1}));
        for (float x : {-0.8f, 0.8f}) {
            for (float z : {-1.3f, 1.3f}) {
                add_shape(e, &car->transform(), PrimitiveKind::Cylinder, {x, 0.33f, z},
                          {0.66f, 0.12f, 0.66f}, paint({0.05f, 0.05f, 0.05f, 1}), {0, 0, 90});
            }
        }
    }
    SceneObject* canvas = e.create_object("HUD");
    canvas->add<Canvas>();
    const char* labels[] = {"01:58", "3/2nd", "Level : 3", "<b>GAS</b>", "<b>BRAKE</b>", "<", ">"};
    for (int i = 0; i < 7; ++i) {
        SceneObject* t = e.create_object("Label", &canvas->transform());
        auto* rt = t->add<RectTransform>();
        rt->anchor_min = rt->anchor_max = {0.1f + 0.13f * static_cast<float>(i),
                                           0.9f - 0.1f * static_cast<float>(i % 3)};
        rt->set_size(260, 110);
        t->add<Image>()->color = {0.1f, 0.12f, 0.18f, 0.75f};
        SceneObject* label = e.create_object("Text", &t->transform());
        label->add<RectTransform>()->stretch();
        auto* text = label->add<Text>();
        text->text = labels[i];
        text->font_size = 56;
        text->alignment = TextAnchor::MiddleCenter;
    }
}

int bench_render(const std::vector<std::string>& args) {
    int frames = kDefaultFrames;
    if (!args.empty()) {
        auto v = format::parse_int(args[0]);
        if (!v || *v < 1) {
            std::fprintf(stderr, "pitlane bench render [FRAMES]: FRAMES is a positive count\n");
            return 2;
        }
        frames = static_cast<int>(*v);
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
    {
        Engine engine;
        engine.input().set_screen_size(kWidth, kHeight);
        scenes::register_all(engine);
        const int race = engine.build_index(names::kRaceScene);
        const char* scene = race >= 0 ? names::kRaceScene.data() : "stand-in";
        if (race >= 0) {
            apply_launch_options(engine, {.autopilot_skill = 1.3f});
            engine.load_scene_now(race);
        } else {
            engine.begin_creation_batch();
            build_stand_in(engine);
            engine.end_creation_batch();
        }
        TimedRender timed(*renderer);
        engine.set_backend(&timed);
        engine.run_frames(kWarmUpFrames + frames);
        engine.set_backend(nullptr);
        std::vector<double> t(
            timed.times().begin() +
                std::min<long>(kWarmUpFrames, static_cast<long>(timed.times().size())),
            timed.times().end());
        if (t.empty()) {
            std::fprintf(stderr, "render: nothing was drawn\n");
            return 1;
        }
        std::sort(t.begin(), t.end());
        const double median = t[t.size() / 2];
        const double p99 = t[std::min(t.size() - 1, static_cast<size_t>(t.size() * 0.99))];
        const gl::FrameStats& s = renderer->stats();
        std::printf(
            "render: %s scene, %dx%d, %zu frames on %s; last frame %d draws, %d triangles\n", scene,
            kWidth, kHeight, t.size(), renderer_name ? renderer_name : "?", s.draw_calls,
            s.triangles);
        std::printf("render: %.2f ms/frame median, %.2f ms p99\n", median, p99);
    }
    return 0;
}

}  // namespace

PITLANE_COMMAND("bench render",
                "the renderer on the race scene at 1280x720, off screen: ms per frame",
                bench_render);

}  // namespace pitlane::app

#endif
