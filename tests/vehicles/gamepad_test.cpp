// A game controller on the open map, fed as the engine's gamepad state (what the SDL backend
// writes): the arcade car's driving, the flying car's controls, the walker's camera-relative
// stick, and the buttons that switch cameras, hand over the controls and leave.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "arcade_fixture.h"
#include "platform/engine/animation/animation.h"
#include "vehicles/camera_switch.h"
#include "vehicles/escape_key.h"
#include "vehicles/player_switch.h"
#include "vehicles/third_person_character.h"
#include "vehicles/third_person_user_control.h"

namespace pitlane::vehicles {
using pitlane::testing::ArcadeWorld;

namespace {

// Feeds gamepad states into the engine's input and checks how the arcade car, the aircraft, the
// walker and the switching components react after some frames. pad_with starts from a new
// connected pad and applies the given changes, so a control that is not named is at rest and
// setting a pad replaces the one before it. A state stays in force over the frames that follow,
// which is how the tests hold a button or stick. The car tests run in an ArcadeWorld, the walker
// and button tests in a bare engine with add_walker.
Gamepad pad_with(const std::function<void(Gamepad&)>& set) {
    Gamepad pad;
    pad.connected = true;
    set(pad);
    return pad;
}

// A walker floating where it stands, with the player's controls on it.
ThirdPersonUserControl* add_walker(Engine& engine) {
    SceneObject* walker = engine.create_object("Walker");
    // Nothing in these scenes holds the walker up, so with gravity on it would fall during the
    // test.
    walker->add_configured<Rigidbody>([](Rigidbody& r) { r.use_gravity = false; });
    walker->add<CapsuleCollider>();
    walker->add<Animator>();
    walker->add<ThirdPersonCharacter>();
    return walker->add<ThirdPersonUserControl>();
}

// Checks the controls one at a time in a new world each, from pad state through to steering angle,
// motor torque, parking and wheel grip. Triggers and A act like the forward and back keys: full
// torque one way or the other.
TEST(Gamepad, TheArcadeCarSteersDrivesAndHandbrakesFromTheController) {
    struct Case {
        const char* what;
        std::function<void(Gamepad&)> set;
        float steer_deg;
        float torque;
        bool handbrake;
    };
    const float drive = 20000;  // the motor torque a forward or back key asks
    for (const Case& c : {
             Case{"right trigger", [](Gamepad& p) { p.set_axis(GamepadAxis::RightTrigger, 1); }, 0,
                  drive, false},
             Case{"A", [](Gamepad& p) { p.set_button(GamepadButton::A, true); }, 0, drive, false},
             Case{"left trigger", [](Gamepad& p) { p.set_axis(GamepadAxis::LeftTrigger, 1); }, 0,
                  -drive, false},
             Case{"stick right",
                  [](Gamepad& p) {
                      p.set_axis(GamepadAxis::RightTrigger, 1);
                      // The stick steers like a key once it is pushed far enough: 0.8 gives the
                      // full 20 degrees, the same as the d-pad, while the 0.2 of the light touch
                      // case gives none.
                      p.set_axis(GamepadAxis::LeftX, 0.8f);
                  },
                  20, drive, false},
             Case{"d-pad left",
                  [](Gamepad& p) {
                      p.set_axis(GamepadAxis::RightTrigger, 1);
                      p.set_button(GamepadButton::DPadLeft, true);
                  },
                  -20, drive, false},
             Case{"a light touch of the stick",
                  [](Gamepad& p) { p.set_axis(GamepadAxis::LeftX, 0.2f); }, 0, 0, false},
             Case{"left shoulder",
                  [](Gamepad& p) { p.set_button(GamepadButton::LeftShoulder, true); }, 0, 0, true},
             // B is the back button everywhere (the backend presses Escape for it): it must
             // not also drive.
             Case{"B", [](Gamepad& p) { p.set_button(GamepadButton::B, true); }, 0, 0, false},
         }) {
        ArcadeWorld w;
        CarMotor* m = w.car();
        m->hasDriver = true;
        w.engine.input().set_gamepad(pad_with(c.set));
        // Half a second is time enough for the steering to arrive at its end value, which the next
        // lines compare exactly.
        w.seconds(0.5);
        EXPECT_EQ(m->steerAngle, c.steer_deg) << c.what;
        EXPECT_EQ(m->currentTorque, c.torque) << c.what;
        // Without torque the car is expected to be parked, which covers the light touch, the left
        // shoulder and B as well.
        EXPECT_EQ(m->parked, c.torque == 0) << c.what;
        for (const Wheel& wheel : m->wheels) {
            // The handbrake is looked for on the wheels that do not steer: their sideways
            // stiffness is replaced while it is held and must be 1 in the other cases.
            if (wheel.steer) continue;
            EXPECT_EQ(wheel.collider->sideways_friction.stiffness,
                      c.handbrake ? CarMotor::kHandbrakeStiffness : 1.0f)
                << c.what;
        }
        if (c.torque > 0) {
            // Projects the position onto the car's present heading, which also suits the cases
            // that steer and so leave the z axis. It takes the position as the distance covered
            // and counts on a start near the origin.
            EXPECT_GT(glm::dot(m->transform().position(), m->transform().forward()), 0.5f)
                << c.what << ": the car moves forward";
        }
    }
}

// Sets up a car already in flight and checks that stick and trigger values reach the aircraft with
// their size and sign unchanged, then that the left trigger brakes.
TEST(Gamepad, TheFlyingCarTakesRollAndPitchFromTheRightStickYawAndThrottleFromTheLeft) {
    ArcadeWorld w(/*with_ground=*/false);
    CarMotor* m = w.car({0, 100, 0}, /*with_aircraft=*/true);
    // One frame goes by with the motor still enabled, so start-up is over before the flight state
    // is written by hand; set earlier, those values could be overwritten by it.
    w.engine.frame();
    w.engine.physics().set_gravity({0, 0, 0});
    Aircraft* air = m->object().get<Aircraft>();
    m->parked = false;
    m->hasDriver = true;
    m->set_enabled(false);  // the motor switched off leaves these as they are set
    m->wheelsUp = true;
    m->velocity = 80;
    // Gives the body real forward speed along its +z, so the aircraft is moving when the controls
    // are read.
    m->body->set_velocity({0, 0, 40});
    w.engine.input().set_gamepad(pad_with([](Gamepad& p) {
        p.set_axis(GamepadAxis::RightX, 0.5f);
        p.set_axis(GamepadAxis::RightY, -0.25f);
        p.set_axis(GamepadAxis::LeftX, 0.75f);
        p.set_axis(GamepadAxis::RightTrigger, 0.6f);
    }));
    w.engine.run_frames(1, 0.02);
    // Each once: the stick reaches the axes through the engine and is not added again.
    EXPECT_FLOAT_EQ(air->RollInput, 0.5f);
    EXPECT_FLOAT_EQ(air->PitchInput, -0.25f);
    EXPECT_FLOAT_EQ(air->YawInput, 0.75f);
    EXPECT_FLOAT_EQ(air->ThrottleInput, 0.6f);
    EXPECT_FALSE(air->AirBrakes);
    // The throttle itself is separate from its input and has to have risen after a single step of
    // 0.02 seconds.
    EXPECT_GT(air->Throttle, 0);

    // This pad replaces the first one completely: the sticks and the right trigger are back at
    // rest, so -1 comes from the left trigger alone.
    w.engine.input().set_gamepad(
        pad_with([](Gamepad& p) { p.set_axis(GamepadAxis::LeftTrigger, 1); }));
    w.engine.run_frames(1, 0.02);
    EXPECT_TRUE(air->AirBrakes) << "the left trigger is the down arrow";
    EXPECT_FLOAT_EQ(air->ThrottleInput, -1);
}

// The stick is turned by the camera's yaw. At 90 degrees forward becomes +x and right becomes -z;
// at 180 right becomes -x, and a stick pushed half way gives a move of length 0.5.
TEST(Gamepad, TheWalkersStickMovesRelativeToTheCameraAtFullLengthOnly) {
    struct Case {
        float camera_yaw;
        float lx, ly;
        Vec3 want;
    };
    for (const Case& c : {Case{0, 0, 1, {0, 0, 1}}, Case{90, 0, 1, {1, 0, 0}},
                          Case{90, 1, 0, {0, 0, -1}}, Case{180, 0.5f, 0, {-0.5f, 0, 0}}}) {
        Engine engine;
        SceneObject* cam = engine.create_object("Main Camera");
        // The control finds its camera by this tag, so the camera is created and tagged before the
        // walker and the first frame.
        cam->set_tag("MainCamera");
        cam->transform().set_euler_angles({0, c.camera_yaw, 0});
        cam->add<Camera>();
        auto* control = add_walker(engine);
        engine.input().set_gamepad(pad_with([&](Gamepad& p) {
            p.set_axis(GamepadAxis::LeftX, c.lx);
            p.set_axis(GamepadAxis::LeftY, c.ly);
        }));
        engine.run_frames(1, 0.02);
        EXPECT_NEAR(glm::distance(control->moveVec3, c.want), 0, 1e-4f)
            << "camera yaw " << c.camera_yaw << " stick " << c.lx << ", " << c.ly;
    }
}

// A button held over several frames must act once, on the frame it goes down, and act again after
// it has been let go.
TEST(Gamepad, ButtonsSwitchCamerasHandOverTheControlsAndLeaveOncePerPress) {
    Engine engine;
    auto* cameras =
        engine.create_object("Cameras")->add_configured<CameraSwitch>([&](CameraSwitch& s) {
            for (const char* n : {"Follow", "Chase", "Orbit"}) {
                s.cameras.push_back(engine.create_object(n));
            }
        });
    auto* control = add_walker(engine);
    auto* hand_over = engine.create_object("Players")->add_configured<PlayerSwitch>(
        [&](PlayerSwitch& s) { s.walker = control; });
    int escapes = 0;
    engine.create_object("Exit")->add_configured<EscapeKey>(
        [&](EscapeKey& k) { k.on_escape = [&] { ++escapes; }; });
    // Start-up runs with no button down, so the first press below is seen as a change from
    // released to pressed.
    engine.frame();

    // Holds one button for the given number of frames, then runs a frame with an idle pad. Without
    // that frame two holds of the same button in a row would look like one long press and the
    // second would not count.
    const auto hold = [&](GamepadButton b, int frames) {
        engine.input().set_gamepad(pad_with([&](Gamepad& p) { p.set_button(b, true); }));
        engine.run_frames(frames);
        engine.input().set_gamepad(pad_with([](Gamepad&) {}));
        engine.frame();
    };
    // Five frames with Y down move the camera index one place, from 0 to 1; the short press after
    // it moves on to 2, the last of the three.
    hold(GamepadButton::Y, 5);
    EXPECT_EQ(cameras->current, 1);
    hold(GamepadButton::Y, 1);
    EXPECT_EQ(cameras->current, 2);
    // The right shoulder toggles: the first press gives the walker the controls, the second takes
    // them back.
    hold(GamepadButton::RightShoulder, 5);
    EXPECT_TRUE(hand_over->walking());
    hold(GamepadButton::RightShoulder, 1);
    EXPECT_FALSE(hand_over->walking());
    hold(GamepadButton::Start, 5);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(cameras->current, 2) << "no other button moved the cameras";
}

}  // namespace

}  // namespace pitlane::vehicles
