// SmoothOrbitCam's zoom in the input mode the game starts in (AUTOMATIC, the touch controls):
// the window's mouse wheel zooms as a pinch does, whichever frames the physics steps fall in.
#include <gtest/gtest.h>

#include "garage/smooth_orbit_cam.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/render.h"

namespace pitlane::garage {

namespace {

struct OrbitRig {
    explicit OrbitRig(SmoothOrbitCam::InputType mode) {
        SceneObject* target = engine.create_object("Target");
        SceneObject* rig = engine.create_object("Rig");
        engine.create_object("Camera", &rig->transform())->add<Camera>();
        cam = rig->add_configured<SmoothOrbitCam>([&](SmoothOrbitCam& c) {
            c.target = target;
            c.InputSelection = mode;
            c.EnableGroundHovering = false;
            c.enableAutomaticOrbiting = false;
        });
        engine.run_frames(2);
        cam->selectCustomizeFocus();  // no pull back to the showroom framing
        cam->distance = 5;
        engine.set_input_script([this](Engine& e) {
            if (wheel_frames > 0) {
                e.input().add_axis("Mouse ScrollWheel", wheel);
                --wheel_frames;
            }
        });
    }
    Engine engine;
    SmoothOrbitCam* cam = nullptr;
    float wheel = 0;
    int wheel_frames = 0;
};

TEST(SmoothOrbitCam, TheWheelZoomsInEveryInputModeAndCountsEachFrameOnce) {
    struct Case {
        SmoothOrbitCam::InputType mode;
        float wheel;
        int frames;
        float distance;
    };
    // From 5, each tenth of a notch forwards comes 0.5 nearer, within 3 to 15.
    for (const Case& c : {Case{SmoothOrbitCam::InputType::AUTOMATIC, -0.1f, 6, 8},
                          Case{SmoothOrbitCam::InputType::TOUCH, 0.1f, 3, 3.5f},
                          Case{SmoothOrbitCam::InputType::MOUSE, 0.1f, 3, 3.5f},
                          Case{SmoothOrbitCam::InputType::AUTOMATIC, -0.1f, 60, 15},
                          Case{SmoothOrbitCam::InputType::TOUCH, 0.1f, 60, 3}}) {
        SCOPED_TRACE(c.frames);
        OrbitRig r(c.mode);
        ASSERT_FLOAT_EQ(r.cam->distance, 5);
        r.wheel = c.wheel;
        r.wheel_frames = c.frames;
        r.engine.run_frames(c.frames + 3);
        EXPECT_NEAR(r.cam->distance, c.distance, 1e-4);
    }
}

TEST(SmoothOrbitCam, APinchStillZoomsInTouchMode) {
    OrbitRig r(SmoothOrbitCam::InputType::AUTOMATIC);
    r.engine.set_input_script([](Engine& e) {
        // Two fingers moving apart: spreading drives the goal to the near limit.
        e.input().set_touches(
            {Touch{.finger_id = 0, .position = {100, 300}, .delta_position = {-5, 0}},
             Touch{.finger_id = 1, .position = {500, 300}, .delta_position = {5, 0}}});
    });
    r.engine.run_frames(30);
    EXPECT_LT(r.cam->distance, 5);
}

}  // namespace

}  // namespace pitlane::garage
