// The waypoint driver on a closed circuit with walls: computer cars lap it in time, alone and
// three at once, the same driver laps it on the player's car, and a car left facing a wall or
// knocked sideways finds its way back.
#include <gtest/gtest.h>

#include "car_physics/test_track.h"
#include "car_physics/vehicle_fixture.h"
#include "platform/car_physics/player_driver.h"
#include "platform/car_physics/waypoint_driver.h"

using namespace pitlane;
using pitlane::testing::TestTrack;
using pitlane::testing::VehicleFixture;

namespace {

// A lap of the test circuit (about 780 m) at the computer cars' pace takes well under this.
constexpr double kLapLimitS = 90;

struct TrackFixture : VehicleFixture {
    TrackFixture() : VehicleFixture(false) {}
    TestTrack track = pitlane::testing::build_test_track(engine);

    WaypointDriver* computer_car(int index, const Vec3& pos, bool player = false) {
        VehicleController* car = spawn(index, pos, player);
        WaypointDriver* ai = car->object().add<WaypointDriver>();
        ai->set_path(track.centre, true);
        ai->target_speed_kmh = 130;
        return ai;
    }

    // Game seconds until every driver has a lap, or -1.
    double lap(const std::vector<WaypointDriver*>& drivers, double limit = kLapLimitS) {
        return run_until(
            [&] {
                for (WaypointDriver* d : drivers) {
                    if (d->laps() < 1) return false;
                }
                return true;
            },
            limit);
    }
};

class ComputerCar : public ::testing::TestWithParam<int> {};

TEST_P(ComputerCar, LapsTheWalledCircuitInTime) {
    TrackFixture f;
    ASSERT_GE(f.track.corners, 4);
    WaypointDriver* ai = f.computer_car(GetParam(), {0, 0, 0});
    // Held until its control is switched on.
    VehicleController* car = ai->object().get<VehicleController>();
    car->can_control = false;
    f.seconds(2);
    EXPECT_LT(glm::length(car->transform().position()), 0.2f);
    car->can_control = true;
    const double t = f.lap({ai});
    EXPECT_GT(t, 0) << "no lap: " << ai->distance_along_path() << " m of " << ai->path_length();
    EXPECT_EQ(ai->resets(), 0) << "needed putting back on the road";
    EXPECT_GT(car->transform().up().y, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(WaypointDriver, ComputerCar, ::testing::Range(0, 6), [](const auto& info) {
    return pitlane::testing::test_cars()[static_cast<size_t>(info.param)].template_name;
});

TEST(WaypointDriver, DrivesThePlayersCarAsTheAutopilot) {
    TrackFixture f;
    WaypointDriver* ai = f.computer_car(1, {0, 0, 0}, true);
    ai->skill = 0.9f;
    VehicleController* car = ai->object().get<VehicleController>();
    ASSERT_EQ(current_player_car(f.engine), car);
    ASSERT_TRUE(car->object().get<PlayerDriver>() == nullptr || ai->is_active_and_enabled());
    // The player's keys would brake; the autopilot has the wheel and ignores them.
    f.engine.set_input_script([](Engine& e) { e.input().press_key(Key::Down); });
    EXPECT_GT(f.lap({ai}), 0) << ai->distance_along_path() << " m";
}

TEST(WaypointDriver, ThreeCarsStartingSideBySideAllLap) {
    TrackFixture f;
    std::vector<WaypointDriver*> field = {f.computer_car(0, {0, 0, 0}),
                                          f.computer_car(3, {-4, 0, -8}),
                                          f.computer_car(5, {4, 0, -8})};
    field[1]->skill = 1.1f;
    EXPECT_GT(f.lap(field, kLapLimitS * 1.3), 0);
    for (WaypointDriver* d : field) {
        EXPECT_GE(d->laps(), 1) << d->object().name();
    }
}

TEST(WaypointDriver, ReversesOutFromFacingAWall) {
    TrackFixture f;
    // Nose against the outer wall of the first straight, across the road.
    WaypointDriver* ai = f.computer_car(2, {4.5f, 0, 30});
    ai->object().transform().set_rotation(euler_to_quat({0, 90, 0}));
    EXPECT_GT(f.lap({ai}, kLapLimitS * 1.2), 0) << ai->distance_along_path() << " m";
    EXPECT_GE(ai->recoveries(), 1);
    EXPECT_EQ(ai->resets(), 0);
}

TEST(WaypointDriver, OnTheWrongSideOfTheWallItIsPutBackOnTheRoad) {
    TrackFixture f;
    // Outside the left wall of the first straight: the path is beyond the wall, so every try
    // ends against it, until the driver gives up and has the car put back on the road.
    WaypointDriver* ai = f.computer_car(1, {-11, 0, 20});
    EXPECT_GT(f.lap({ai}, kLapLimitS * 1.5), 0) << ai->distance_along_path() << " m";
    EXPECT_EQ(ai->resets(), 1);
}

TEST(WaypointDriver, ComesBackAfterBeingKnockedAside) {
    TrackFixture f;
    WaypointDriver* ai = f.computer_car(4, {0, 0, 0});
    VehicleController* car = ai->object().get<VehicleController>();
    f.seconds(6);
    // A heavy sideways shove and a spin, as from another car.
    Rigidbody* rb = car->body();
    rb->add_force(car->transform().right() * 9.0f, ForceMode::VelocityChange);
    rb->set_angular_velocity({0, 2.5f, 0});
    EXPECT_GT(f.lap({ai}), 0) << ai->distance_along_path() << " m";
}

TEST(WaypointDriver, OpenPathEndsStoppedAtItsLastPoint) {
    VehicleFixture f;
    VehicleController* car = f.spawn(1);
    WaypointDriver* ai = car->object().add<WaypointDriver>();
    ai->set_path({{0, 0, 0}, {0, 0, 80}, {40, 0, 140}, {40, 0, 200}}, false);
    EXPECT_GT(f.run_until([&] { return ai->finished() && car->speed_kmh() < 0.5f; }, 40), 0);
    EXPECT_LT(glm::length(car->transform().position() - Vec3(40, 0, 200)), 15.0f);
}

}  // namespace
