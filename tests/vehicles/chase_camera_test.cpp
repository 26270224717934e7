// The chase camera: placed behind and above the player's car at once, level with its heading,
// looking at it; it follows the car as it drives, and stays where it is without a player car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/physics/physics.h"

#include "platform/car_physics/flat_ground.h"
#include "platform/car_physics/put_back.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_def.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "vehicles/chase_camera.h"

namespace pitlane::vehicles {

namespace {

// One car of default build on a flat ground.
struct Ground {
    ScopedLogCapture log;
    Engine engine;
    Ground() {
        register_vehicles(engine, {VehicleDef{.template_name = "Car"}});
        build_flat_ground(engine, {.length_m = 400});
    }
    VehicleController* spawn(bool player) {
        return VehicleSceneManager::get(engine).spawn("Car", {0, 0, 0}, {1, 0, 0, 0}, player, true,
                                                      true);
    }
    void seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST(ChaseCamera, SitsBehindAndAboveThePlayersCarAndFollowsIt) {
    Ground f;
    ChaseCamera* cam = f.engine.create_object("Main Camera")->add<ChaseCamera>();
    VehicleController* car = f.spawn(true);
    f.engine.frame();
    const Vec3 behind = car->transform().position() - Vec3(0, 0, cam->distance_m);
    EXPECT_NEAR(glm::distance(cam->transform().position(), behind + Vec3(0, cam->height_m, 0)), 0,
                0.05f)
        << "placed at once, not eased in from the origin";
    const Vec3 to_car = glm::normalize(car->transform().position() - cam->transform().position());
    EXPECT_GT(glm::dot(cam->transform().forward(), to_car), 0.95f);

    Ref<VehicleController> driven = car;
    f.engine.set_input_script([driven](Engine&) {
        if (VehicleController* c = driven.get()) c->throttle_input = 1;
    });
    f.seconds(4);
    const Vec3 gap = car->transform().position() - cam->transform().position();
    EXPECT_GT(car->transform().position().z, 20) << "the car drove off";
    EXPECT_GT(gap.z, 0.5f * cam->distance_m) << "still behind the car";
    EXPECT_LT(glm::length(Vec2(gap.x, gap.z)), 3 * cam->distance_m) << "kept up with it";
    EXPECT_GT(cam->transform().position().y, car->transform().position().y + 1);
}

TEST(ChaseCamera, WithoutAPlayersCarItStaysPut) {
    Ground f;
    ChaseCamera* cam = f.engine.create_object("Main Camera")->add<ChaseCamera>();
    cam->transform().set_position({3, 4, 5});
    f.spawn(false);
    f.seconds(0.5);
    EXPECT_EQ(cam->transform().position(), Vec3(3, 4, 5));
}

// The level gap between the camera and the car as they are drawn (after the camera moved).
struct GapProbe : Component {
    Ref<VehicleController> car;
    Ref<ChaseCamera> cam;
    float farthest = 0;
    void on_late_frame() override {
        if (!car || !cam) return;
        Vec3 gap = car->transform().position() - cam->transform().position();
        gap.y = 0;
        farthest = std::max(farthest, glm::length(gap));
    }
};

// At speed the camera used to trail to 11 to 14 m behind a car set for 7.5 m.
TEST(ChaseCamera, KeepsItsDistanceAtSpeed) {
    Ground f;
    ChaseCamera* cam = f.engine.create_object("Main Camera")->add<ChaseCamera>();
    VehicleController* car = f.spawn(true);
    GapProbe* probe = f.engine.create_object("Probe")->add<GapProbe>();
    probe->car = car;
    probe->cam = cam;
    Ref<VehicleController> driven = car;
    f.engine.set_input_script([driven](Engine&) {
        if (VehicleController* c = driven.get()) c->throttle_input = 1;
    });
    f.seconds(10);
    ASSERT_GT(car->speed_kmh(), 120) << "the car never got going";
    EXPECT_LT(probe->farthest, cam->distance_m + 1.2f);
}

// A wall between the car and where the camera would stand: the camera stops in front of it,
// and it is no longer drawn between the camera and the car.
TEST(ChaseCamera, StopsInFrontOfAWallBehindTheCar) {
    Ground f;
    SceneObject* wall = f.engine.create_object("Wall");
    wall->transform().set_position({0, 2, -4});
    wall->add<BoxCollider>()->size = {20, 4, 0.5f};
    ChaseCamera* cam = f.engine.create_object("Main Camera")->add<ChaseCamera>();
    VehicleController* car = f.spawn(true);
    f.seconds(0.5);
    EXPECT_GT(cam->transform().position().z, -3.75f) << "behind the wall";
    const Vec3 look = car->transform().position() + Vec3(0, 1, 0);
    EXPECT_FALSE(
        f.engine.physics().linecast(cam->transform().position(), look, ~layer_bit(kVehicleLayer)));
}

// A car sliding sideways: the camera looks along where it goes, not where its nose points.
TEST(ChaseCamera, FollowsTheVelocityWhileTheCarSlides) {
    Ground f;
    ChaseCamera* cam = f.engine.create_object("Main Camera")->add<ChaseCamera>();
    VehicleController* car = f.spawn(true);
    f.seconds(0.3);
    car->body()->set_velocity({20, 0, 0});  // sideways, along +x
    f.seconds(0.8);
    const Vec3 gap = car->transform().position() - cam->transform().position();
    EXPECT_GT(gap.x, std::abs(gap.z)) << "the camera stays behind the car's path";
}

// The camera's level view direction, radians about the vertical.
float view_yaw(const ChaseCamera& cam) {
    const Vec3 f = cam.transform().forward();
    return std::atan2(f.x, f.z);
}

float wrapped(float a) {
    return std::remainder(a, 2 * glm::pi<float>());
}

// Records the camera's turn in each drawn frame against the car's yaw rate.
struct TurnProbe : Component {
    Ref<VehicleController> car;
    Ref<ChaseCamera> cam;
    float last = 0;
    bool started = false;
    float worst_excess_deg_s = 0;  // camera's rate over the car's (or the catch-up rate)
    float fastest_deg_s = 0;
    void on_late_frame() override {
        if (!car || !cam) return;
        const float yaw = view_yaw(*cam);
        const float dt = time().delta_time;
        if (started && dt > 0) {
            const float rate = glm::degrees(std::abs(wrapped(yaw - last))) / dt;
            const float car_rate = glm::degrees(std::abs(car->body()->angular_velocity().y));
            fastest_deg_s = std::max(fastest_deg_s, rate);
            worst_excess_deg_s =
                std::max(worst_excess_deg_s, rate - std::max(car_rate, cam->catch_up_rate_deg));
        }
        last = yaw;
        started = true;
    }
};

// A car spinning at about 115 degrees a second while it slides straight on: the camera used to
// swing at about 180 degrees a second once the nose passed the side, turning to look at it.
TEST(ChaseCamera, NeverTurnsFasterThanTheCarSpins) {
    Ground f;
    ChaseCamera* cam = f.engine.create_object("Main Camera")->add<ChaseCamera>();
    VehicleController* car = f.spawn(true);
    f.seconds(0.3);
    TurnProbe* probe = f.engine.create_object("Probe")->add<TurnProbe>();
    probe->car = car;
    probe->cam = cam;
    Ref<VehicleController> spun = car;
    f.engine.set_input_script([spun](Engine&) {
        if (VehicleController* c = spun.get()) {
            c->body()->set_velocity({0, 0, 20});
            c->body()->set_angular_velocity({0, 2.0f, 0});
        }
    });
    f.seconds(2.5);
    EXPECT_LT(probe->worst_excess_deg_s, 5) << "fastest " << probe->fastest_deg_s << " deg/s";
}

// A put-back lifts the car 60 m aside and turns it a quarter round: the next frame the camera
// is behind it on its new heading (no sweep across the scenery), and it turns no more after.
TEST(ChaseCamera, CutsToACarPutBackElsewhere) {
    Ground f;
    ChaseCamera* cam = f.engine.create_object("Main Camera")->add<ChaseCamera>();
    VehicleController* car = f.spawn(true);
    Ref<VehicleController> driven = car;
    f.engine.set_input_script([driven](Engine&) {
        if (VehicleController* c = driven.get()) c->throttle_input = 0.5f;
    });
    f.seconds(3);
    put_car_down(*car->body(), car->transform().position() + Vec3(60, 0, 20), {1, 0, 0},
                 car->transform().position().y);
    f.engine.set_input_script({});
    f.engine.frame();
    const float yaw = view_yaw(*cam);
    EXPECT_NEAR(glm::degrees(wrapped(yaw - glm::half_pi<float>())), 0, 5)
        << "looks along the car's new heading";
    Vec3 gap = car->transform().position() - cam->transform().position();
    EXPECT_NEAR(gap.x, cam->distance_m, 1) << "behind the car";
    f.seconds(0.5);
    EXPECT_LT(glm::degrees(std::abs(wrapped(view_yaw(*cam) - yaw))), 3) << "and stays so";
}

}  // namespace

}  // namespace pitlane::vehicles
