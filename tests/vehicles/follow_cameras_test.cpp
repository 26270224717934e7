// The follow cameras and decorations: the chase camera's field of view and distance with
// speed and its swing behind the direction of travel, the touch orbit camera's pinch, the
// smoothed camera target, the player tracker, the flat shadow and the paint switch.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "vehicles/cam_target.h"
#include "vehicles/camera_controller.h"
#include "vehicles/car_camera2.h"
#include "vehicles/car_colors.h"
#include "vehicles/car_model_control.h"
#include "vehicles/fake_car_shadow.h"
#include "vehicles/physics_character_controller.h"
#include "vehicles/player_tracker.h"

namespace pitlane::vehicles {

namespace {

// Runs the cameras, the player tracker, the car's shadow and its paint in a real engine and checks
// what they leave on transforms, cameras and materials. The tests up to the shadow share Rig, a
// weightless car that stays put unless a test moves it; they hang the component under test on a
// camera, a helper object or the car, run frames and read the result. Settings go in through the
// add_configured callback or directly before a frame. The paint test builds an engine of its own
// with two cars. Rig declares the log capture ahead of the engine, so the capture is destroyed
// last and outlives the engine's shutdown.
struct Rig {
    ScopedLogCapture log;
    Engine engine;
    Rigidbody* body = nullptr;
    SceneObject* car = nullptr;
    Rig() {
        engine.physics().set_gravity({0, 0, 0});
        car = engine.create_object("Car");
        car->add<BoxCollider>();
        // Drawn at its step poses, so that what the cameras saw is where the car stands.
        body = car->add_configured<Rigidbody>([](Rigidbody& r) {
            r.use_gravity = false;
            r.interpolate = false;
        });
    }
};

}  // namespace

// Field of view and distance both move linearly with speed up to 70 and hold there. At 35, half
// way, the view is 55 + 17 × 0.5 = 63.5 degrees and the distance share is 1 - 0.3 × 0.5 = 0.85;
// the case at 140 proves the clamp, since it expects the same figures as 70.
TEST(CarCamera2, WidensAndClosesInWithSpeedAndSitsBehindTheDirectionOfTravel) {
    struct Case {
        float speed;
        float fov;
        float distance_share;
    };
    for (const Case& c :
         {Case{0, 55, 1}, Case{35, 63.5f, 0.85f}, Case{70, 72, 0.7f}, Case{140, 72, 0.7f}}) {
        // A new rig per case keeps one speed's camera position and view from leaking into the
        // next.
        Rig r;
        SceneObject* cam_obj = r.engine.create_object("Cam");
        Camera* cam = cam_obj->add<Camera>();
        CarCamera2* chase =
            cam_obj->add_configured<CarCamera2>([&](CarCamera2& k) { k.target = r.car; });
        // The car is not rotated and still faces +z while it moves along -z. That separates the
        // direction of travel from the heading: a camera that sat behind the heading would end up
        // at a smaller z than the pivot and fail the last check.
        r.body->set_velocity({0, 0, -c.speed});  // reversing
        // Gives the camera 120 frames to settle before it is measured, so the checks are about
        // where it comes to rest and not the way there.
        r.engine.run_frames(120);
        EXPECT_NEAR(cam->field_of_view, c.fov, 0.01f) << c.speed;
        // Distance is measured from the point chase->height above the car, not from the car's own
        // origin, which would add the height to the result.
        const Vec3 pivot = r.car->transform().position() + Vec3(0, chase->height, 0);
        const float d = glm::distance(cam_obj->transform().position(), pivot);
        if (c.speed == 0) {
            EXPECT_NEAR(d, 0, 1e-4f) << "a car that never moved: the camera sits on the pivot";
        } else {
            EXPECT_NEAR(d, chase->distance * c.distance_share, 0.02f) << c.speed;
            EXPECT_GT(cam_obj->transform().position().z, pivot.z)
                << "behind the travel, in front of the reversing car's nose";
        }
    }
}

// A pinch is judged by comparing the gap between two fingers with the gap of the frame before:
// wider brings the camera in, equal or narrower lets it out. Moving out applies below a distance
// of 10, moving in stops at 1.
TEST(CameraController, APinchZoomsWithinItsLimitsAndEqualSpreadsCountAsClosing) {
    Rig r;
    SceneObject* cam_obj = r.engine.create_object("Cam");
    auto* orbit =
        cam_obj->add_configured<CameraController>([&](CameraController& k) { k.target = r.car; });
    float gap = 100;
    // The script holds gap by reference, so changing the variable before a frame is enough to move
    // the second finger in that frame.
    r.engine.set_input_script([&gap](Engine& e) {
        e.input().set_touches(
            {{.finger_id = 0, .position = {500, 500}, .phase = TouchPhase::Moved},
             {.finger_id = 1, .position = {500 + gap, 500}, .phase = TouchPhase::Moved}});
    });
    r.engine.frame();
    EXPECT_FLOAT_EQ(orbit->distance, 12.5f) << "the first pinch compares with zero";
    r.engine.frame();
    EXPECT_FLOAT_EQ(orbit->distance, 12.5f) << "equal: closing, and 12.5 is not below 10";
    // The gap grows from 100 to 500 in steps of 10. Forty widening frames are more than the way
    // from 12.5 down to 1 takes, so the later ones press against the lower limit.
    for (int i = 0; i < 40; ++i) {
        gap += 10;
        r.engine.frame();
    }
    EXPECT_FLOAT_EQ(orbit->distance, 1.0f) << "spreading stops at the minimum";
    // From 500 to 490 the fingers close, and at distance 1 the camera is below 10, so this time
    // the move out is applied: 1 + 0.5 = 1.5.
    gap -= 10;
    r.engine.frame();
    EXPECT_FLOAT_EQ(orbit->distance, 1.5f) << "closing moves out again";
    // The orbit is around the car's own position with no raised pivot, so the plain distance
    // between both objects must equal the orbit distance.
    EXPECT_NEAR(glm::distance(cam_obj->transform().position(), r.car->transform().position()), 1.5f,
                1e-4f);
}

// Yaw per frame is the axis value × 200 × 0.02 and pitch is the negated axis value × 100 × 0.02.
// With the mouse axes at (2, -1) that gives 8 and 2 degrees. The first case also moves the finger
// by 50 pixels, which must not count while the mouse axes have a value.
TEST(CameraController, OneMovingFingerTurnsByTheMouseAxesOrElseByItsOwnMovement) {
    struct Case {
        const char* what;
        Vec2 mouse;         // "Mouse X", "Mouse Y" this frame
        Vec2 finger_delta;  // pixels
        TouchPhase phase;
        float want_dx, want_dy;  // degrees of yaw and pitch
    };
    // Turns finger pixels into axis units, so that a finger's movement goes through the same
    // speeds as the mouse. The upward -20 of the second case becomes a positive pitch of 20 × k ×
    // 2.
    const float k = CameraController::kPointerAxisPerPixel;
    for (const Case& c : {
             Case{"mouse", {2, -1}, {50, 50}, TouchPhase::Moved, 2 * 200 * 0.02f, 100 * 0.02f},
             Case{"a finger alone",
                  {0, 0},
                  {30, -20},
                  TouchPhase::Moved,
                  30 * k * 200 * 0.02f,
                  20 * k * 100 * 0.02f},
             Case{"a finger at rest", {0, 0}, {30, -20}, TouchPhase::Stationary, 0, 0},
         }) {
        Rig r;
        auto* orbit = r.engine.create_object("Cam")->add_configured<CameraController>(
            [&](CameraController& o) { o.target = r.car; });
        // A first frame without touches lets the controller set its starting angles; the changes
        // below are measured from there.
        r.engine.frame();
        const float x0 = orbit->x, y0 = orbit->y;
        r.engine.set_input_script([&c](Engine& e) {
            e.input().set_touches({{.finger_id = 0,
                                    .position = {500, 500},
                                    .delta_position = c.finger_delta,
                                    .phase = c.phase}});
            // Leaves both axes alone in the finger cases, because a value on them would take over
            // from the finger's movement.
            if (c.mouse != Vec2(0, 0)) {
                e.input().add_axis("Mouse X", c.mouse.x);
                e.input().add_axis("Mouse Y", c.mouse.y);
            }
        });
        r.engine.frame();
        EXPECT_NEAR(orbit->x - x0, c.want_dx, 1e-4f) << c.what;
        EXPECT_NEAR(orbit->y - y0, c.want_dy, 1e-4f) << c.what;
    }
}

// The step is a fraction dt × 6 of the remaining way and is not clamped to 1, so a frame longer
// than a sixth of a second goes past the target.
TEST(CamTarget, FollowsExponentiallyAndOvershootsOnALongFrame) {
    Rig r;
    SceneObject* t = r.engine.create_object("CamTarget");
    t->add_configured<CamTarget>([&](CamTarget& k) { k.target = r.car; });
    r.car->transform().set_position({10, 0, 0});
    r.engine.frame(0.1);
    EXPECT_NEAR(t->transform().position().x, 6, 1e-4f);  // 10 × 0.1 × 6
    // 0.25 × 6 = 1.5 times the remaining 4 units: 6 + 6 = 12, beyond the car at 10.
    r.engine.frame(0.25);
    EXPECT_GT(t->transform().position().x, 10) << "past the target";
}

// The tracker writes the target of another component, CamTarget, and chooses it again while
// running: the figure's object on foot, the object of its car once insideVehicle is set.
TEST(PlayerTracker, TheCameraFollowsTheFigureOrItsCarWhileSeated) {
    Rig r;
    SceneObject* fig = r.engine.create_object("Driver");
    auto* pc = fig->add<PhysicsCharacterController>();
    SceneObject* t = r.engine.create_object("CamTarget");
    auto* target = t->add<CamTarget>();
    t->add_configured<PlayerTracker>([&](PlayerTracker& p) {
        p.camTarget = target;
        p.playerController = pc;
    });
    r.engine.frame();
    EXPECT_EQ(target->target.get(), fig);
    // The car goes in ahead of the flag and both before the next frame, so the tracker finds a car
    // to follow when it sees the figure seated.
    pc->targetCar = r.car->add<CarModelControl>();
    pc->insideVehicle = true;
    r.engine.frame();
    EXPECT_EQ(target->target.get(), r.car);
}

TEST(FakeCarShadow, LiesOnTheRoadUnderTheCarAndStaysPutOverADeepGap) {
    Rig r;
    SceneObject* road = r.engine.create_object("Road");
    // A box one unit high centred at -0.5 has its top at y = 0, so the shadow expected at 0.5
    // below lies half a unit above the road.
    road->transform().set_position({0, -0.5f, 0});
    road->add<BoxCollider>()->size = {20, 1, 20};
    // The car is taken off the road's layer. With roadLayer set to layer 0 alone, the search for
    // the ground cannot stop at the car's own collider.
    r.car->set_layer(9);
    r.car->transform().set_position({2, 3, 1});
    r.car->transform().set_euler_angles({0, 30, 0});
    SceneObject* shadow = r.engine.create_object("Shadow");
    r.car->add_configured<FakeCarShadow>([&](FakeCarShadow& s) {
        s.car = r.car;
        s.shadow = shadow;
        s.roadLayer = layer_bit(0);
    });
    r.engine.run_frames(2);
    EXPECT_NEAR(glm::distance(shadow->transform().position(), Vec3(2, 0.5f, 1)), 0, 1e-3f);
    // Tilted by 90 degrees about x the shadow lies flat, while its y angle follows the car's
    // heading of 30.
    EXPECT_NEAR(shadow->transform().euler_angles().x, 90, 1e-2f);
    EXPECT_NEAR(shadow->transform().euler_angles().y, 30, 1e-2f);
    // The road reaches from -10 to 10 in x, so nothing lies beneath the car at 50 and the shadow
    // must keep its last place at x = 2.
    r.car->transform().set_position({50, 3, 1});  // off the road
    r.engine.run_frames(2);
    EXPECT_NEAR(shadow->transform().position().x, 2, 1e-3f);
}

TEST(CarColors, ThePaintFollowsTheIndexAndTheSharedFaceRepaintsEveryCarUsingIt) {
    ScopedLogCapture log;
    Engine engine;
    // One face material is handed to both cars, while make_car creates a skin material per car.
    // The difference between the two is what the test looks at.
    auto face = Material::create("Standard", "Face");
    auto make_car = [&](const char* name) {
        SceneObject* car = engine.create_object(name);
        auto* skin = engine.create_object("Skin", &car->transform())->add<MeshRenderer>();
        skin->set_shared_material(Material::create("Standard", "Skin"));
        auto* front = engine.create_object("Face", &car->transform())->add<MeshRenderer>();
        front->set_shared_material(face);
        return car->add_configured<CarColors>([&](CarColors& c) {
            c.skinPlate = skin;
            c.facePlate = front;
            // Index 0 is red and index 1 is blue. The paints are created anew for each car, so
            // equal colours on two cars are still separate materials.
            for (Color col : {Color::red(), Color(0, 0, 1, 1)}) {
                auto m = Material::create("Standard/Metal", "Paint");
                m->set_color(col);
                c.skinColors.push_back(m);
            }
        });
    };
    CarColors* a = make_car("A");
    CarColors* b = make_car("B");
    b->skinColorCurrentIndex = 1;
    engine.frame();
    EXPECT_EQ(a->skinMat->color(), Color::red());
    // The skin started with the shader "Standard"; finding "Standard/Metal" shows that the whole
    // paint material is taken over and not just its colour.
    EXPECT_EQ(a->skinMat->shader, "Standard/Metal");
    EXPECT_EQ(b->skinMat->color(), Color(0, 0, 1, 1));
    EXPECT_NE(a->skinMat, b->skinMat) << "each skin its own copy";
    EXPECT_EQ(face->color(), Color(0, 0, 1, 1)) << "the shared face takes the last car's paint";
    a->skinColorCurrentIndex = 1;
    engine.frame();
    EXPECT_EQ(a->skinMat->color(), Color(0, 0, 1, 1)) << "shows on the next frame";
}

}  // namespace pitlane::vehicles
