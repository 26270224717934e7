// The catalogue's cars as a keyboard player drives them: braking in a bend with the wheel turned
// keeps them pointing where they go, a hit on a wall at a shallow angle slides them along it,
// and full throttle from a stand takes them straight ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/car_physics/flat_ground.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "race/track_mesh.h"
#include "race/track_path.h"
#include "scenes/content/car_catalogue.h"
#include "support/driving.h"

namespace pitlane::scenes {
using pitlane::race::build_wall_solid;
using pitlane::race::TrackPath;
using pitlane::race::WallSolid;
using pitlane::testing::body_slip_deg;
using pitlane::testing::DrivingFixture;
using pitlane::testing::level_yaw_deg;

namespace {

struct Ground : DrivingFixture {
    Ground() {
        register_car_templates(engine);
        build_flat_ground(engine, {.length_m = 1400});
    }
    VehicleController* spawn(int index, bool player) {
        const auto list = VehicleSceneManager::vehicle_list(engine);
        return VehicleSceneManager::get(engine).spawn(*list->at(index), {0, 0, -90}, {1, 0, 0, 0},
                                                      player, true, true);
    }
};

int car_count() {
    return static_cast<int>(car_catalogue().size());
}

std::string car_name(const ::testing::TestParamInfo<int>& info) {
    return car_catalogue()[static_cast<size_t>(info.param)].display_name;
}

class CatalogueCar : public ::testing::TestWithParam<int> {};

// Right and Down held together for a second and a half at 80 km/h: the brakes, anti-lock on,
// used to take the rear tyres' grip and spin the cars (55 to 126 degrees of body slip).
TEST_P(CatalogueCar, BrakingInABendWithTheKeysKeepsItPointingWhereItGoes) {
    Ground g;
    VehicleController* car = g.spawn(GetParam(), true);
    ASSERT_TRUE(car->anti_lock_brakes);
    g.seconds(0.5);
    Input& in = g.engine.input();
    in.press_key(Key::Up);
    ASSERT_GT(g.run_until([&] { return car->speed_kmh() > 80; }, 40), 0);
    in.release_key(Key::Up);
    in.press_key(Key::Right);
    in.press_key(Key::Down);
    const float worst = g.worst_over(1.5, [&] { return body_slip_deg(car); });
    in.release_key(Key::Right);
    in.release_key(Key::Down);
    EXPECT_LE(worst, 15) << "body slip, degrees";
}

// The same on the pedals and the wheel themselves: turned in for 0.3 s, then the brakes on
// hard. The anti-lock brakes held each tyre at its peak along the road, which left the rear
// nothing sideways: 28 to 60 degrees of body slip; with the grip shared, the load that braking
// moves off the rear still let the cars turned in least slide on to 15 to 19 degrees (a car at
// its tyres' limit in a bend already slides about 10).
TEST_P(CatalogueCar, TurningInAndThenBrakingHardDoesNotSpinIt) {
    for (float steer : {0.2f, 0.35f, 0.6f}) {
        SCOPED_TRACE(steer);
        Ground g;
        VehicleController* car = g.spawn(GetParam(), false);
        g.seconds(0.5);
        g.hold(car, 1, 0, 0);
        ASSERT_GT(g.run_until([&] { return car->speed_kmh() > 80; }, 40), 0);
        g.hold(car, 0, 0, steer);
        g.seconds(0.3);
        g.hold(car, 0, 1, steer);
        const float worst = g.worst_over(1.5, [&] { return body_slip_deg(car); });
        EXPECT_LE(worst, 15) << "body slip, degrees";
    }
}

// Full throttle from a stand: the strongest cars used to step sideways and turn into the
// barrier within three seconds.
TEST_P(CatalogueCar, FullThrottleFromAStandGoesStraight) {
    Ground g;
    VehicleController* car = g.spawn(GetParam(), false);
    g.seconds(0.5);
    const float start = level_yaw_deg(car);
    g.hold(car, 1, 0, 0);
    const float worst = g.worst_over(
        4, [&] { return std::abs(std::remainder(level_yaw_deg(car) - start, 360.0f)); });
    EXPECT_LT(worst, 10) << "yaw, degrees";
    EXPECT_LT(std::abs(car->transform().position().x), 3) << "kept to its lane";
}

// 100 km/h into a long wall at 25 degrees, the throttle off: the car used to stop nearly dead.
TEST_P(CatalogueCar, AWallHitAt25DegreesSlidesAlongIt) {
    Ground g;
    VehicleController* car = g.spawn(GetParam(), false);
    g.seconds(0.5);
    g.hold(car, 1, 0, 0);
    ASSERT_GT(g.run_until([&] { return car->speed_kmh() > 100; }, 40), 0);
    g.hold(car, 0, 0, 0);
    // The wall, 12 m ahead, turned 25 degrees to the car's left, so that it meets it at 25.
    const Vec3 pos = car->transform().position();
    const Vec3 along =
        glm::normalize(Vec3(std::sin(glm::radians(-25.0f)), 0, std::cos(glm::radians(-25.0f))));
    // A barrier as the tracks build them: a solid from a straight path, its face on the path.
    TrackPath path;
    path.closed = false;
    const Vec3 mid = pos + Vec3(0, 0, 12);
    for (int i = -40; i <= 40; ++i) {
        path.points.push_back(mid + along * (4.0f * static_cast<float>(i)));
        path.tangents.push_back(along);
    }
    path.length_m = 320;
    path.end_index = path.points.size() - 1;
    WallSolid solid =
        build_wall_solid(path, {.offset_m = 0, .thickness_m = 1, .low_m = -1, .high_m = 2.5f});
    SceneObject* wall = g.engine.create_object("Wall");
    wall->set_layer(kWallLayer);
    wall->add<MeshCollider>()->set_mesh(std::move(solid.vertices), std::move(solid.indices));
    float at_hit = 0;
    const double hit = g.run_until(
        [&] {
            const Vec3 p = car->transform().position();
            // Distance of the car's centre in front of the wall's line.
            const Vec3 d = p - mid;
            const Vec3 normal{along.z, 0, -along.x};
            at_hit = car->speed_kmh();
            return std::abs(glm::dot(d, normal)) < 2.3f;
        },
        3);
    ASSERT_GT(hit, 0) << "never reached the wall";
    g.seconds(0.25);
    const float kept = car->speed_kmh() / at_hit;
    RecordProperty("speed_kept", std::to_string(kept));
    EXPECT_GE(kept, 0.5f) << "speed kept 0.25 s after the hit, from " << at_hit << " km/h";
    Vec3 v = car->body()->velocity();
    v.y = 0;
    const float along_deg =
        glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(v), along), -1.0f, 1.0f)));
    EXPECT_LT(along_deg, 20) << "slides along the wall";
}

INSTANTIATE_TEST_SUITE_P(Handling, CatalogueCar, ::testing::Range(0, car_count()), car_name);

}  // namespace

}  // namespace pitlane::scenes
