// A game controller on the on-screen driving controls: which pad states press which control, and
// how the pad shares the controls with the touch buttons.
#include <gtest/gtest.h>

#include "platform/car_physics/gamepad_controls.h"
#include "platform/car_physics/mobile_controls.h"
#include "platform/engine/core/engine.h"

using namespace pitlane;

namespace {

Gamepad pad_with(GamepadAxis axis, float value) {
    Gamepad pad;
    pad.connected = true;
    pad.set_axis(axis, value);
    return pad;
}

TEST(GamepadPedals, TriggersAndTheLeftStickPressPastTheirThresholds) {
    struct Case {
        const char* name;
        Gamepad pad;
        GamepadPedals want;
    };
    Gamepad unplugged = pad_with(GamepadAxis::RightTrigger, 1);
    unplugged.connected = false;
    const Case cases[] = {
        {"at rest", pad_with(GamepadAxis::LeftX, 0), {}},
        {"right trigger", pad_with(GamepadAxis::RightTrigger, 0.3f), {.throttle = true}},
        {"right trigger at the threshold", pad_with(GamepadAxis::RightTrigger, 0.25f), {}},
        {"left trigger", pad_with(GamepadAxis::LeftTrigger, 0.3f), {.brake = true}},
        {"stick up", pad_with(GamepadAxis::LeftY, 0.5f), {.throttle = true}},
        {"stick down", pad_with(GamepadAxis::LeftY, -0.5f), {.brake = true}},
        {"stick a little up", pad_with(GamepadAxis::LeftY, 0.4f), {}},
        {"stick left", pad_with(GamepadAxis::LeftX, -0.5f), {.left = true}},
        {"stick right", pad_with(GamepadAxis::LeftX, 0.5f), {.right = true}},
        {"stick a little right", pad_with(GamepadAxis::LeftX, 0.3f), {}},
        {"right stick does not drive", pad_with(GamepadAxis::RightY, 1), {}},
        {"a controller that is gone", unplugged, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(gamepad_pedals(c.pad), c.want) << c.name;
}

// Driving controls in a scene, and a controller whose state the test sets frame by frame.
struct PadFixture {
    PadFixture() {
        engine.set_input_script([this](Engine& e) { e.input().set_gamepad(pad); });
        controls = engine.create_object("DrivingControls")->add<MobileControls>();
    }
    void frame(const Gamepad& state) {
        pad = state;
        engine.frame();
    }
    Engine engine;
    Gamepad pad;
    MobileControls* controls = nullptr;
};

TEST(GamepadControls, AHeldPadPressesEveryFrameAndLetsGoOnce) {
    PadFixture f;
    const Gamepad throttle = pad_with(GamepadAxis::RightTrigger, 1);
    f.frame(throttle);
    EXPECT_TRUE(f.controls->throttle_pressed);
    EXPECT_FALSE(f.controls->brake_pressed);

    // A touch lifting off the pedal does not win over the pad still held.
    f.controls->set_throttle(false);
    f.frame(throttle);
    EXPECT_TRUE(f.controls->throttle_pressed);

    // Letting go releases the pedal once; then the touch buttons have it again.
    f.frame(pad_with(GamepadAxis::RightTrigger, 0));
    EXPECT_FALSE(f.controls->throttle_pressed);
    f.controls->set_throttle(true);
    f.controls->set_left(true);
    f.frame(pad_with(GamepadAxis::RightTrigger, 0));
    f.frame(pad_with(GamepadAxis::RightTrigger, 0));
    EXPECT_TRUE(f.controls->throttle_pressed);
    EXPECT_TRUE(f.controls->left_pressed);

    // Steering with the pad leaves the touched throttle alone.
    f.frame(pad_with(GamepadAxis::LeftX, 1));
    EXPECT_TRUE(f.controls->right_pressed);
    EXPECT_TRUE(f.controls->throttle_pressed);
    f.frame(Gamepad{});  // unplugged
    EXPECT_FALSE(f.controls->right_pressed);
    EXPECT_TRUE(f.controls->throttle_pressed);
}

TEST(GamepadControls, ControlsMadeLaterPickUpAHeldPad) {
    PadFixture f;
    const Gamepad brake = pad_with(GamepadAxis::LeftTrigger, 1);
    f.frame(brake);
    MobileControls* later = f.engine.create_object("NextSceneControls")->add<MobileControls>();
    f.frame(brake);
    EXPECT_TRUE(later->brake_pressed);
    EXPECT_TRUE(f.controls->brake_pressed);
}

}  // namespace
