// The frame-time overlay, the graphic quality and the resolution picker.
#include <gtest/gtest.h>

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

TEST(FPSDisplay, LabelSizeAt1080F3TogglesAndItSurvivesSceneLoads) {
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
    EXPECT_EQ(cmds[0].rect.height, 21);
    EXPECT_EQ(cmds[0].rect.width, 1920);
    EXPECT_EQ(cmds[0].style.font_size, 90);
    EXPECT_EQ(cmds[0].style.text_color.b, 0.5f);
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

TEST(ResolutionPicker, EachSliderStepIsAnOfferedSizeAppliedAtOnce) {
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
    slider->set_value(2);
    EXPECT_EQ(e.input().screen_width(), 1920);
    EXPECT_EQ(e.input().screen_height(), 1080);
    EXPECT_EQ(text->text, "1920x1080");
    EXPECT_FALSE(e.service<Display>().apply({123, 45}));
}

}  // namespace

}  // namespace pitlane::settings
