// The frame-time overlay, the graphic quality and the resolution picker.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/display.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/overlay.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "settings/fps_display.h"
#include "settings/graphics_quality.h"
#include "settings/sliderresolation.h"

namespace pitlane::settings {

namespace {

TEST(FPSDisplay, SteadySixtyFramesConvergeAndThePauseDoesNotChangeIt) {
    Engine e;
    FPSDisplay& fps = FPSDisplay::ensure(e);
    e.run_frames(200);
    EXPECT_EQ(FPSDisplay::label_text(fps.deltaTime), "16.7 ms (60 fps)");
    e.set_time_scale(0);
    e.run_frames(30);
    EXPECT_EQ(FPSDisplay::label_text(fps.deltaTime), "16.7 ms (60 fps)");
}

TEST(FPSDisplay, TheReadingAt1080F3TogglesAndItSurvivesSceneLoads) {
    Engine e;
    e.register_scene("A", [](Engine&) {});
    e.register_scene("B", [](Engine&) {});
    e.load_scene_now(0);
    e.input().set_screen_size(1920, 1080);
    FPSDisplay& fps = FPSDisplay::ensure(e);
    e.run_frames(2);
    EXPECT_TRUE(e.service<Overlay>().commands().empty());  // off until asked for
    e.set_input_script([](Engine& en) {
        if (en.time().frame_count == 3) en.input().press_key(Key::F3);
    });
    e.run_frames(3);
    ASSERT_TRUE(fps.shown);
    const auto& cmds = e.service<Overlay>().commands();
    ASSERT_EQ(cmds.size(), 1u);
    // White on its own dark box (it used to be dark blue straight on the picture, lost over a
    // dark road), whole on the screen in the bottom strip under the middle, its text fitting.
    EXPECT_EQ(cmds[0].kind, OverlayCommandKind::Box);
    EXPECT_EQ(cmds[0].style.text_color.r, 1.0f);
    EXPECT_EQ(cmds[0].style.text_color.b, 1.0f);
    const Rect r = cmds[0].rect;
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, 1920);
    EXPECT_NEAR(r.x + r.width * 0.5f, 960, 1);
    EXPECT_NEAR(r.y + r.height, 1080, 0.5f);
    EXPECT_LE(r.height, 1080 * 0.035f) << "it reaches up to the garage's and the race's buttons";
    EXPECT_GE(r.height, 20);
    EXPECT_LE(cmds[0].style.font_size, r.height);
    e.load_scene("B");
    e.run_frames(2);
    EXPECT_EQ(e.find_objects_of_type<FPSDisplay>().size(), 1u);
    EXPECT_EQ(&FPSDisplay::ensure(e), &fps);
}

TEST(GraphicsQuality, LowerQualityBringsFogDrawDistanceAndShadowsInAndHighRestoresThem) {
    Engine e;
    Camera* cam = e.create_object("Camera")->add<Camera>();
    cam->far_clip = 1000;
    RenderSettings& rs = e.service<RenderSettings>();
    rs.fog = false;
    GraphicsQuality& q = e.service<GraphicsQuality>();
    e.frame();
    q.set_quality(Quality::Low);
    e.frame();
    EXPECT_TRUE(rs.fog);
    EXPECT_LE(rs.fog_end_distance, 110.0f);
    EXPECT_LE(cam->far_clip, 200.0f);
    EXPECT_FALSE(rs.projectors);
    q.set_quality(Quality::Medium);
    e.frame();
    EXPECT_TRUE(rs.projectors);
    EXPECT_GT(cam->far_clip, 200.0f);
    EXPECT_LT(cam->far_clip, 1000.0f);
    q.set_quality(Quality::High);
    e.frame();
    EXPECT_FALSE(rs.fog);
    EXPECT_EQ(cam->far_clip, 1000.0f);
}

// At LOW a scene without fog of its own fades into its camera's backdrop, not into a grey that
// swallows the menus' slate buttons drawn over it; HIGH gives the scene its own colour back.
TEST(GraphicsQuality, TheFogOfAFoglessSceneTakesItsCamerasBackdrop) {
    Engine e;
    SceneObject* o = e.create_object("Camera");
    o->set_tag("MainCamera");
    Camera* cam = o->add<Camera>();
    cam->clear_flags = CameraClearFlags::SolidColor;
    cam->background_color = {0.07f, 0.08f, 0.1f, 1};
    RenderSettings& rs = e.service<RenderSettings>();
    rs.fog = false;
    const Color own = rs.fog_color;
    GraphicsQuality& q = e.service<GraphicsQuality>();
    e.frame();
    q.set_quality(Quality::Low);
    e.frame();
    EXPECT_TRUE(rs.fog);
    EXPECT_FLOAT_EQ(rs.fog_color.r, 0.07f);
    EXPECT_FLOAT_EQ(rs.fog_color.b, 0.1f);
    q.set_quality(Quality::High);
    e.frame();
    EXPECT_FALSE(rs.fog);
    EXPECT_FLOAT_EQ(rs.fog_color.r, own.r);
}

TEST(ResolutionPicker, EachSliderStepIsAnOfferedSizeAppliedWhenTheSliderIsLetGo) {
    Engine e;
    e.input().set_screen_size(1280, 720);
    SceneObject* o = e.create_object("Sliderresolation");
    Slider* slider = e.create_object("ResolutionSlider")->add<Slider>();
    Text* text = e.create_object("ResolutionText")->add<Text>();
    auto* holder = o->add_configured<Sliderresolation>([&](Sliderresolation& h) {
        h.resolutionSlider = slider;
        h.resolutionText = text;
    });
    o->add_configured<ResolutionPicker>([&](ResolutionPicker& p) { p.holder = holder; });
    e.frame();
    EXPECT_EQ(text->text, "1280x720");
    EXPECT_EQ(slider->max_value(), 2.0f);
    // Held, the window keeps its size (it used to resize under the pointer and bounce back);
    // the label follows the drag.
    slider->interactable = false;  // the drag comes from the test, the button from the mouse
    e.set_input_script([](Engine& en) { en.input().set_mouse_button(0, true); });
    e.frame();
    slider->set_value(1);
    slider->set_value(2);
    e.frame();
    EXPECT_EQ(e.input().screen_width(), 1280);
    EXPECT_EQ(text->text, "1920x1080");
    e.set_input_script([](Engine& en) { en.input().set_mouse_button(0, false); });
    e.run_frames(2);
    e.set_input_script({});
    EXPECT_EQ(e.input().screen_width(), 1920);
    EXPECT_EQ(e.input().screen_height(), 1080);
    EXPECT_EQ(text->text, "1920x1080");
    // A step set without a pointer (the keyboard, a script) applies at once.
    slider->set_value(0);
    EXPECT_EQ(e.input().screen_width(), 1280);
    slider->set_value(2);
    EXPECT_EQ(e.input().screen_width(), 1920);
    EXPECT_EQ(e.input().screen_height(), 1080);
    EXPECT_EQ(text->text, "1920x1080");
    EXPECT_FALSE(e.service<Display>().apply({123, 45}));
}

// A window of a size the display does not list (1024x768 among 16:9 sizes) used to read
// "1280x720", the listed size nearest to it: the label shows the window's own size, which is a
// step of the slider the player can come back to.
TEST(ResolutionPicker, TheLabelReadsTheWindowsOwnSizeWhereTheDisplayListsNoneSuch) {
    for (const auto& [w, h, step] :
         {std::tuple{1024, 768, 0}, std::tuple{2560, 1080, 3}, std::tuple{1600, 900, 1}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Engine e;
        e.input().set_screen_size(w, h);
        SceneObject* o = e.create_object("Sliderresolation");
        Slider* slider = e.create_object("ResolutionSlider")->add<Slider>();
        Text* text = e.create_object("ResolutionText")->add<Text>();
        auto* holder = o->add_configured<Sliderresolation>([&](Sliderresolation& hd) {
            hd.resolutionSlider = slider;
            hd.resolutionText = text;
        });
        o->add_configured<ResolutionPicker>([&](ResolutionPicker& p) { p.holder = holder; });
        e.frame();
        const std::string own = std::to_string(w) + "x" + std::to_string(h);
        EXPECT_EQ(text->text, own);
        EXPECT_EQ(slider->value(), static_cast<float>(step));
        const auto& sizes = e.service<Display>().sizes;
        for (size_t i = 1; i < sizes.size(); ++i) {
            EXPECT_LT(static_cast<long>(sizes[i - 1].width) * sizes[i - 1].height,
                      static_cast<long>(sizes[i].width) * sizes[i].height)
                << "smallest first, no repeats";
        }
        // Away and back: the window's own size is a step like the others.
        slider->set_value(step == 0 ? 1.0f : 0.0f);
        EXPECT_NE(text->text, own);
        slider->set_value(static_cast<float>(step));
        EXPECT_EQ(e.input().screen_width(), w);
        EXPECT_EQ(e.input().screen_height(), h);
        EXPECT_EQ(text->text, own);
    }
}

}  // namespace

}  // namespace pitlane::settings
