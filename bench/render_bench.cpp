// The renderer's frame at 1280×720 in an off-screen context: a ground, a road and three cars of
// primitives under one light with fog, and a row of HUD texts. Built only when the benchmark
// links the OpenGL renderer; `pitlane bench render` measures the real race scene.
#ifdef PITLANE_HAVE_GL

#include <benchmark/benchmark.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/text.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/offscreen_context.h"
#include "platform/gl/renderer.h"

namespace {

using namespace pitlane;

// The object goes into the engine passed in and nothing is returned, so a shape cannot be changed
// afterwards. A new material is made per call, so setting one shape's colour leaves the others
// alone.
void add_box(Engine& e, Vec3 pos, Vec3 scale, Color c, PrimitiveKind kind = PrimitiveKind::Box) {
    SceneObject* o = e.create_object("Shape");
    o->transform().set_position(pos);
    o->transform().set_local_scale(scale);
    auto* r = o->add<MeshRenderer>();
    r->mesh = Mesh::primitive(kind);
    auto m = Material::create("Standard");
    m->set_color(c);
    r->set_shared_material(m);
}

// Times drawing alone: the scene is built once and stays still while the loop renders it. The
// context is declared before the renderer, so it is destroyed after it and is still there when the
// renderer goes.
void BM_RenderFrame(benchmark::State& state) {
    std::string why;
    auto context = gl::OffscreenContext::create(why);
    // Without a context no renderer is tried, so `why` still holds the context's own message for
    // the skip below.
    auto renderer = context ? gl::Renderer::create(gl::OffscreenContext::lookup(), why) : nullptr;
    if (!renderer) {
        state.SkipWithError(why.c_str());
        return;
    }
    Engine engine;
    engine.input().set_screen_size(1280, 720);
    auto& rs = engine.service<RenderSettings>();
    rs.fog = true;
    rs.fog_mode = FogMode::Linear;
    engine.create_object("Sun")->add<Light>();
    SceneObject* cam = engine.create_object("Main Camera");
    cam->add<Camera>()->clear_flags = CameraClearFlags::SolidColor;
    cam->transform().set_position({0, 3, -9});
    cam->transform().look_at({0, 0.5f, 6});
    add_box(engine, {0, 0, 0}, {60, 1, 60}, {0.35f, 0.6f, 0.3f, 1}, PrimitiveKind::Plane);
    add_box(engine, {0, 0.01f, 100}, {10, 0.02f, 400}, {0.3f, 0.3f, 0.32f, 1});
    for (int i = 0; i < 3; ++i) {
        // The cars stand at x = -3.5, 0 and 3.5 and z = 0, 8 and 16, each a body box with a
        // smaller cabin box above it.
        const Vec3 at{static_cast<float>(i - 1) * 3.5f, 0, static_cast<float>(i) * 8};
        add_box(engine, at + Vec3{0, 0.45f, 0}, {1.8f, 0.55f, 4.2f}, {0.8f, 0.1f, 0.1f, 1});
        add_box(engine, at + Vec3{0, 0.95f, -0.3f}, {1.5f, 0.45f, 2}, {0.1f, 0.1f, 0.15f, 1});
    }
    SceneObject* canvas = engine.create_object("HUD");
    canvas->add<Canvas>();
    for (int i = 0; i < 6; ++i) {
        SceneObject* t = engine.create_object("Label", &canvas->transform());
        auto* rt = t->add<RectTransform>();
        rt->anchor_min = rt->anchor_max = {0.1f + 0.15f * static_cast<float>(i), 0.9f};
        rt->set_size(260, 110);
        auto* text = t->add<Text>();
        text->text = "<b>01:58</b>";
        text->font_size = 56;
    }
    // One update before timing; the loop does not advance the engine again.
    engine.frame();
    for (auto _ : state) {
        renderer->render_scene(engine, 1280, 720);
        renderer->render_overlay(engine);
        // Waits until the GPU is done. Without it the loop would mostly time the handing over of
        // commands.
        glapi::glFinish();
    }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

#endif
