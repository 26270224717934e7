// The kit's compound widgets: the parts that a definition sets up and a screen then relies on.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "scenes/kit/loading_screen.h"
#include "scenes/kit/widgets.h"

namespace pitlane::scenes {
using namespace pitlane::scenes;

namespace {

// GoogleTest builds a new fixture for each test, so every test has its own engine and canvas, and
// a lookup by name such as "Fill" can't hit a widget left by another test. The log is reached
// through a global accessor, so its console setting outlives the fixture and TearDown has to turn
// it back on.
struct KitFixture : ::testing::Test {
    Engine engine;
    SceneObject* canvas = nullptr;
    void SetUp() override {
        Log::get().set_console(false);
        canvas = kit::canvas(engine, {.name = "Canvas"});
    }
    void TearDown() override { Log::get().set_console(true); }
};

TEST_F(KitFixture, SliderStartsAtItsValueAndItsFillFollows) {
    Slider* bar =
        kit::slider(engine, canvas, {.name = "Bar", .min_value = 0, .max_value = 200, .value = 50});
    engine.run_frames(1);
    // The fill's right anchor is the value's share of the range: 50 of 0..200 gives 0.25, and 150
    // gives 0.75. No frame runs between set_value and the second check, so the fill has to move
    // within the call itself.
    RectTransform* fill = engine.find("Fill")->get<RectTransform>();
    EXPECT_FLOAT_EQ(bar->value(), 50);
    EXPECT_FLOAT_EQ(fill->anchor_max.x, 0.25f);
    bar->set_value(150);
    EXPECT_FLOAT_EQ(fill->anchor_max.x, 0.75f);
    EXPECT_FALSE(bar->is_interactable()) << "a progress bar is not dragged";
}

// A slider the player drags has a knob at its value; a press on the knob still takes the bar.
TEST_F(KitFixture, ADraggedSliderShowsItsHandleAndAPressOnItDrags) {
    Slider* bar = kit::slider(engine, canvas,
                              {.name = "Bar",
                               .place = {.size = {400, 40}},
                               .value = 0.5f,
                               .interactable = true});  // canvas x 760..1160
    // The input script captures these two by reference, so assigning to them between run_frames
    // calls changes what the next frame sees. They must stay in scope for as long as frames run.
    Vec2 at{0, 0};
    bool held = false;
    engine.set_input_script([&](Engine& e) {
        e.input().clear_touches();
        e.input().set_mouse_position(at);
        e.input().set_mouse_button(0, held);
    });
    engine.run_frames(1);
    RectTransform* knob = engine.find("Handle")->get<RectTransform>();
    EXPECT_FLOAT_EQ(knob->anchor_min.x, 0.5f);
    const Rect r = knob->canvas_rect();
    // The bar starts at 760 and is 400 wide, so value 0.5 puts the knob's centre at 760 + 200 =
    // 960.
    EXPECT_NEAR(r.x + r.width / 2, 960, 0.5f);
    EXPECT_GT(r.height, 40) << "a little taller than the bar";

    at = {960, 540};  // on the knob
    held = true;
    engine.run_frames(1);
    // The button is still held, so this move continues the drag instead of starting a new press.
    // The new value is (1060 - 760) / 400 = 0.75.
    at = {1060, 540};
    engine.run_frames(1);
    EXPECT_NEAR(bar->value(), 0.75f, 1e-5);
    EXPECT_FLOAT_EQ(knob->anchor_min.x, 0.75f);
}

TEST_F(KitFixture, InputFieldShowsTypedTextWithinItsLimitAndHidesItsHint) {
    InputField* field = kit::input_field(
        engine, canvas, {.name = "Nickname", .placeholder = "Your name", .character_limit = 4});
    engine.run_frames(1);
    Text* shown = field->object().transform().find("Text")->object().get<Text>();
    Text* hint = field->object().transform().find("Placeholder")->object().get<Text>();
    EXPECT_TRUE(hint->enabled());
    EXPECT_EQ(hint->text, "Your name");
    // The limit counts characters, not bytes: "ş" takes two bytes in UTF-8, so a four-byte cut
    // would leave only "Ayş".
    field->set_text("Ayşegül");
    EXPECT_EQ(shown->text, "Ayşe");
    EXPECT_FALSE(hint->enabled());
    // Emptying the field must bring the hint back, not just hide it once on the first text.
    field->set_text("");
    EXPECT_TRUE(hint->enabled());
}

TEST_F(KitFixture, LoadingScreenIsBuiltHiddenWithABarOnlyWhenAsked) {
    const kit::LoadingScreen plain = kit::loading_screen(engine, canvas, {});
    EXPECT_FALSE(plain.root->active_self());
    EXPECT_EQ(plain.bar, nullptr);
    EXPECT_EQ(plain.root->transform().find("Text")->object().get<Text>()->text, "Loading...");

    const kit::LoadingScreen with_bar = kit::loading_screen(
        engine, canvas, {.name = "Loading2", .bar = kit::SliderDef{.name = "Bar"}});
    // An ASSERT ends the test here on null, before the lines below dereference the bar.
    ASSERT_NE(with_bar.bar, nullptr);
    EXPECT_EQ(with_bar.bar->object().transform().parent(), &with_bar.root->transform());
    // The screen is built inactive, so it is switched on before the frame runs.
    with_bar.root->set_active(true);
    engine.run_frames(1);
    // With no range given, value and normalized value agree at 0.5, which holds for a default
    // range of 0..1.
    with_bar.bar->set_value(0.5f);
    EXPECT_FLOAT_EQ(with_bar.bar->normalized_value(), 0.5f);
}

}  // namespace

}  // namespace pitlane::scenes
