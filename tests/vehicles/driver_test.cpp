// The driver figure and a car's doors: a right click on the car walks the figure to the
// nearest entry point and gets it in (the driver's seat gives the car its driver, another seat
// does not), a right click inside gets it out by the same door, and a left click walks.
#include <gtest/gtest.h>

#include "platform/car_physics/flat_ground.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "vehicles/car_model_control.h"
#include "vehicles/car_motor.h"
#include "vehicles/driver_states.h"
#include "vehicles/physics_character_controller.h"
#include "vehicles/seated_pose.h"

namespace pitlane::vehicles {

namespace {

// A car at the origin facing +z with a driver's door on the left and a passenger door on the
// right, a figure, and a camera looking straight down on them.
struct Street {
    // Declared before the engine so that it outlives it and captures the messages of its shutdown
    // too.
    ScopedLogCapture log;
    Engine engine;
    Camera* cam = nullptr;
    CarMotor* motor = nullptr;
    CarModelControl* car = nullptr;
    PhysicsCharacterController* figure = nullptr;
    Vec2 mouse{0, 0};
    bool left = false, right = false;

    // Builds the ground, camera, car and figure, then runs one frame so that tests begin with a
    // started scene. The input script reads mouse, left and right through this at each frame, so a
    // Street must stay where it was built.
    explicit Street(Vec3 figure_at) {
        build_flat_ground(engine, {.length_m = 200});
        SceneObject* c = engine.create_object("Main Camera");
        c->set_tag("MainCamera");
        c->transform().set_position({0, 40, 0});
        c->transform().set_euler_angles({90, 0, 0});
        cam = c->add<Camera>();
        build_car();
        SceneObject* f = engine.create_object("Driver");
        f->transform().set_position(figure_at);
        f->add_configured<CharacterMover>([](CharacterMover& m) {
            m.height = 1.8f;
            m.radius = 0.35f;
            // Half the height of 1.8, which puts the bottom of the capsule at the figure's origin,
            // level with its feet.
            m.center = {0, 0.9f, 0};
        });
        f->add_configured<Animator>([](Animator& a) { build_driver_states(a); });
        figure = f->add<PhysicsCharacterController>();
        engine.set_input_script([this](Engine& e) {
            e.input().set_mouse_position(mouse);
            e.input().set_mouse_button(0, left);
            e.input().set_mouse_button(1, right);
        });
        engine.frame();
    }

    // Creates the car in one batch, since its parts refer to each other: the motor needs the body,
    // and the door control needs the hull and the finished list of entry points.
    void build_car() {
        SceneObject* root = engine.create_object("Car");
        engine.begin_creation_batch();
        auto* rb = root->add_configured<Rigidbody>([](Rigidbody& r) { r.mass = 1000; });
        auto* hull = root->add_configured<BoxCollider>([](BoxCollider& b) {
            b.size = {2, 1.4f, 4.4f};
            b.center = {0, 0.7f, 0};
        });
        motor = root->add_configured<CarMotor>([&](CarMotor& m) { m.body = rb; });
        std::vector<EntryPoint> doors;
        // Left comes first, so entry 0 is the driver's door and entry 1 the passenger's; the tests
        // rely on these indices.
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* at =
                engine.create_object(side < 0 ? "EntryLeft" : "EntryRight", &root->transform());
            // At 1.7 m from the middle the points stand 0.7 m outside the hull, which is 2 m wide.
            // The yaw of 90 on the left and -90 on the right turns both to face the car.
            at->transform().set_local_position({side * 1.7f, 0, 0.3f});
            at->transform().set_local_euler_angles({0, side < 0 ? 90.0f : -90.0f, 0});
            SceneObject* door = engine.create_object("Door", &root->transform());
            // The curves hold time and angle pairs: the door swings to 70 degrees halfway through
            // and is shut again at the end, and getting out mirrors this with -70.
            doors.push_back({.entryPoint = at,
                             .driver = side < 0,
                             .leftSide = side < 0,
                             .hasDoor = true,
                             .doorModel = door,
                             .enterCurve = {{{0, 0}, {0.5f, 70}, {1, 0}}},
                             .exitCurve = {{{0, 0}, {0.5f, -70}, {1, 0}}},
                             .curveDuration = 1});
        }
        car = root->add_configured<CarModelControl>([&](CarModelControl& c) {
            c.entryPoints = std::move(doors);
            c.collider = hull;
        });
        engine.end_creation_batch();
    }

    // One click of a mouse button at a world point: down for a frame, then up.
    void click(int button, Vec3 world) {
        const Vec3 s = cam->world_to_screen_point(world);
        mouse = {s.x, s.y};
        (button == 0 ? left : right) = true;
        engine.frame();
        (button == 0 ? left : right) = false;
        // The frame with the button up ends the press, so that the next click counts as a new one.
        engine.frame();
    }
    // Counts 60 frames to the second, rounded to the nearest: 0.5 s gives 30 frames.
    void seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }
    Transform& entry(int i) {
        return car->entryPoints[static_cast<size_t>(i)].entryPoint->transform();
    }
    // Horizontal distance only; a difference in height between the figure and the entry point is
    // ignored.
    float gap_to_entry(int i) {
        Vec3 d = figure->transform().position() - entry(i).position();
        d.y = 0;
        return glm::length(d);
    }
};

}  // namespace

TEST(Driver, ARightClickOnACarGetsInByTheNearestDoorAndAnotherGetsOutByIt) {
    struct Case {
        Vec3 start;
        int door;
        bool driver;
    };
    // From (-6, 0, 2) the left entry is about 4.6 m away and the right one 7.9 m; from (6, 0, -1)
    // the right is about 4.5 m away and the left 7.8 m. The nearest door therefore also decides
    // whether the figure takes the driver's seat.
    for (const Case& c : {Case{{-6, 0, 2}, 0, true}, Case{{6, 0, -1}, 1, false}}) {
        Street s(c.start);
        // The point lies within the hull, which reaches from y = 0 to 1.4, so the camera's ray
        // from above meets the car and not the ground.
        s.click(1, {0, 1, 0});
        EXPECT_TRUE(s.figure->usingCar);
        EXPECT_EQ(s.figure->entryPoint, c.door);
        EXPECT_FALSE(s.figure->stop) << "walking there";
        s.seconds(0.5);
        EXPECT_EQ(s.figure->animator->get_current_state_info().name, "Walk");
        s.seconds(5);
        // An assertion that ends the test, because the checks on the seat and on getting out mean
        // nothing if the figure never got in.
        ASSERT_TRUE(s.figure->insideVehicle) << "door " << c.door;
        EXPECT_EQ(s.figure->transform().parent(), &s.car->transform());
        EXPECT_EQ(s.motor->hasDriver, c.driver);
        EXPECT_EQ(s.figure->animator->get_bool("Driver"), c.driver);
        EXPECT_EQ(s.figure->animator->get_bool("Left"), c.door == 0);
        EXPECT_FALSE(s.figure->physicsController->enabled()) << "no capsule while seated";

        // The same click as before; with the figure seated it now means getting out.
        s.click(1, {0, 1, 0});
        s.seconds(2);
        EXPECT_FALSE(s.figure->insideVehicle);
        EXPECT_EQ(s.figure->transform().parent(), nullptr);
        EXPECT_FALSE(s.motor->hasDriver);
        EXPECT_TRUE(s.motor->parked);
        EXPECT_TRUE(s.figure->physicsController->enabled());
        EXPECT_LT(s.gap_to_entry(c.door), 0.3f) << "out by the same door";
        EXPECT_EQ(s.figure->animator->get_current_state_info().name, "Idle");
    }
}

TEST(Driver, AFigureStandingAtTheDoorBoardsInTheFrameOfTheClick) {
    Street s({-1.7f, 0, 0.5f});
    const Vec3 s_pt = s.cam->world_to_screen_point({0, 1, 0});
    // The input is set by hand because click() runs two frames, and this test must look after
    // exactly one. The figure starts 0.2 m from the left entry point, so there is no walk to wait
    // for.
    s.mouse = {s_pt.x, s_pt.y};
    s.right = true;
    s.engine.frame();
    EXPECT_TRUE(s.figure->insideVehicle);
    EXPECT_TRUE(s.motor->hasDriver);
    // The door without an animator swings on its curve.
    const EntryPoint& e = s.car->entryPoints[0];
    EXPECT_TRUE(e.enter);
    // Half a second is the middle of the one-second curve, where it peaks at 70 degrees; the limit
    // of 30 leaves room for timing. After another second the curve has run out, which clears
    // enter.
    s.seconds(0.5);
    EXPECT_GT(glm::degrees(glm::angle(e.doorModel->transform().local_rotation())), 30.0f);
    s.seconds(1);
    EXPECT_FALSE(e.enter) << "the swing is over";
}

TEST(Driver, ALeftClickWalksTheFigureThereByRootMotion) {
    Street s({-10, 0, -10});
    s.click(0, {-10, 0, 5});
    EXPECT_FALSE(s.figure->stop);
    s.seconds(1);
    const float z1 = s.figure->transform().position().z;
    // A loose bound: after one second the figure need not have covered any ground yet, only not
    // have strayed backwards from its start at z = -10.
    EXPECT_GT(z1, -10.5f);
    // The walk is 15 m and may end up to 1.2 m short, so 13 s in all is enough for a pace of
    // little more than 1 m/s.
    s.seconds(12);
    EXPECT_TRUE(s.figure->stop);
    EXPECT_LT(glm::distance(s.figure->transform().position(), Vec3(-10, 0, 5)), 1.2f);
    EXPECT_FALSE(s.figure->insideVehicle);
}

TEST(SeatedPose, TheLegsFoldForwardAndTheFigureRisesByTheSeatHeightOnlyWhileSeated) {
    ScopedLogCapture log;
    Engine engine;
    SceneObject* fig = engine.create_object("Figure");
    engine.begin_creation_batch();
    auto* anim = fig->add_configured<Animator>([](Animator& a) {
        a.add_state({.name = "Idle", .length = 1, .loop = true});
        a.add_state({.name = "GetIn", .length = 1});
        a.add_state({.name = "Inside", .length = 1, .loop = true});
        using C = AnimatorCondition;
        a.add_transition({.from = "Idle", .to = "GetIn", .conditions = {C{"GetIn"}}});
        // This transition has no condition: the climb plays to its end and leads into Inside by
        // itself. Only the way back to Idle waits for the GetIn flag to be cleared.
        a.add_transition({.from = "GetIn", .to = "Inside", .has_exit_time = true});
        a.add_transition(
            {.from = "Inside", .to = "Idle", .conditions = {C{"GetIn", ConditionMode::IfNot}}});
    });
    SceneObject* legs = engine.create_object("Legs", &fig->transform());
    legs->transform().set_local_position({0, 0.45f, 0});
    SceneObject* head = engine.create_object("Head", &fig->transform());
    head->transform().set_local_position({0, 1.7f, 0});
    fig->add_configured<SeatedPose>([&](SeatedPose& p) {
        p.legs = legs;
        p.lifted = {legs, head};
    });
    engine.end_creation_batch();
    engine.run_frames(2);
    anim->set_float("SeatHeight", 0.3f);
    anim->set_bool("GetIn", true);
    engine.run_frames(90);  // climbed in and sitting
    // The legs' middle is 0.45 above the ground, which puts the hips at 0.9; the seat height of
    // 0.3 raises them to 1.2. Folded by 90 degrees, the legs' middle lies 0.45 in front of the
    // hips. The head just rises from 1.7 to 2.0.
    EXPECT_NEAR(glm::distance(legs->transform().local_position(), Vec3(0, 1.2f, 0.45f)), 0, 1e-4f)
        << "in front of the hips, raised with them";
    EXPECT_NEAR(legs->transform().local_euler_angles().x, 90, 1e-3f);
    EXPECT_NEAR(head->transform().local_position().y, 2.0f, 1e-4f);
    // SeatHeight stays at 0.3, so the return to the starting positions shows that the lift depends
    // on being seated, and that 90 frames of sitting did not add up.
    anim->set_bool("GetIn", false);
    engine.run_frames(2);
    EXPECT_NEAR(glm::distance(legs->transform().local_position(), Vec3(0, 0.45f, 0)), 0, 1e-4f);
    EXPECT_NEAR(head->transform().local_position().y, 1.7f, 1e-4f);
}

}  // namespace pitlane::vehicles
