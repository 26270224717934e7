// The renderer draws the render data it is given: these cases build small scenes, render them
// into an off-screen context (Mesa's surfaceless EGL, so no display is needed) and read pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/overlay.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/gl/offscreen_context.h"
#include "platform/gl/renderer.h"

namespace pitlane::gl {
namespace {

constexpr int kW = 320, kH = 180;

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        context_ = OffscreenContext::create(why);
        ASSERT_TRUE(context_) << why;
        renderer_ = Renderer::create(OffscreenContext::lookup(), why);
        ASSERT_TRUE(renderer_) << why;
        engine_.input().set_screen_size(kW, kH);
    }

    Camera* add_camera(Vec3 pos = {0, 0, -5}, Color sky = {0.2f, 0.4f, 0.8f, 1}) {
        SceneObject* cam = engine_.create_object("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform().set_position(pos);
        Camera* c = cam->add<Camera>();
        c->clear_flags = CameraClearFlags::SolidColor;
        c->background_color = sky;
        return c;
    }

    MeshRenderer* add_box(Vec3 pos, Color color, std::string shader = "Unlit/Color") {
        SceneObject* box = engine_.create_object("Box");
        box->transform().set_position(pos);
        auto* r = box->add<MeshRenderer>();
        r->mesh = Mesh::primitive(PrimitiveKind::Box);
        auto mat = Material::create(std::move(shader));
        mat->set_color(color);
        r->set_shared_material(mat);
        return r;
    }

    void render() {
        renderer_->render_scene(engine_, kW, kH);
        renderer_->render_overlay(engine_);
    }

    static void expect_near(const Color& got, const Color& want, float tol = 0.03f) {
        EXPECT_NEAR(got.r, want.r, tol);
        EXPECT_NEAR(got.g, want.g, tol);
        EXPECT_NEAR(got.b, want.b, tol);
    }

    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<Renderer> renderer_;
    Engine engine_;
};

TEST_F(RenderTest, RedCubeAtTheCentreSkyAtTheCorners) {
    add_camera();
    add_box({0, 0, 0}, Color::red());
    render();
    expect_near(renderer_->pixel(kW / 2, kH / 2), Color::red());
    for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}}) {
        expect_near(renderer_->pixel(x, y), {0.2f, 0.4f, 0.8f, 1});
    }
}

TEST_F(RenderTest, LitCubeFacingTheSunIsBrighterThanInShade) {
    add_camera();
    add_box({0, 0, 0}, Color::white(), "Standard");
    SceneObject* sun = engine_.create_object("Sun");
    auto* light = sun->add<Light>();
    light->intensity = 1;
    // Shining straight along +z: the face the camera sees (-z) is lit fully.
    sun->transform().set_rotation(look_rotation({0, 0, 1}));
    render();
    const Color lit = renderer_->pixel(kW / 2, kH / 2);
    sun->transform().set_rotation(look_rotation({0, 0, -1}));
    render();
    const Color shade = renderer_->pixel(kW / 2, kH / 2);
    EXPECT_GT(lit.r, 0.8f);
    EXPECT_LT(shade.r, 0.4f);
}

TEST_F(RenderTest, CamerasDrawInDepthOrderAndLayersAreCulled) {
    Camera* back = add_camera({0, 0, -5}, {0, 1, 0, 1});
    back->depth = 0;
    Camera* front = add_camera({0, 0, -5}, {0, 0, 1, 1});
    front->depth = 1;
    front->clear_flags = CameraClearFlags::Depth;
    front->culling_mask = 1u << 3;  // sees only layer 3, where nothing is
    add_box({0, 0, 0}, Color::red());
    render();
    // The later camera keeps the picture (depth-only clear) and draws nothing of layer 0 over it.
    expect_near(renderer_->pixel(kW / 2, kH / 2), Color::red());
    expect_near(renderer_->pixel(2, 2), {0, 1, 0, 1});
    back->culling_mask = 1u << 3;
    render();
    expect_near(renderer_->pixel(kW / 2, kH / 2), {0, 1, 0, 1});
}

// What the camera cannot see costs no draw; a prop beyond the quality's distance is left out
// while the same mesh nearer, or not a prop, is drawn.
TEST_F(RenderTest, OutOfViewAndFarPropsAreLeftOut) {
    add_camera();
    add_box({0, 0, 0}, Color::red());
    add_box({0, 0, -20}, Color(0, 1, 0, 1));  // behind the camera
    add_box({60, 0, 0}, Color(0, 1, 0, 1));   // far off to the side
    MeshRenderer* far_prop = add_box({0, 0, 200}, Color(0, 0, 1, 1));
    far_prop->prop = true;
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 2);
    EXPECT_EQ(renderer_->stats().culled, 2);
    engine_.service<RenderSettings>().prop_distance_m = 100;
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 1);
    EXPECT_EQ(renderer_->stats().culled, 3);
    far_prop->transform().set_position({0, 0, 50});
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 2);
}

// A batch of scenery keeps its vertices in the world round an object at the origin: its
// distance (for props, and for the near-first order) is that of what it draws.
TEST_F(RenderTest, PropDistanceGoesByWhatIsDrawnNotTheOrigin) {
    add_camera({0, 0, 290});
    engine_.service<RenderSettings>().prop_distance_m = 100;
    MeshRenderer* batch = add_box({0, 0, 0}, Color::red());
    auto far_off = std::make_shared<Mesh>("Batch");
    far_off->set_positions({{-1, -1, 300}, {-1, 1, 300}, {1, 1, 300}, {1, -1, 300}});
    far_off->set_normals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    far_off->set_indices({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});  // both faces
    batch->mesh = far_off;
    batch->prop = true;
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 1);
    expect_near(renderer_->pixel(kW / 2, kH / 2), Color::red());
    // The camera goes to the origin: the batch is 300 m off, beyond the props' distance.
    engine_.find("Main Camera")->transform().set_position({0, 0, -5});
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 0);
    EXPECT_EQ(renderer_->stats().culled, 1);
}

// Runs a step of a test's own inside the frame, as a game component would.
class FrameStepper : public Component {
  public:
    std::function<void()> step;

  protected:
    void on_frame() override {
        if (step) std::exchange(step, nullptr)();
    }
};

// The renderer keeps its own list of what it can draw: a mesh added in the middle of a frame is
// drawn that frame, one switched off or destroyed in the middle of a frame is not, and the
// list follows a whole object going away at the end of the frame.
TEST_F(RenderTest, RenderListFollowsComponentsThatComeAndGo) {
    add_camera();
    add_box({0, 0, 0}, Color::red());
    auto* stepper = engine_.create_object("Stepper")->add<FrameStepper>();
    engine_.frame();
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 1);

    MeshRenderer* front = nullptr;
    stepper->step = [&] { front = add_box({0, 0, -2}, Color(0, 1, 0, 1)); };
    engine_.frame();
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 2);
    expect_near(renderer_->pixel(kW / 2, kH / 2), {0, 1, 0, 1});

    front->set_enabled(false);
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 1);
    expect_near(renderer_->pixel(kW / 2, kH / 2), Color::red());
    front->set_enabled(true);
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 2);

    // Destroyed mid-frame: gone at once, and gone from the list once the frame has freed it.
    stepper->step = [&] {
        front->object().destroy();
        render();
        EXPECT_EQ(renderer_->stats().draw_calls, 1);
    };
    engine_.frame();
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 1);
    expect_near(renderer_->pixel(kW / 2, kH / 2), Color::red());

    // A second object of the same kind afterwards is picked up again.
    add_box({0, 0, -2}, Color(0, 0, 1, 1));
    render();
    EXPECT_EQ(renderer_->stats().draw_calls, 2);
    expect_near(renderer_->pixel(kW / 2, kH / 2), {0, 0, 1, 1});
}

// Fragments are counted only when asked for: a box that fills the view is one screen, a second
// one hidden behind it adds nothing that is shaded once the near one is drawn first.
TEST_F(RenderTest, FragmentCountsTellOneScreenFromTwo) {
    add_camera({0, 0, -1});
    MeshRenderer* near = add_box({0, 0, 1}, Color::red());
    near->transform().set_local_scale({20, 20, 0.1f});
    render();
    EXPECT_FALSE(renderer_->stats().counted);
    renderer_->set_count_fragments(true);
    render();
    const FrameStats one = renderer_->stats();
    ASSERT_TRUE(one.counted);
    const double pixels = static_cast<double>(kW) * kH;
    EXPECT_NEAR(static_cast<double>(one.scene_samples_passed) / pixels, 1.0, 0.02);
    // Shader runs count the 2x2 blocks a triangle's edge cuts through as well.
    EXPECT_GE(one.scene_fragments, one.scene_samples_passed);
    EXPECT_LT(static_cast<double>(one.scene_fragments) / pixels, 1.2);
    MeshRenderer* behind = add_box({0, 0, 5}, Color(0, 1, 0, 1));
    behind->transform().set_local_scale({40, 40, 0.1f});
    render();
    const FrameStats two = renderer_->stats();
    // Drawn near first, the far one's fragments fail the depth test before they are shaded
    // where the driver counts shader runs; samples passed say one screen either way.
    EXPECT_NEAR(static_cast<double>(two.scene_samples_passed) / pixels, 1.0, 0.02);
    renderer_->set_count_draws(true);
    render();
    ASSERT_EQ(renderer_->stats().draw_fragments.size(), 2u);
    EXPECT_EQ(renderer_->stats().draw_fragments[0].first, "Box");
    renderer_->set_count_draws(false);
    renderer_->set_count_fragments(false);
}

TEST_F(RenderTest, RenderTextureTargetIsShownThroughAMaterial) {
    // A camera draws a red cube into a texture; a quad in front of the main camera shows it.
    auto rt = std::make_shared<RenderTexture>(64, 64);
    SceneObject* rig = engine_.create_object("Rig");
    rig->transform().set_position({100, 0, -5});
    Camera* cam = rig->add<Camera>();
    cam->target_texture = rt;
    cam->clear_flags = CameraClearFlags::SolidColor;
    cam->background_color = {1, 1, 0, 1};
    add_box({100, 0, 0}, Color::red());

    add_camera({0, 0, -2}, {0, 0, 0, 1});
    SceneObject* screen = engine_.create_object("Screen");
    screen->transform().set_local_scale({1.2f, 1.2f, 1});
    auto* r = screen->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Quad);
    auto mat = Material::create("Unlit/Texture");
    mat->set_texture("_MainTex", rt);
    r->set_shared_material(mat);
    render();
    expect_near(renderer_->pixel(kW / 2, kH / 2), Color::red());
    // The quad's edge shows the texture's yellow clear colour around the cube.
    const int edge = kW / 2 - static_cast<int>(kH * 0.2f);
    expect_near(renderer_->pixel(edge, kH / 2), {1, 1, 0, 1});
}

TEST_F(RenderTest, FogBlendsDistantObjectsTowardsTheFogColour) {
    add_camera();
    add_box({0, 0, 40}, Color::red());
    auto& rs = engine_.service<RenderSettings>();
    rs.fog = true;
    rs.fog_mode = FogMode::Linear;
    rs.fog_start_distance = 0;
    rs.fog_end_distance = 50;
    rs.fog_color = {1, 1, 1, 1};
    render();
    const Color c = renderer_->pixel(kW / 2, kH / 2);
    // 45 of 50 metres into linear fog: mostly white, a little red left.
    EXPECT_NEAR(c.r, 1.0f, 0.03f);
    EXPECT_NEAR(c.g, 0.9f, 0.05f);
}

TEST_F(RenderTest, VertexColourAlphaBlendsOverWhatIsBehind) {
    add_camera({0, 0, -5}, {0, 0, 1, 1});
    SceneObject* obj = engine_.create_object("Mark");
    auto* r = obj->add<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>("Mark");
    mesh->set_positions({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    mesh->set_colors({{1, 0, 0, 0.5f}, {1, 0, 0, 0.5f}, {1, 0, 0, 0.5f}, {1, 0, 0, 0.5f}});
    mesh->set_indices({0, 1, 2, 0, 2, 3});
    r->mesh = mesh;
    r->set_shared_material(Material::create("Unlit/Color"));
    render();
    expect_near(renderer_->pixel(kW / 2, kH / 2), {0.5f, 0, 0.5f, 1}, 0.04f);
}

TEST_F(RenderTest, ProjectedShadowDarkensReceiversUnderTheCaster) {
    // A white ground seen from above, a box over it on a layer the main camera does not draw,
    // and a shadow rig looking straight down: its camera draws the box into a texture and its
    // projector lays that texture on the ground.
    constexpr int kCasterLayer = 8, kIgnoredLayer = 9;
    Camera* main = add_camera({0, 5, 0}, {0, 0, 1, 1});
    main->transform().set_euler_angles({90, 0, 0});
    main->culling_mask = ~(1u << kCasterLayer);
    MeshRenderer* ground = add_box({0, -0.05f, 0}, Color::white());
    ground->transform().set_local_scale({20, 0.1f, 20});
    MeshRenderer* caster = add_box({0, 1, 0}, Color::red());
    caster->object().set_layer(kCasterLayer);

    SceneObject* rig = engine_.create_object("Shadow");
    rig->transform().set_position({0, 10, 0});
    rig->transform().set_euler_angles({90, 0, 0});
    auto rt = std::make_shared<RenderTexture>(64, 64, 0, TextureFormat::R8);
    Camera* cam = rig->add<Camera>();
    cam->orthographic = true;
    cam->orthographic_size = 2;
    cam->clear_flags = CameraClearFlags::SolidColor;
    cam->background_color = {0, 0, 0, 0};
    cam->culling_mask = 1u << kCasterLayer;
    cam->target_texture = rt;
    auto* proj = rig->add<Projector>();
    proj->orthographic_size = 2;
    proj->far_clip = 40;
    proj->ignore_layers = (1u << kCasterLayer) | (1u << kIgnoredLayer);
    proj->material = Material::create("Projector/Shadow");
    proj->material->set_color("_Color", Color::black());
    proj->material->set_float("_Intensity", 0.8f);
    proj->material->set_texture("_ShadowTex", rt);

    struct Case {
        const char* name;
        bool receives;
        int ground_layer;
        bool projectors_on;
        float want_centre;  // red of the ground under the box
    };
    const Case cases[] = {
        {"shadow at the set strength", true, 0, true, 0.2f},
        {"ground that takes no shadows", false, 0, true, 1},
        {"ground on an ignored layer", true, kIgnoredLayer, true, 1},
        {"projectors switched off", true, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ground->receive_shadows = c.receives;
        ground->object().set_layer(c.ground_layer);
        main->culling_mask = ~(1u << kCasterLayer) | (1u << c.ground_layer);
        engine_.service<RenderSettings>().projectors = c.projectors_on;
        render();
        const float v = c.want_centre;
        expect_near(renderer_->pixel(kW / 2, kH / 2), {v, v, v, 1});
        // Well outside the caster's outline the ground stays white.
        expect_near(renderer_->pixel(kW / 2 + 70, kH / 2), Color::white());
    }
}

TEST_F(RenderTest, ParticlesDrawAsBillboards) {
    add_camera({0, 0, -5}, {0, 0, 0, 1});
    SceneObject* fx = engine_.create_object("Smoke");
    auto* ps = fx->add<ParticleSystem>();
    ps->play_on_awake = false;
    ps->start_speed = 0;
    ps->start_size = 2;
    ps->start_color = Color::white();
    ps->shape = ParticleShape::Box;
    ps->shape_box = {0, 0, 0};
    auto mat = Material::create("Particles/Alpha Blended");
    mat->set_texture_name("_MainTex", "");
    ps->material = mat;
    ps->emit(1);
    ASSERT_EQ(ps->particle_count(), 1);
    render();
    // The soft default sprite is brightest at its middle.
    EXPECT_GT(renderer_->pixel(kW / 2, kH / 2).r, 0.5f);
    EXPECT_LT(renderer_->pixel(kW / 2 + 40, kH / 2 + 40).r, 0.05f);
}

// ---- UI ----

TEST_F(RenderTest, UiTextDrawsDarkPixelsInsideItsRectangleOnly) {
    add_camera({0, 0, -5}, {1, 1, 1, 1});
    SceneObject* canvas = engine_.create_object("Canvas");
    canvas->add<Canvas>();
    SceneObject* label = engine_.create_object("Label", &canvas->transform());
    auto* rt = label->add<RectTransform>();
    rt->set_size(900, 300);
    auto* text = label->add<Text>();
    text->text = "<size=120><b>HELLO</b></size>";
    text->color = Color::black();
    text->alignment = TextAnchor::MiddleCenter;
    render();
    int width = 0, height = 0;
    const std::vector<uint8_t> px = renderer_->read_pixels(width, height);
    // The rectangle in frame pixels: 900×300 canvas units around the centre, scaled 1/6.
    const float s = engine_.service<UiService>().scale_factor(kW, kH);
    const int x0 = static_cast<int>(kW / 2 - 450 * s), x1 = static_cast<int>(kW / 2 + 450 * s);
    const int y0 = static_cast<int>(kH / 2 - 150 * s), y1 = static_cast<int>(kH / 2 + 150 * s);
    int dark_inside = 0, dark_outside = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool dark = px[static_cast<size_t>((y * width + x) * 4)] < 100;
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            (inside ? dark_inside : dark_outside) += dark ? 1 : 0;
        }
    }
    EXPECT_GT(dark_inside, 150);
    EXPECT_EQ(dark_outside, 0);
}

// The caret of an empty, focused field with a centred placeholder stands at the placeholder's
// start, where typing begins (it stood in the middle of the word "Nickname").
TEST_F(RenderTest, AnEmptyFieldsCaretStandsWhereThePlaceholderBegins) {
    add_camera({0, 0, -5}, {0, 0, 0, 1});
    SceneObject* canvas = engine_.create_object("Canvas");
    canvas->add<Canvas>();
    SceneObject* box = engine_.create_object("Field", &canvas->transform());
    box->add<RectTransform>()->set_size(1200, 300);
    auto make_text = [&](const char* name, Color c) {
        SceneObject* o = engine_.create_object(name, &box->transform());
        o->add<RectTransform>()->set_size(1200, 300);
        Text* t = o->add<Text>();
        t->font_size = 120;
        t->color = c;
        t->alignment = TextAnchor::MiddleCenter;
        return t;
    };
    Text* typed = make_text("Text", {0, 1, 0, 1});  // the caret takes this colour
    Text* hint = make_text("Placeholder", {1, 0, 0, 1});
    hint->text = "Nickname";
    auto* field = box->add<InputField>();
    field->text_component = typed;
    field->placeholder = hint;
    engine_.frame();
    field->activate_input_field();
    engine_.frame();
    render();
    int width = 0, height = 0;
    const std::vector<uint8_t> px = renderer_->read_pixels(width, height);
    int hint_left = width, caret_x = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &px[static_cast<size_t>((y * width + x) * 4)];
            if (p[0] > 150 && p[1] < 80) hint_left = std::min(hint_left, x);
            if (p[1] > 150 && p[0] < 80) caret_x = std::max(caret_x, x);
        }
    }
    ASSERT_GE(caret_x, 0) << "no caret drawn";
    ASSERT_LT(hint_left, width) << "no placeholder drawn";
    EXPECT_LE(std::abs(caret_x - hint_left), 3) << "the caret stands inside the placeholder";
}

TEST_F(RenderTest, ImageFillAmountCutsTheQuad) {
    add_camera({0, 0, -5}, {0, 0, 0, 1});
    SceneObject* canvas = engine_.create_object("Canvas");
    canvas->add<Canvas>();
    SceneObject* bar = engine_.create_object("Bar", &canvas->transform());
    bar->add<RectTransform>()->stretch();
    auto* img = bar->add<Image>();
    img->color = {0, 1, 0, 1};
    img->image_type = ImageType::Filled;
    img->fill_method = FillMethod::Horizontal;
    img->set_fill_amount(0.5f);
    render();
    expect_near(renderer_->pixel(kW / 4, kH / 2), {0, 1, 0, 1});
    expect_near(renderer_->pixel(kW * 3 / 4, kH / 2), {0, 0, 0, 1});
    img->fill_method = FillMethod::Radial360;  // from the bottom, clockwise: the left half
    render();
    expect_near(renderer_->pixel(kW / 4, kH / 2), {0, 1, 0, 1});
    expect_near(renderer_->pixel(kW * 3 / 4, kH / 2), {0, 0, 0, 1});
}

TEST_F(RenderTest, OverlayBoxDrawsOverTheUi) {
    add_camera({0, 0, -5}, {1, 1, 1, 1});
    engine_.service<Overlay>().box(Rect(0, 0, 100, 50), "");
    render();
    // Top-left origin: the box covers the top-left corner of the frame.
    EXPECT_LT(renderer_->pixel(10, kH - 10).r, 0.6f);
    expect_near(renderer_->pixel(10, 10), {1, 1, 1, 1});
}

TEST_F(RenderTest, SavePngWritesTheFrameSize) {
    add_camera();
    render();
    const std::string path =
        (std::filesystem::temp_directory_path() / "pitlane_render_test.png").string();
    ASSERT_TRUE(renderer_->save_png(path));
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(be32(16), kW);
    EXPECT_EQ(be32(20), kH);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace pitlane::gl
