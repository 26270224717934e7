// SDL events to Input, fed as synthetic events straight into the mapper (no window needed), and
// a game controller as SDL's virtual controller, read into the engine's gamepad.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/engine/core/engine.h"
#include "platform/sdl/sdl_input.h"

namespace pitlane::sdl {
namespace {

// Drives the SDL input mapper through whole engine frames and checks what a game would then read.
// Each test hands a list of events to frame(), which stores them in Feed and runs the engine; the
// engine polls Feed, which passes the events to the mapper in order and closes the frame. The
// Input that comes back belongs to the engine and stays live, so a test must check one frame
// before asking for the next. The controller tests add a step: device state set on SDL's virtual
// joystick has to be collected as events first.
constexpr int kW = 1280, kH = 720;

// Takes window points with y counted down from the top, as SDL does. A which of 0 differs from
// SDL_TOUCH_MOUSEID, the id SDL puts on mouse events it makes up from touches.
SDL_Event mouse_button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
    return e;
}

// Position and movement are independent fields, so the caller keeps them consistent: from (100,
// 200) to (130, 190) is a movement of (30, -10).
SDL_Event mouse_motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.which = 0;
    return e;
}

// Only the keycode is filled in; the scancode, modifiers and repeat count stay zero.
SDL_Event key(bool down, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, not points as for the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// One engine frame whose input comes from the events given.
class MapperTest : public ::testing::Test {
  protected:
    struct Feed : Backend {
        // Borrowed from the fixture. It must be set before the first frame, because poll_input
        // uses it unchecked.
        SdlInputMapper* mapper = nullptr;
        std::vector<SDL_Event> events;
        void poll_input(Engine& engine) override {
            for (const SDL_Event& e : events) mapper->handle(e, engine.input());
            // Each event is delivered once; without this a later frame would replay it.
            events.clear();
            // Runs after the events so the frame's phases and movement cover all of them. The
            // fixed step makes a touch's delta_time 1/60 s whatever the real clock says.
            mapper->end_frame(engine, 1.0 / 60.0);
        }
    };

    void SetUp() override {
        // Window size and pixel size are equal here, so one point is one pixel unless a test sets
        // another geometry.
        mapper_.set_geometry({kW, kH, kW, kH});
        feed_.mapper = &mapper_;
        engine_.set_backend(&feed_);
    }
    // Members are destroyed in reverse order, feed_ before engine_, so the engine must drop its
    // pointer to the backend first.
    void TearDown() override { engine_.set_backend(nullptr); }

    // With no argument this is a frame in which nothing happens, which is how tests see a phase
    // settle or a touch disappear.
    const Input& frame(std::vector<SDL_Event> events = {}) {
        feed_.events = std::move(events);
        engine_.frame();
        return engine_.input();
    }

    Engine engine_;
    SdlInputMapper mapper_;
    Feed feed_;
};

TEST_F(MapperTest, LeftButtonIsOneTouchWithItsPhasesAndMovement) {
    const Input& a = frame({mouse_button(true, 100, 200)});
    ASSERT_EQ(a.touch_count(), 1);
    EXPECT_EQ(a.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(a.touch(0).finger_id, kMouseFinger);
    // Pixels from the bottom left.
    EXPECT_EQ(a.touch(0).position, Vec2(100, kH - 200));
    EXPECT_EQ(a.touch(0).delta_position, Vec2(0, 0));
    EXPECT_TRUE(a.mouse_button_down(0));

    const Input& b = frame({mouse_motion(130, 190, 30, -10)});
    ASSERT_EQ(b.touch_count(), 1);
    EXPECT_EQ(b.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(b.touch(0).delta_position, Vec2(30, 10));  // up the screen is +y
    EXPECT_NEAR(b.touch(0).delta_time, 1.0f / 60, 1e-4f);

    const Input& c = frame();
    ASSERT_EQ(c.touch_count(), 1);
    EXPECT_EQ(c.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(c.touch(0).delta_position, Vec2(0, 0));

    // Movement and release share a frame: the ended touch still carries the last step of 10 pixels
    // and its final place, 720 - 190 = 530 from the bottom.
    const Input& d = frame({mouse_motion(140, 190, 10, 0), mouse_button(false, 140, 190)});
    ASSERT_EQ(d.touch_count(), 1);
    EXPECT_EQ(d.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(d.touch(0).position, Vec2(140, kH - 190));
    EXPECT_EQ(d.touch(0).delta_position, Vec2(10, 0));
    EXPECT_TRUE(d.mouse_button_up(0));

    EXPECT_EQ(frame().touch_count(), 0);
}

TEST_F(MapperTest, ClickWithinOneFrameStillBeginsThenEnds) {
    const Input& a = frame({mouse_button(true, 10, 10), mouse_button(false, 10, 10)});
    ASSERT_EQ(a.touch_count(), 1);
    EXPECT_EQ(a.touch(0).phase, TouchPhase::Began);
    // No event arrives in this frame. The release was held back from the previous one, so a reader
    // that looks once per frame sees both phases.
    const Input& b = frame();
    ASSERT_EQ(b.touch_count(), 1);
    EXPECT_EQ(b.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(frame().touch_count(), 0);
}

TEST_F(MapperTest, HighDensityWindowScalesPointsToPixels) {
    // Two pixels per point: (320, 90) becomes (640, 180) from the top, which is 540 from the
    // bottom.
    mapper_.set_geometry({640, 360, 1280, 720});
    const Input& in = frame({mouse_button(true, 320, 90)});
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).position, Vec2(640, 720 - 180));
    EXPECT_EQ(in.screen_width(), 1280);
}

TEST_F(MapperTest, FingersAreTouchesNumberedFromOne) {
    const Input& a =
        frame({finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 99, 0.75f, 0.5f)});
    ASSERT_EQ(a.touch_count(), 2);
    EXPECT_EQ(a.touch(0).finger_id, 1);
    EXPECT_EQ(a.touch(1).finger_id, 2);
    EXPECT_EQ(a.touch(0).position, Vec2(kW * 0.25f, kH * 0.5f));
    // The lifted finger stays in the list for this one frame, and its number is free from the
    // next.
    const Input& b = frame({finger(SDL_FINGERUP, 77, 0.25f, 0.5f)});
    ASSERT_EQ(b.touch_count(), 2);
    EXPECT_EQ(b.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(b.touch(1).phase, TouchPhase::Stationary);
    // A new finger takes the freed number.
    const Input& c = frame({finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f)});
    ASSERT_EQ(c.touch_count(), 2);
    // The new finger is second in the list yet has number 1, so a touch's index says nothing about
    // its finger_id.
    EXPECT_EQ(c.touch(1).finger_id, 1);
}

TEST_F(MapperTest, KeysMotionWheelAndText) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // More than one byte in UTF-8, so the text must pass through as a string and not as single
    // characters.
    std::strcpy(text.text.text, "ğ");
    const Input& in = frame(
        {key(true, SDLK_ESCAPE), key(true, SDLK_RIGHT), mouse_motion(5, 5, 12, -4), wheel, text});
    EXPECT_TRUE(in.key_down(Key::Escape));  // the phone's back button
    EXPECT_TRUE(in.key(Key::Right));
    EXPECT_GT(in.axis("Horizontal"), 0.0f);  // the engine smooths the key axes
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 12 * kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), 4 * kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 2 * kWheelAxisPerNotch);
    EXPECT_EQ(in.input_string(), "ğ");
    const Input& next = frame({key(false, SDLK_ESCAPE)});
    EXPECT_TRUE(next.key_up(Key::Escape));
    // Mouse axes hold one frame's movement and fall back to zero when no motion arrives.
    EXPECT_FLOAT_EQ(next.axis("Mouse X"), 0.0f);
}

TEST(KeyMapTest, SdlKeysMapToGameKeys) {
    // Several SDL keys may share one game key, as both Enter keys do, and a key without a
    // counterpart gives Key::None.
    const std::pair<SDL_Keycode, Key> cases[] = {
        {SDLK_a, Key::A},
        {SDLK_w, Key::W},
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Num0},
        {SDLK_9, Key::Num9},
        {SDLK_F1, Key::F1},
        {SDLK_F12, Key::F12},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::Return},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_AC_BACK, Key::Escape},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_LEFT, Key::Left},
        {SDLK_DOWN, Key::Down},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_RCTRL, Key::RightControl},
        {SDLK_CAPSLOCK, Key::None},
    };
    for (const auto& [sym, want] : cases) {
        EXPECT_EQ(key_from_sdl(sym), want) << SDL_GetKeyName(sym);
    }
}

TEST_F(MapperTest, FocusLossLetsGoOfEverything) {
    frame({key(true, SDLK_UP), mouse_button(true, 50, 50)});
    // Called between frames with no release events, so the next frame is where the key reads as up
    // and the touch shows once as Canceled.
    mapper_.release_all(engine_.input());
    const Input& in = frame();
    EXPECT_FALSE(in.key(Key::Up));
    EXPECT_FALSE(in.mouse_button(0));
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(frame().touch_count(), 0);
}

TEST_F(MapperTest, QuitEventAsksToQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    frame({quit});
    EXPECT_TRUE(mapper_.quit_requested());
}

TEST(ControllerAxisTest, DeadZoneAroundRestAndFullRangeAtTheEnds) {
    // The expected values fit a dead zone of 0.2 of the range: 6000 is about 0.18 and gives 0,
    // while 16384 is 0.5 and gives (0.5 - 0.2) / (1 - 0.2) = 0.375.
    const std::pair<Sint16, float> cases[] = {
        {0, 0.0f},       {6000, 0.0f},      {-6000, 0.0f},  // inside the dead zone
        {32767, 1.0f},   {-32768, -1.0f},                   // the ends, the low one clamped
        {16384, 0.375f}, {-16384, -0.375f},                 // rescaled from the zone's edge
    };
    for (const auto& [raw, want] : cases) {
        EXPECT_NEAR(controller_axis_value(raw), want, 1e-3f) << raw;
    }
}

// SDL's virtual controller, plugged in for the test: its events go through the mapper as a real
// controller's would.
class ControllerTest : public MapperTest {
  protected:
    void SetUp() override {
        // Comes first because the frame() call further down needs the mapper and backend in place.
        MapperTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                            SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device_, 0) << SDL_GetError();
        // A device index can shift as devices come and go; the instance id stays with this one
        // while it is plugged in.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_);
        frame(controller_events());  // the mapper opens it on the added event
        // SDL finds only joysticks that are already open, so this works only after the mapper has
        // handled the added event. The pointer is borrowed and not closed here.
        joystick_ = SDL_JoystickFromInstanceID(id);
        ASSERT_NE(joystick_, nullptr);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp fails an assertion, so device_ may still be -1;
        // it is also -1 when the test has already unplugged the device.
        if (device_ >= 0) {
            SDL_JoystickDetachVirtual(device_);
            frame(controller_events());  // the removed event: the mapper lets go of it
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        MapperTest::TearDown();
    }
    // The controller's events SDL has queued, with the virtual device's state brought in.
    static std::vector<SDL_Event> controller_events() {
        std::vector<SDL_Event> out;
        SDL_Event e;
        // Polling also updates the joysticks, which turns values set on the virtual device into
        // events. Everything outside the controller range is taken off the queue and dropped.
        while (SDL_PollEvent(&e)) {
            if (e.type >= SDL_CONTROLLERAXISMOTION && e.type <= SDL_CONTROLLERDEVICEREMAPPED) {
                out.push_back(e);
            }
        }
        return out;
    }
    void set_axis(SDL_GameControllerAxis a, Sint16 v) {
        // The controller enum serves directly as the joystick's axis index. The value reaches the
        // mapper only once controller_events() is fed to a frame.
        SDL_JoystickSetVirtualAxis(joystick_, a, v);
    }
    void set_button(SDL_GameControllerButton b, bool held) {
        SDL_JoystickSetVirtualButton(joystick_, b, held ? 1 : 0);
    }

    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(ControllerTest, SticksTriggersAndButtonsBecomeTheEnginesGamepad) {
    EXPECT_TRUE(frame().gamepad().connected);
    // A trigger's raw axis rests at -32768 and is fully pulled at 32767, unlike a stick, which
    // rests at 0.
    set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    set_axis(SDL_CONTROLLER_AXIS_LEFTX, -16384);
    set_axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // SDL's down
    set_axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    set_button(SDL_CONTROLLER_BUTTON_A, true);
    const Input& in = frame(controller_events());
    const Gamepad& pad = in.gamepad();
    EXPECT_NEAR(pad.axis(GamepadAxis::RightTrigger), 1.0f, 1e-3f);
    EXPECT_NEAR(pad.axis(GamepadAxis::LeftTrigger), 0.0f, 1e-3f);
    EXPECT_NEAR(pad.axis(GamepadAxis::LeftX), -0.375f, 1e-3f);
    EXPECT_NEAR(pad.axis(GamepadAxis::LeftY), -1.0f, 1e-3f);  // the engine's up is +y
    EXPECT_NEAR(pad.axis(GamepadAxis::RightY), 1.0f, 1e-3f);
    EXPECT_TRUE(pad.button(GamepadButton::A));
    EXPECT_FALSE(pad.button(GamepadButton::B));
    // The buttons press keys; the triggers outrank the stick on "Vertical".
    EXPECT_TRUE(in.key_down(Key::Return));
    EXPECT_NEAR(in.axis("Horizontal"), -0.375f, 1e-3f);
    EXPECT_NEAR(in.axis("Vertical"), 1.0f, 1e-3f);

    // With the triggers let go the stick drives "Vertical".
    set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    set_button(SDL_CONTROLLER_BUTTON_A, false);
    const Input& next = frame(controller_events());
    // The left stick was never moved back from 32767, so its -1 shows again without a new event
    // for it.
    EXPECT_NEAR(next.axis("Vertical"), -1.0f, 1e-3f);
    EXPECT_TRUE(next.key_up(Key::Return));
    EXPECT_FALSE(next.gamepad().button(GamepadButton::A));
}

TEST_F(ControllerTest, AStickAtRestLeavesTheAxesToTheKeyboard) {
    // The pad is connected but centred; its zeros must not overwrite what the keys give.
    const Input& in = frame({key(true, SDLK_LEFT), key(true, SDLK_UP)});
    EXPECT_LT(in.axis("Horizontal"), 0.0f);
    EXPECT_GT(in.axis("Vertical"), 0.0f);
}

TEST_F(ControllerTest, AnUnpluggedControllerReadsAsAtRest) {
    set_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    // Feeds the pull to the mapper, so the trigger is held when the device goes and the later zero
    // is a real change.
    EXPECT_TRUE(frame(controller_events()).gamepad().connected);
    SDL_JoystickDetachVirtual(device_);
    // Tells TearDown that there is nothing left to detach.
    device_ = -1;
    const Gamepad& pad = frame(controller_events()).gamepad();
    EXPECT_FALSE(pad.connected);
    EXPECT_EQ(pad.axis(GamepadAxis::LeftTrigger), 0.0f);
}

}  // namespace
}  // namespace pitlane::sdl
