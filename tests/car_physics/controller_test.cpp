// The car controller on flat ground: acceleration, the top speed, brakes, the control switch,
// the engine kill and the fuel tank.
#include <gtest/gtest.h>

#include <cmath>

#include "car_physics/vehicle_fixture.h"
#include "platform/car_physics/wheel_tuning.h"

using namespace pitlane;
using pitlane::testing::VehicleFixture;

namespace {

class EveryCar : public ::testing::TestWithParam<int> {};

TEST_P(EveryCar, AcceleratesSettlesAtItsTopSpeedAndStopsUnderTheBrake) {
    VehicleFixture f;
    VehicleController* car = f.spawn(GetParam());
    f.seconds(0.5);  // settle on the springs
    f.hold(car, 1, 0);
    ASSERT_GT(f.run_until([&] { return car->speed_kmh() > 60; }, 15), 0) << "no acceleration";
    // Flat out until the speed has not risen for three seconds.
    float best = 0;
    double best_at = 0;
    f.run_until(
        [&] {
            if (car->speed_kmh() > best + 0.1f)
                best = car->speed_kmh(), best_at = f.engine.time().time;
            return f.engine.time().time - best_at > 3;
        },
        120);
    const float top = car->max_speed_kmh;
    EXPECT_NEAR(best, top, 0.05f * top);
    EXPECT_NEAR(car->speed_kmh(), top, 0.05f * top) << "settles there, it does not just touch it";
    // It went straight: the heading held within a degree.
    EXPECT_GT(glm::dot(car->transform().forward(), vec_forward), std::cos(glm::radians(1.0f)));

    f.hold(car, 0, 1);
    const double stop_s = f.run_until([&] { return car->speed_kmh() < 0.5f; }, 20);
    EXPECT_GT(stop_s, 0) << "did not stop";
    EXPECT_GT(car->transform().up().y, 0.95f) << "stayed on its wheels";
}

INSTANTIATE_TEST_SUITE_P(VehicleController, EveryCar, ::testing::Range(0, 6), [](const auto& info) {
    return pitlane::testing::test_cars()[static_cast<size_t>(info.param)].template_name;
});

TEST(VehicleController, WithControlOffTheCarIgnoresItsDriverAndHoldsStill) {
    VehicleFixture f;
    VehicleController* car = f.spawn(5);
    car->can_control = false;
    f.hold(car, 1, 0, 1);
    f.seconds(3);
    EXPECT_LT(glm::length(car->transform().position()), 0.1f);

    // Switched off at speed, it brakes to a standstill and stays there.
    car->can_control = true;
    f.run_until([&] { return car->speed_kmh() > 80; }, 20);
    car->can_control = false;
    EXPECT_GT(f.run_until([&] { return car->speed_kmh() < 0.3f; }, 15), 0);
    const Vec3 stopped = car->transform().position();
    f.seconds(2);
    EXPECT_LT(glm::length(car->transform().position() - stopped), 0.1f);
}

TEST(VehicleController, AfterTheEngineKillTheCarCoastsToAStop) {
    VehicleFixture f;
    VehicleController* car = f.spawn(1);
    f.hold(car, 1, 0);
    f.run_until([&] { return car->speed_kmh() > 60; }, 20);
    car->kill_engine();
    EXPECT_FALSE(car->engine_running);
    // The throttle stays down, but nothing drives: the speed only falls, and slowly (no brake).
    float last = car->speed_kmh();
    f.seconds(1);
    EXPECT_LT(car->speed_kmh(), last);
    EXPECT_GT(car->speed_kmh(), last - 10);
    last = car->speed_kmh();
    EXPECT_GT(f.run_until(
                  [&] {
                      const bool rising = car->speed_kmh() > last + 0.05f;
                      last = car->speed_kmh();
                      return rising || car->speed_kmh() < 0.5f;
                  },
                  120),
              0);
    EXPECT_LT(car->speed_kmh(), 0.5f) << "rose again instead of coasting";
    EXPECT_EQ(car->engine_rpm(), 0);

    car->start_engine();
    EXPECT_GT(f.run_until([&] { return car->speed_kmh() > 20; }, 10), 0);
}

TEST(VehicleController, FuelDropsWithThrottleAndStaysWithinTheTank) {
    VehicleFixture f;
    VehicleController* car = f.spawn(2);
    car->use_fuel = true;
    const float full = car->fuel_tank;
    ASSERT_EQ(full, car->fuel_tank_capacity);
    f.seconds(5);  // idling
    const float idle_use = full - car->fuel_tank;
    EXPECT_GT(idle_use, 0);
    f.hold(car, 1, 0);
    const float before = car->fuel_tank;
    f.seconds(5);
    EXPECT_GT(before - car->fuel_tank, 3 * idle_use);

    // A shrunk tank: the next fuel step brings the level down to the new capacity.
    car->fuel_tank_capacity /= 13;
    f.seconds(0.05);  // at least one physics step
    EXPECT_LE(car->fuel_tank, car->fuel_tank_capacity);
    // A refill by hand above the capacity is cut back too.
    car->fuel_tank = 1000;
    f.seconds(0.05);
    EXPECT_LE(car->fuel_tank, car->fuel_tank_capacity);

    // Running dry: the level stops at 0 and the engine stops with it.
    car->fuel_tank = 0.01f;
    f.seconds(2);
    EXPECT_EQ(car->fuel_tank, 0);
    EXPECT_FALSE(car->engine_running);
    car->start_engine();
    EXPECT_FALSE(car->engine_running) << "no fuel, no start";
    car->fuel_tank = car->fuel_tank_capacity;
    car->start_engine();
    EXPECT_TRUE(car->engine_running);

    // Consumption off: the level stays, and is still kept in range.
    car->use_fuel = false;
    const float kept = car->fuel_tank;
    f.seconds(2);
    EXPECT_EQ(car->fuel_tank, kept);
    car->fuel_tank = -5;
    f.seconds(0.05);
    EXPECT_EQ(car->fuel_tank, 0);
}

TEST(VehicleController, UpgradeValuesTakeEffectWithinTheCarsLimits) {
    VehicleFixture f;
    VehicleController* car = f.spawn(0);
    car->max_speed_kmh = 120;
    car->max_engine_torque = car->max_engine_torque * 1.5f;
    f.hold(car, 1, 0);
    float best = 0;
    f.run_until(
        [&] {
            best = std::max(best, car->speed_kmh());
            return false;
        },
        40);
    EXPECT_NEAR(best, 120, 6);
    // Nonsense from a scene is held to the limits instead of breaking the car.
    car->max_speed_kmh = std::nanf("");
    car->brake_torque = -100;
    f.seconds(0.05);
    EXPECT_EQ(car->max_speed_kmh, car->factory().max_speed_kmh);
    EXPECT_EQ(car->brake_torque, 0);
}

}  // namespace

namespace {

TEST(VehicleController, CustomizationModeHoldsTheCarAndShowsTheNewGeometry) {
    VehicleFixture f;
    VehicleController* car = f.spawn(1);
    wheel_tuning::set_customization_mode(car, true);
    f.hold(car, 1, 0, 1);
    f.seconds(2);
    EXPECT_LT(glm::length(car->transform().position()), 0.1f);
    // A wider front track and more camber show on the wheel models at once.
    VehicleWheel& fl = car->wheel(WheelPosition::FrontLeft);
    const Vec3 before = fl.model->transform().position();
    wheel_tuning::set_front_offset(car, 0.1f);
    wheel_tuning::set_front_camber(car, -8);
    f.seconds(0.1);
    const Vec3 after = fl.model->transform().position();
    EXPECT_NEAR(glm::dot(after - before, car->transform().right()), -0.1f, 0.01f);
    const Vec3 wheel_up = fl.model->transform().up();
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(wheel_up, car->transform().up()))), 8, 0.5f);
    EXPECT_GT(glm::dot(wheel_up, car->transform().right()), 0) << "top leans in, towards +x";

    wheel_tuning::set_customization_mode(car, false);
    EXPECT_GT(f.run_until([&] { return car->speed_kmh() > 20; }, 10), 0);
}

}  // namespace
