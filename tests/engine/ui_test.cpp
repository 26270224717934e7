// UI widgets: layout, pointer presses, sliders, typing, fades, rich text and the overlay.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/overlay.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_event.h"
#include "platform/engine/ui/ui_rotation.h"
#include "platform/engine/ui/ui_service.h"

using namespace pitlane;

namespace {

// Runs the UI widgets on a headless Engine whose scene starts with one root Canvas, 1920×1080
// units on the default screen. A test hangs elements under that canvas, then either reads computed
// state at once (rectangles, meshes, the draw list, parsed text) or pushes pointer and key input
// through whole engine frames. Input for a frame is parked in next_input, and the script installed
// in SetUp hands it to the engine during that frame. Tests that need a clean clock or screen for
// each table row build their own Engine and leave the fixture's idle. Expected rectangles are in
// canvas units with y running upwards, except in the overlay test, where y runs down.
class Ui : public ::testing::Test {
  protected:
    // Declared ahead of the engine, so it is constructed before it and destroyed after it; log
    // lines written while the engine starts or shuts down still fall inside the capture.
    pitlane::ScopedLogCapture log_capture_;
    void SetUp() override {
        // The exchange empties next_input before calling what it held, so a queued input is
        // applied in one frame and a later frame() without an argument adds nothing new. Capturing
        // this is sound because the engine holding the script is a member of the same fixture.
        engine.set_input_script([this](Engine& e) {
            if (next_input) std::exchange(next_input, nullptr)(e.input());
        });
        canvas_obj = engine.create_object("Canvas");
        canvas = canvas_obj->add<Canvas>();
        canvas_obj->add<RectTransform>();
    }

    // Runs one frame with this input.
    void frame(std::function<void(Input&)> input = nullptr) {
        // Has to be stored before engine.frame(), since the script reads it from within that call.
        next_input = std::move(input);
        engine.frame();
    }

    // An element under `parent` with fixed anchors at the centre.
    SceneObject* element(std::string name, Vec2 pos, Vec2 size, SceneObject* parent = nullptr) {
        // Without a parent the element goes directly under the fixture's canvas. Elements made
        // later become later siblings, which matters to the tests about covering and draw order.
        SceneObject* o =
            engine.create_object(std::move(name), &(parent ? parent : canvas_obj)->transform());
        // Anchors and pivot keep their defaults, which put the element's centre at the parent's
        // centre plus pos. With pos {0, 0} and size {200, 100} the rectangle is 860..1060 ×
        // 490..590.
        auto* rt = o->add<RectTransform>();
        rt->anchored_position = pos;
        rt->size_delta = size;
        return o;
    }

    // Mouse-as-touch input of the frame, in screen pixels.
    static std::function<void(Input&)> touch(Vec2 p, TouchPhase phase) {
        return [p, phase](Input& in) { in.set_touches({Touch{0, p, {0, 0}, 0, phase, 1}}); };
    }
    static std::function<void(Input&)> mouse(Vec2 p, bool held) {
        return [p, held](Input& in) {
            // Drops touches left from an earlier frame, so that the mouse is the one pointer in
            // play.
            in.clear_touches();
            in.set_mouse_position(p);
            in.set_mouse_button(0, held);
        };
    }

    Engine engine;
    SceneObject* canvas_obj = nullptr;
    Canvas* canvas = nullptr;
    std::function<void(Input&)> next_input;
};

// Reads canvas_rect() straight after changing anchors, scale or parents, with no frame in between,
// so the rectangles must be worked out from the current chain of parents and not from a layout
// pass.
TEST_F(Ui, LayoutFollowsAnchorsPivotAndParentChain) {
    // A panel stretched over the right half, then a child pinned to its top-left corner.
    SceneObject* panel = element("Panel", {0, 0}, {0, 0});
    auto* prt = panel->get<RectTransform>();
    prt->anchor_min = {0.5f, 0};
    prt->anchor_max = {1, 1};
    SceneObject* child = element("Child", {10, -20}, {100, 50}, panel);
    auto* crt = child->get<RectTransform>();
    crt->anchor_min = crt->anchor_max = {0, 1};
    crt->pivot = {0, 1};

    // The anchors span x from 0.5 to 1 of 1920 and the full height, and a zero size_delta adds
    // nothing to that span: 960 wide, starting at 960.
    EXPECT_EQ(prt->canvas_rect(), Rect(960, 0, 960, 1080));
    // The anchor is the panel's top-left corner (960, 1080) and the pivot is the child's own
    // top-left corner, so that corner lands on (970, 1060). A Rect starts at its lower edge, hence
    // y = 1060 - 50 = 1010.
    EXPECT_EQ(crt->canvas_rect(), Rect(970, 1010, 100, 50));
    // Scaling the panel about its pivot (its centre) scales the child's place and size with it.
    prt->scale = {0.5f, 0.5f};
    // The centre (1440, 540) stays put while the size halves to 480 × 540, so the lower-left
    // corner is (1440 - 240, 540 - 270).
    EXPECT_EQ(prt->canvas_rect(), Rect(1200, 270, 480, 540));
    // The panel's top-left corner is now (1200, 810). The child's offset of (10, -20) shrinks to
    // (5, -10) and its height to 25, giving y = 800 - 25 = 775.
    EXPECT_EQ(crt->canvas_rect(), Rect(1205, 775, 50, 25));
    // A plain grouping object in between does not cut the chain.
    prt->scale = {1, 1};
    SceneObject* group = engine.create_object("Group", &panel->transform());
    child->transform().set_parent(&group->transform());
    EXPECT_EQ(crt->canvas_rect(), Rect(970, 1010, 100, 50));
}

// The shorter screen side is held at 1080 units. For 800×600 the scale is 600 / 1080, so the width
// becomes 800 × 1080 / 600 = 1440. On the portrait screen the width is the shorter side, so there
// the width stays 1080 and the height grows to 1920.
TEST_F(Ui, ScaledWithTheShorterSideTheCanvasKeepsItsHeightAndGainsOrLosesWidth) {
    UiService& ui = engine.service<UiService>();
    ui.scale_with_shorter_side = true;
    struct Case {
        int w, h;
        Vec2 canvas;
    };
    for (const Case& c : {Case{800, 600, {1440, 1080}}, Case{1920, 1080, {1920, 1080}},
                          Case{2560, 1080, {2560, 1080}}, Case{1080, 1920, {1080, 1920}}}) {
        engine.input().set_screen_size(c.w, c.h);
        EXPECT_NEAR(ui.canvas_size().x, c.canvas.x, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR(ui.canvas_size().y, c.canvas.y, 1e-2) << c.w << "x" << c.h;
    }
}

// Covers the default mode, with scale_with_shorter_side left alone. Screens of the reference shape
// change the scale and leave the canvas at 1920×1080: 1280 / 1920 gives 2/3, and 3840 / 1920 gives
// 2.
TEST_F(Ui, ReferenceCanvasScalesWithTheScreen) {
    UiService& ui = engine.service<UiService>();
    struct Case {
        int w, h;
        float scale;
        Vec2 canvas;
    };
    for (const Case& c :
         {Case{1920, 1080, 1, {1920, 1080}}, Case{1280, 720, 2.0f / 3, {1920, 1080}},
          Case{3840, 2160, 2, {1920, 1080}}}) {
        engine.input().set_screen_size(c.w, c.h);
        EXPECT_FLOAT_EQ(ui.scale_factor(), c.scale) << c.w;
        EXPECT_NEAR(ui.canvas_size().x, c.canvas.x, 1e-3) << c.w;
        EXPECT_NEAR(ui.canvas_size().y, c.canvas.y, 1e-3) << c.w;
    }
    // Another aspect ratio keeps the layout unstretched: both axes share one scale.
    engine.input().set_screen_size(1000, 1000);
    // Fitting a 1000-pixel square by width alone would give 1920 units a side, by height alone
    // 1080. The result must lie strictly between, so both sides have a say; the exact blend is
    // left open here.
    const Vec2 s = ui.canvas_size();
    EXPECT_FLOAT_EQ(s.x, s.y);
    EXPECT_GT(s.x, 1080);
    EXPECT_LT(s.x, 1920);
}

TEST_F(Ui, PointerPressClicksOnlyInsideOnAnInteractableActiveButton) {
    struct Case {
        const char* name;
        Vec2 down, up;  // canvas units (the screen is 1920×1080 unless `small`)
        bool use_touch = false;
        bool interactable = true;
        bool active = true;
        bool covered = false;  // a later sibling image over it
        bool small = false;    // a 1280×720 screen
        // Has no default and comes last, and the rows are filled in by position, so a row must
        // spell out the flags before it. A field added in the middle shifts the values of the rows
        // below.
        int clicks;
    };
    const Case cases[] = {
        {"mouse inside", {960, 540}, {970, 550}, false, true, true, false, false, 1},
        {"touch inside", {900, 500}, {1050, 580}, true, true, true, false, false, 1},
        {"down inside, up outside", {960, 540}, {1200, 540}, false, true, true, false, false, 0},
        {"down outside, up inside", {700, 540}, {960, 540}, true, true, true, false, false, 0},
        {"not interactable", {960, 540}, {960, 540}, false, false, true, false, false, 0},
        {"inactive", {960, 540}, {960, 540}, true, true, false, false, false, 0},
        {"covered by an image", {960, 540}, {960, 540}, false, true, true, true, false, 0},
        {"smaller screen", {960, 540}, {960, 540}, true, true, true, false, true, 1},
    };
    for (const Case& c : cases) {
        Engine e;  // a fresh engine per case; the fixture's stays idle
        std::function<void(Input&)> next;
        // Same one-shot hand-over as in the fixture, but bound to this case's own engine and its
        // local next.
        e.set_input_script([&](Engine& en) {
            if (next) std::exchange(next, nullptr)(en.input());
        });
        if (c.small) e.input().set_screen_size(1280, 720);
        SceneObject* root = e.create_object("Canvas");
        root->add<Canvas>();
        root->add<RectTransform>();
        SceneObject* b = e.create_object("Button", &root->transform());
        auto* rt = b->add<RectTransform>();
        rt->size_delta = {200, 100};  // canvas rect 860..1060 × 490..590
        b->add<Image>();
        auto* button = b->add<Button>();
        button->interactable = c.interactable;
        int clicks = 0;
        button->on_click.add_listener([&] { ++clicks; });
        // Created after the button under the same parent, so it lies on top, and its 400 × 400
        // area hides the whole button. The image takes the press although it has no click handler.
        if (c.covered) {
            SceneObject* cover = e.create_object("Cover", &root->transform());
            cover->add<RectTransform>()->size_delta = {400, 400};
            cover->add<Image>();
        }
        b->set_active(c.active);
        // Turns canvas units into screen pixels. On the small screen the scale is 1280 / 1920, so
        // the canvas point (960, 540) is pressed at pixel (640, 360).
        const float k = c.small ? 2.0f / 3 : 1.0f;
        auto run = [&](std::function<void(Input&)> f) {
            next = std::move(f);
            e.frame();
        };
        // Press, move and release go into separate frames, so the button sees the pointer go down
        // before it sees it come up at the other place. The touch path needs one more frame to
        // take the ended touch out of the input.
        if (c.use_touch) {
            run(touch(c.down * k, TouchPhase::Began));
            run(touch(c.up * k, TouchPhase::Moved));
            run(touch(c.up * k, TouchPhase::Ended));
            run([](Input& in) { in.clear_touches(); });
        } else {
            run(mouse(c.down * k, true));
            run(mouse(c.up * k, true));
            run(mouse(c.up * k, false));
        }
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

// Calls press() directly with no frame run and no Image on the button, so neither pointer input
// nor hit testing is involved.
TEST_F(Ui, HeadlessPressAndListenerList) {
    SceneObject* b = element("Button", {0, 0}, {100, 100});
    auto* button = b->add<Button>();
    std::vector<std::string> calls;
    const ListenerId first = button->on_click.add_listener([&] { calls.push_back("first"); });
    // A listener that removes itself still runs this time, and not again.
    ListenerId self_removing = 0;
    // The id is known once add_listener returns, after the lambda was made, so the lambda must
    // capture self_removing by reference; a copy would hold 0 and remove nothing.
    self_removing = button->on_click.add_listener([&] {
        calls.push_back("once");
        button->on_click.remove_listener(self_removing);
    });
    EXPECT_TRUE(button->press());
    EXPECT_TRUE(button->press());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once", "first"}));

    EXPECT_TRUE(button->on_click.remove_listener(first));
    // The return value tells whether the id was still registered, so a second removal of the same
    // id reports false.
    EXPECT_FALSE(button->on_click.remove_listener(first));
    button->on_click.add_listener([&] { calls.push_back("late"); });
    // A refused press, whether through interactable or through an inactive object, returns false
    // and calls no listener; "late" is therefore recorded once, by the press after both are
    // restored.
    button->interactable = false;
    EXPECT_FALSE(button->press());
    button->interactable = true;
    b->set_active(false);
    EXPECT_FALSE(button->press());
    b->set_active(true);
    EXPECT_TRUE(button->press());
    button->on_click.remove_all_listeners();
    // True means the press was accepted, not that somebody was listening. The call count stays at
    // four: first, once, first, late.
    EXPECT_TRUE(button->press());
    EXPECT_EQ(calls.back(), "late");
    EXPECT_EQ(calls.size(), 4u);
}

// The listener's record is compared as a whole list, so a missing, repeated or extra notification
// fails the test just as a wrong value would.
TEST_F(Ui, SliderClampsRoundsAndNotifiesOncePerRealChange) {
    auto* slider = element("Slider", {0, 0}, {400, 40})->add<Slider>();
    std::vector<float> seen;
    slider->on_value_changed.add_listener([&](float v) { seen.push_back(v); });
    // The value is 0 and still fits the wider range, so this must not notify; the first entry in
    // seen is 0.5.
    slider->set_max_value(2);

    struct Step {
        float set;
        float expect;
    };
    // Clamping comes before the comparison with the old value: 5 becomes 2 and notifies, then 9
    // also becomes 2 and stays silent.
    for (const Step& s :
         {Step{0.5f, 0.5f}, Step{0.5f, 0.5f}, Step{5, 2}, Step{9, 2}, Step{-3, 0}}) {
        slider->set_value(s.set);
        EXPECT_FLOAT_EQ(slider->value(), s.expect);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 2, 0}));

    // Leaves no entry in seen, so the 2 that follows there comes from the rounding below.
    slider->set_value_without_notify(1.5f);
    EXPECT_FLOAT_EQ(slider->value(), 1.5f);
    slider->set_whole_numbers(true);  // 1.5 rounds to 2, and that is a change
    EXPECT_FLOAT_EQ(slider->value(), 2);
    slider->set_value(1.2f);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    // Narrowing the range pulls the value in, and says so.
    slider->set_value(2);
    slider->set_max_value(1);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    // After 0.5, 2, 0 come 2 from rounding 1.5, 1 from rounding 1.2, 2 from set_value, and 1 from
    // the narrowed range.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 2, 0, 2, 1, 2, 1}));
    EXPECT_FLOAT_EQ(slider->normalized_value(), 1);
}

// A press on the slider sets the value from the pointer's x at once, and the slider then keeps the
// pointer until release, wherever it goes.
TEST_F(Ui, SliderFollowsAPointerDrag) {
    SceneObject* o = element("Slider", {0, 0}, {400, 40});  // canvas x 760..1160
    // Gives the pointer a raycast target over the slider's rectangle; the Fill child has no
    // graphic of its own.
    o->add<Image>();
    auto* slider = o->add<Slider>();
    SceneObject* fill = element("Fill", {0, 0}, {0, 0}, o);
    slider->fill_rect = fill->get<RectTransform>();
    int changes = 0;
    slider->on_value_changed.add_listener([&](float) { ++changes; });

    // (860 - 760) / 400 = 0.25; the next position gives (1060 - 760) / 400 = 0.75.
    frame(mouse({860, 540}, true));  // a quarter of the way
    EXPECT_NEAR(slider->value(), 0.25f, 1e-5);
    EXPECT_TRUE(engine.service<UiService>().is_pressed(slider));
    frame(mouse({1060, 540}, true));
    EXPECT_NEAR(slider->value(), 0.75f, 1e-5);
    frame(mouse({1500, 900}, true));  // dragging past the end and off the slider still drags
    EXPECT_FLOAT_EQ(slider->value(), 1);
    frame(mouse({1500, 900}, false));
    EXPECT_FALSE(engine.service<UiService>().is_pressed(slider));
    frame(mouse({1500, 900}, true));  // a new press elsewhere does not move it
    EXPECT_FLOAT_EQ(slider->value(), 1);
    // One for each of 0.25, 0.75 and 1; the release and the later press add none.
    EXPECT_EQ(changes, 3);
    // The fill is drawn by moving its right anchor to the normalized value, so a full slider has
    // anchor 1.
    EXPECT_FLOAT_EQ(fill->get<RectTransform>()->anchor_max.x, 1);
}

// Text is UTF-8, while the limit and erasing count characters, so the strings mix one-byte and
// two-byte letters to tell the two apart.
TEST_F(Ui, InputFieldTakesTypedTextAndBackspaceWithinItsLimit) {
    SceneObject* o = element("Nickname", {0, 0}, {400, 60});
    o->add<Image>();
    auto* field = o->add<InputField>();
    auto* shown = element("Text", {0, 0}, {400, 60}, o)->add<Text>();
    field->text_component = shown;
    field->character_limit = 5;
    std::vector<std::string> changes, ends;
    field->on_value_changed.add_listener([&](const std::string& s) { changes.push_back(s); });
    field->on_end_edit.add_listener([&](const std::string& s) { ends.push_back(s); });

    frame([](Input& in) { in.add_text("ignored"); });  // not focused yet
    EXPECT_EQ(field->text(), "");
    frame(touch({960, 540}, TouchPhase::Began));  // a tap focuses it
    EXPECT_TRUE(field->is_focused());
    frame([](Input& in) {
        in.clear_touches();
        in.add_text("Ay\xc5\x9f");  // "Ayş": three characters, four bytes
    });
    // Three of the five places are taken, so "eg" is kept and the rest, "ül", is dropped without
    // rejecting the whole input.
    frame([](Input& in) { in.add_text("eg\xc3\xbcl"); });  // only two more fit
    // The literal is split because a hex escape swallows the hex digits after it: written in one
    // piece, \x9f followed by e would be read as a single, too large escape.
    EXPECT_EQ(field->text(),
              "Ay\xc5\x9f"
              "eg");
    frame([](Input& in) { in.press_key(Key::Backspace); });
    // Releasing and pressing within one frame must count as a fresh press. "Ayşeg" lost its g in
    // the frame before and loses its e here.
    frame([](Input& in) {
        in.release_key(Key::Backspace);
        in.press_key(Key::Backspace);  // pressed again: each press erases one
    });
    EXPECT_EQ(field->text(), "Ay\xc5\x9f");
    frame([](Input& in) {
        in.release_key(Key::Backspace);
        in.add_text("\b!");  // a backspace in the typed text erases the 'ş' as a whole
    });
    EXPECT_EQ(field->text(), "Ay!");
    EXPECT_EQ(shown->text, "Ay!");
    EXPECT_EQ(field->caret_position(), 3);
    // Return ends the edit: it drops the focus and fires on_end_edit once, after which the "zz"
    // typed next is ignored.
    frame([](Input& in) { in.press_key(Key::Return); });
    EXPECT_FALSE(field->is_focused());
    frame([](Input& in) {
        in.release_key(Key::Return);
        in.add_text("zz");
    });
    EXPECT_EQ(field->text(), "Ay!");
    // Text typed in one frame arrives as a single change ("Ayş", not three steps), but a backspace
    // inside typed text is a change of its own: "\b!" reports "Ay" and then "Ay!".
    EXPECT_EQ(changes, (std::vector<std::string>{"Ay\xc5\x9f",
                                                 "Ay\xc5\x9f"
                                                 "eg",
                                                 "Ay\xc5\x9f"
                                                 "e",
                                                 "Ay\xc5\x9f", "Ay", "Ay!"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Ay!"}));
}

TEST_F(Ui, InputFieldLosesFocusWhenThePointerGoesDownElsewhere) {
    SceneObject* o = element("Field", {0, 0}, {400, 60});
    o->add<Image>();
    auto* field = o->add<InputField>();
    int ends = 0;
    field->on_end_edit.add_listener([&](const std::string&) { ++ends; });
    // Focuses the field from code, so the press below is the first pointer event. The field covers
    // 760..1160 × 510..570, far from (100, 100), and losing focus this way also fires on_end_edit.
    field->activate_input_field();
    frame(mouse({100, 100}, true));
    EXPECT_FALSE(field->is_focused());
    EXPECT_EQ(ends, 1);
}

// Thirty frames make half a second, as a frame is 1/60 s. At half speed the one-second fade has
// covered 0.25 s by then and 0.5 s after sixty frames, while at time scale 0 it moves only if it
// ignores the scale.
TEST_F(Ui, CrossFadeAlphaRunsOnGameOrRealTime) {
    struct Case {
        const char* name;
        float time_scale;
        bool ignore_time_scale;
        float alpha_after_half;  // after 0.5 s of real time, fading 0 -> 1 over 1 s
        float alpha_after_full;
    };
    const Case cases[] = {
        {"game time", 1, false, 0.5f, 1},
        {"paused game time", 0, false, 0, 0},
        {"paused, real time", 0, true, 0.5f, 1},
        {"half speed", 0.5f, false, 0.25f, 0.5f},
    };
    for (const Case& c : cases) {
        Engine e;
        auto* text = e.create_object("Label")->add<Text>();
        e.set_time_scale(c.time_scale);
        text->set_alpha(0);
        text->cross_fade_alpha(1, 1, c.ignore_time_scale);
        e.run_frames(30);
        EXPECT_NEAR(text->alpha(), c.alpha_after_half, 1e-3) << c.name;
        e.run_frames(30);
        EXPECT_NEAR(text->alpha(), c.alpha_after_full, 1e-3) << c.name;
    }
}

TEST_F(Ui, FadesCombineWithColourAndCanBeInterrupted) {
    auto* text = element("Label", {0, 0}, {100, 20})->add<Text>();
    text->color = {0, 0, 0, 0.5f};
    text->cross_fade_alpha(0, 1, true);
    engine.run_frames(30);
    // The colour's own alpha and the fade multiply: 0.5 × 0.5 = 0.25. Fading leaves the colour
    // field itself alone.
    EXPECT_NEAR(text->effective_color().a, 0.25f, 1e-3);
    // A new fade starts from where the old one got to.
    text->cross_fade_alpha(1, 0.5f, true);
    // Fifteen frames are 0.25 s, half of the new fade, which runs from 0.5 to 1: 0.5 + 0.5 × 0.5 =
    // 0.75.
    engine.run_frames(15);
    EXPECT_NEAR(text->alpha(), 0.75f, 1e-3);
    // Setting the alpha outright ends the fade.
    text->set_alpha(0.1f);
    // The interrupted fade had 0.25 s to go; running 0.5 s would show it if it were still alive.
    engine.run_frames(30);
    EXPECT_FLOAT_EQ(text->alpha(), 0.1f);
    // A zero duration lands at once.
    text->cross_fade_alpha(0.7f, 0, false);
    // Read without a frame in between, so the new alpha must be set inside the call.
    EXPECT_FLOAT_EQ(text->alpha(), 0.7f);
}

TEST_F(Ui, PointerOverUiSeesRaycastTargetsOnly) {
    element("Backdrop", {0, 0}, {400, 400})->add<Image>();
    auto* label = element("Label", {600, 0}, {200, 100})->add<Text>();  // texts do not block
    label->text = "hello";
    auto* hidden = element("Hidden", {-600, 0}, {200, 100});
    hidden->add<Image>();
    hidden->set_active(false);
    auto* clear = element("Clear", {0, 400}, {200, 100})->add<Image>();
    clear->raycast_target = false;

    struct Case {
        Vec2 p;
        bool over;
    };
    // The backdrop covers 760..1160 × 340..740, so the second point is just inside its corner and
    // the third just outside its right edge. The last three lie on the label, the inactive image
    // and the image with raycast_target off, in that order.
    for (const Case& c :
         {Case{{960, 540}, true}, Case{{1159, 739}, true}, Case{{1170, 540}, false},
          Case{{1560, 540}, false}, Case{{360, 540}, false}, Case{{960, 940}, false}}) {
        EXPECT_EQ(ui_pointer_over(engine, c.p), c.over) << c.p.x << "," << c.p.y;
    }
}

// Canvases are drawn from low to high sort_order, with the fixture's canvas between -1 and 5 here.
// Within a canvas a parent comes before its children, and a whole branch before the next sibling,
// hence a, a_child, b. Later entries cover earlier ones.
TEST_F(Ui, DrawListFollowsSortOrderAndHierarchy) {
    auto* a = element("A", {0, 0}, {10, 10})->add<Image>();
    auto* a_child = element("A1", {0, 0}, {10, 10}, &a->object())->add<Text>();
    auto* b = element("B", {0, 0}, {10, 10})->add<Image>();
    SceneObject* top_obj = engine.create_object("Top");
    top_obj->add<Canvas>()->sort_order = 5;
    top_obj->add<RectTransform>();
    auto* top_img = engine.create_object("TopImage", &top_obj->transform())->add<Image>();
    SceneObject* under_obj = engine.create_object("Under");
    under_obj->add<Canvas>()->sort_order = -1;
    auto* under_img = engine.create_object("UnderImage", &under_obj->transform())->add<Image>();
    a_child->text = "x";
    std::vector<Graphic*> order;
    for (const auto& item : engine.service<UiService>().draw_list()) order.push_back(item.graphic);
    EXPECT_EQ(order, (std::vector<Graphic*>{under_img, a, a_child, b, top_img}));
    // An element without a RectTransform fills its parent.
    EXPECT_EQ(top_img->canvas_rect(), Rect(0, 0, 1920, 1080));
}

// A run is a stretch of text sharing one style; closing a tag returns to the style around it, so
// the newline after the big word is back at size 20. Nested tags add up, as with the bold text at
// size 30.
TEST_F(Ui, RichTextRuns) {
    const Color w = Color::white();
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"plain", {{"plain", 20, false, false, w}}},
        {"<size=40>BIG</size>\n<b>bold</b> end",
         {{"BIG", 40, false, false, w},
          {"\n", 20, false, false, w},
          {"bold", 20, true, false, w},
          {" end", 20, false, false, w}}},
        {"<b><size=30>x</size></b>", {{"x", 30, true, false, w}}},
        {"<color=#ff0000>r</color>", {{"r", 20, false, false, {1, 0, 0, 1}}}},
        // Malformed tags and stray closers stay as text.
        {"a<size=big>b</b>", {{"a<size=big>b</b>", 20, false, false, w}}},
        {"1 < 2 <b", {{"1 < 2 <b", 20, false, false, w}}},
    };
    for (const Case& c : cases) {
        // The arguments after the text are the base style that untagged text gets.
        EXPECT_EQ(parse_rich_text(c.text, 20, false, false, w), c.runs) << c.text;
    }
    EXPECT_EQ(strip_rich_text("<size=40>COMBO</size> <b>x3</b>"), "COMBO x3");
}

TEST_F(Ui, FilledImageCutsItsQuadAndModifiersSeeTheVertices) {
    // A gradient-like modifier: colours by height.
    struct Shade : UiMeshModifier {
        void modify_mesh(Graphic&, std::vector<UiVertex>& v) override {
            // Splits at the centre height 540, so the bar's lower corners turn black and its upper
            // ones white.
            for (UiVertex& x : v) x.color = x.position.y > 540 ? Color::white() : Color::black();
        }
    };
    SceneObject* o = element("Bar", {0, 0}, {200, 100});  // 860..1060 × 490..590
    auto* img = o->add<Image>();
    img->image_type = ImageType::Filled;
    img->set_fill_amount(1.5f);
    EXPECT_FLOAT_EQ(img->fill_amount(), 1);
    img->set_fill_amount(0.25f);
    auto v = img->mesh();
    // An assertion that stops the test, because the vertices are indexed below. Their order is
    // lower left, upper left, upper right, lower right.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].position.x, 860);
    // A quarter of the 200-unit width is 50, so the right edge moves from 1060 to 910. The texture
    // coordinate is cut by the same share, which crops the picture instead of squeezing it.
    EXPECT_FLOAT_EQ(v[2].position.x, 910);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.25f);
    o->add<Shade>();
    // The mesh has to be asked for again: v is a copy taken before the modifier was added.
    v = img->mesh();
    EXPECT_EQ(v[0].color, Color::black());
    EXPECT_EQ(v[1].color, Color::white());
}

// A quarter turn clockwise about the rectangle's centre: the top edge ends on the right, and the
// texture goes round with the corners.
TEST_F(Ui, RotationTurnsTheQuadClockwiseAboutItsCentre) {
    SceneObject* o = element("Arrow", {0, 0}, {200, 100});  // 860..1060 × 490..590
    auto* img = o->add<Image>();
    o->add<UiRotation>()->degrees = 90;
    const auto v = img->mesh();
    ASSERT_EQ(v.size(), 4u);
    // Lower left, upper left, upper right, lower right before the turn.
    const Vec2 turned[4] = {{910, 640}, {1010, 640}, {1010, 440}, {910, 440}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[static_cast<size_t>(i)].position.x, turned[i].x, 1e-3f);
        EXPECT_NEAR(v[static_cast<size_t>(i)].position.y, turned[i].y, 1e-3f);
    }
    EXPECT_EQ(v[1].uv, Vec2(0, 1));  // the top left of the picture, now at the top right
}

TEST_F(Ui, OverlayRecordsCommandsAndDragsAVerticalSlider) {
    // Draws a label and a slider every overlay pass, like a debug panel.
    struct Panel : Component {
        float value = 0.5f;
        void on_overlay() override {
            Overlay& o = engine().service<Overlay>();
            o.label({0, 0, 300, 20}, "hello", {TextAnchor::UpperLeft, 90, {0, 0, 0.5f, 1}, false});
            OverlayLayout layout(o, {10, 100, 100, 1000});
            layout.box("Day: 1");
            // The slider keeps no value of its own: it is given the current one, returns the
            // possibly dragged one, and the panel must store that for the next pass.
            value = layout.vertical_slider(value, 0, 1, 200);
        }
    };
    auto* panel = engine.create_object("Panel")->add<Panel>();
    frame();
    const auto& cmds = engine.service<Overlay>().commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, OverlayCommandKind::Label);
    EXPECT_EQ(cmds[0].text, "hello");
    EXPECT_EQ(cmds[0].style.font_size, 90);
    EXPECT_EQ(cmds[1].kind, OverlayCommandKind::Box);
    EXPECT_EQ(cmds[1].rect, Rect(10, 100, 100, 22));
    EXPECT_EQ(cmds[2].kind, OverlayCommandKind::VerticalSlider);
    const Rect track = cmds[2].rect;  // y 126..326 from the top
    // The box starts at 100 and is 22 high; the layout then leaves a gap of 4, so the track starts
    // at 126.
    EXPECT_EQ(track, Rect(10, 126, 16, 200));
    EXPECT_FLOAT_EQ(cmds[2].thumb, 0.5f);

    // Overlay y runs down; Input's runs up from the bottom of the 1080-pixel screen.
    auto at = [](float top_y) { return Vec2{15, 1080 - top_y}; };
    // (176 - 126) / 200 = 0.25, so the minimum is at the top and the value grows downwards.
    frame(mouse(at(176), true));  // a quarter down the track
    EXPECT_NEAR(panel->value, 0.25f, 1e-4);
    frame(mouse(at(800), true));  // dragged below the track
    EXPECT_FLOAT_EQ(panel->value, 1);
    frame(mouse(at(800), false));
    frame(mouse({900, 10}, true));  // a press outside the track, dragged onto it, does nothing
    // Here a live drag would set 0.25. The press began elsewhere, so the slider does not own the
    // pointer and the value stays 1.
    frame(mouse(at(176), true));
    EXPECT_FLOAT_EQ(panel->value, 1);
    EXPECT_EQ(engine.service<Overlay>().commands().size(), 3u);  // one frame's worth
}

}  // namespace
