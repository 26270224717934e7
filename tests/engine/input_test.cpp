// Input as data: key edges, the smoothed key axes and the per-frame mouse axes.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"

using namespace pitlane;

namespace {

TEST(Input, KeyEdgesLastOneFrame) {
    Engine engine;
    bool pressed = true;
    // The script runs at each frame and presses Space again on the second one, which shows that
    // repeating a press on a held key makes no new edge. The same goes for the repeated release at
    // the end.
    engine.set_input_script([&](Engine& e) {
        if (pressed)
            e.input().press_key(Key::Space);
        else
            e.input().release_key(Key::Space);
    });
    engine.frame();
    EXPECT_TRUE(engine.input().key(Key::Space));
    EXPECT_TRUE(engine.input().key_down(Key::Space));
    engine.frame();
    EXPECT_TRUE(engine.input().key(Key::Space));
    EXPECT_FALSE(engine.input().key_down(Key::Space));
    pressed = false;
    engine.frame();
    EXPECT_FALSE(engine.input().key(Key::Space));
    EXPECT_TRUE(engine.input().key_up(Key::Space));
    engine.frame();
    EXPECT_FALSE(engine.input().key_up(Key::Space));
}

TEST(Input, KeyAxesRiseFallAndSnapThroughZero) {
    Engine engine;
    Key held = Key::Right;
    engine.set_input_script([&](Engine& e) {
        // Releasing the four keys first means a change of `held` never leaves two opposite keys
        // down.
        for (Key k : {Key::Right, Key::Left, Key::D, Key::A}) e.input().release_key(k);
        if (held != Key::None) e.input().press_key(held);
    });
    engine.run_frames(10);  // 1/6 s at 3 units a second
    EXPECT_NEAR(engine.input().axis("Horizontal"), 0.5f, 1e-4);
    EXPECT_EQ(engine.input().axis_raw("Horizontal"), 1.0f);
    engine.run_frames(30);
    EXPECT_EQ(engine.input().axis("Horizontal"), 1.0f);  // clamped
    held = Key::A;                                       // the other way snaps through zero
    // One frame moves the axis by 3/60 = 0.05. Starting from zero that gives -0.05; without the
    // snap it would have gone from 1 to 0.95.
    engine.frame();
    EXPECT_NEAR(engine.input().axis("Horizontal"), -0.05f, 1e-4);
    held = Key::None;
    // The fall must land exactly on zero and stay there, without swinging past it.
    engine.run_frames(60);
    EXPECT_EQ(engine.input().axis("Horizontal"), 0.0f);
    EXPECT_EQ(engine.input().axis("Vertical"), 0.0f);
    // An unknown name reads as zero and is no fault.
    EXPECT_EQ(engine.input().axis("No such axis"), 0.0f);
}

TEST(Input, MouseAxesAndTextLastOneFrameAndDevicesOverrideKeys) {
    Engine engine;
    int frame = 0;
    // Input is fed on the first frame alone, so the second shows what lapses. Moves within one
    // frame add up, 4 + 1 = 5, while Up is never released and stays held.
    engine.set_input_script([&](Engine& e) {
        if (frame++ == 0) {
            e.input().add_axis("Mouse X", 4);
            e.input().add_axis("Mouse X", 1);
            e.input().add_text("ab");
            e.input().press_key(Key::Up);
            e.input().set_axis("Vertical", -0.25f);  // a controller stick wins over the keys
        }
    });
    engine.frame();
    EXPECT_EQ(engine.input().axis("Mouse X"), 5.0f);
    EXPECT_EQ(engine.input().input_string(), "ab");
    EXPECT_EQ(engine.input().axis("Vertical"), -0.25f);
    engine.frame();
    EXPECT_EQ(engine.input().axis("Mouse X"), 0.0f);
    EXPECT_EQ(engine.input().input_string(), "");
    EXPECT_GT(engine.input().axis("Vertical"), 0.0f);  // back to the held key
}

TEST(Input, AGamepadFillsTheKeyAxesUnlessItRestsOrAScriptSetThem) {
    struct Case {
        const char* what;
        float lx, ly, rt, lt;
        bool connected;
        float script_h;  // set by the script this frame when not 0
        float want_h, want_v;
    };
    // The keyboard holds Right and Down throughout: a resting stick leaves them their axes.
    const float key_h = 3.0f / 60, key_v = -3.0f / 60;
    // The triggers combine as right minus left: 1 - 0.25 = 0.75, which replaces the stick's -1.
    // Each axis is settled by itself: with the left trigger full and the stick's x at zero,
    // Horizontal still follows the key, and a script that sets Horizontal leaves Vertical to the
    // stick.
    for (const Case& c : {
             Case{"stick", -0.5f, 0.75f, 0, 0, true, 0, -0.5f, 0.75f},
             Case{"triggers outrank the stick's y", 0.2f, -1, 1, 0.25f, true, 0, 0.2f, 0.75f},
             Case{"a full left trigger", 0, 0.5f, 0, 1, true, 0, key_h, -1},
             Case{"at rest", 0, 0, 0, 0, true, 0, key_h, key_v},
             Case{"unplugged", -1, 1, 1, 0, false, 0, key_h, key_v},
             Case{"a script's axis wins", -1, 1, 0, 0, true, 0.3f, 0.3f, 1},
         }) {
        // A fresh engine per case starts the key axes at zero, so a single frame gives exactly the
        // 0.05 expected of the keys.
        Engine engine;
        Gamepad pad;
        pad.connected = c.connected;
        pad.set_axis(GamepadAxis::LeftX, c.lx);
        pad.set_axis(GamepadAxis::LeftY, c.ly);
        pad.set_axis(GamepadAxis::RightTrigger, c.rt);
        pad.set_axis(GamepadAxis::LeftTrigger, c.lt);
        engine.input().set_gamepad(pad);  // stands until set again
        engine.set_input_script([&](Engine& e) {
            e.input().press_key(Key::Right);
            e.input().press_key(Key::Down);
            if (c.script_h != 0) e.input().set_axis("Horizontal", c.script_h);
        });
        engine.frame(1.0 / 60);
        EXPECT_NEAR(engine.input().axis("Horizontal"), c.want_h, 1e-5f) << c.what;
        EXPECT_NEAR(engine.input().axis("Vertical"), c.want_v, 1e-5f) << c.what;
    }
}

}  // namespace
