// How the cars feel at speed: a lift-off with the wheel turned does not spin them, and the
// keyboard's all-or-nothing steering comes in quickly but never asks for more than the tyres give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "car_physics/vehicle_fixture.h"
#include "platform/car_physics/player_driver.h"

using namespace pitlane;
using pitlane::testing::body_slip_deg;
using pitlane::testing::VehicleFixture;

namespace {

// Flat out to `kmh`, then the throttle off and the wheel turned to `steer` at once: the worst
// slip in the next three seconds.
float worst_slip_after_lift_off(VehicleFixture& f, VehicleController* car, float kmh, float steer,
                                float throttle_after) {
    f.seconds(0.5);
    f.hold(car, 1, 0);
    if (f.run_until([&] { return car->speed_kmh() > kmh; }, 60) < 0) return -1;
    f.hold(car, throttle_after, 0, steer);
    return f.worst_over(3, [&] { return body_slip_deg(car); });
}

class LiftOff : public ::testing::TestWithParam<int> {};

// Before the stability control's reference was held to what grip allows, every car spun here
// (body slip of 44 to 83 degrees at 20 to 30 % steering).
TEST_P(LiftOff, AStepSteerAt115KmhWithTheThrottleOffDoesNotSpinTheCar) {
    for (float steer : {0.2f, 0.3f}) {
        SCOPED_TRACE(steer);
        VehicleFixture f;
        VehicleController* car = f.spawn(GetParam());
        const float slip = worst_slip_after_lift_off(f, car, 115, steer, 0);
        ASSERT_GE(slip, 0) << "never reached 115 km/h";
        EXPECT_LT(slip, 20) << "it spun";
        EXPECT_GT(car->transform().up().y, 0.9f) << "it stayed on its wheels";
    }
}

INSTANTIATE_TEST_SUITE_P(VehicleController, LiftOff, ::testing::Range(0, 6), [](const auto& info) {
    return std::string(
        pitlane::testing::test_cars()[static_cast<size_t>(info.param)].template_name);
});

// The player's car on the keyboard: `key` held for `hold_s`, the steering it gave.
struct KeyboardCar {
    VehicleFixture f;
    VehicleController* car;
    KeyboardCar() : car(f.spawn(1, {0, 0, 0}, true)) { f.seconds(0.5); }
    float hold_right(double hold_s) {
        f.engine.input().press_key(Key::Right);
        f.seconds(hold_s);
        const float steer = car->steer_input;
        f.engine.input().release_key(Key::Right);
        return steer;
    }
};

TEST(PlayerDriver, KeyboardSteeringComesInQuicklyAndATapCounts) {
    KeyboardCar k;
    // One frame's tap is a clear nudge (it was 5 % of the range), a tenth of a second nearly
    // all of it (it took a third of a second).
    EXPECT_GT(k.hold_right(1.0 / 60), 0.1f);
    k.f.seconds(0.5);
    EXPECT_NEAR(k.car->steer_input, 0, 1e-4f) << "let go, it centres";
    EXPECT_GT(k.hold_right(0.12), 0.95f);
}

// The sideways acceleration the present steering asks for on a car that does not slip, m/s².
float asked_accel(const VehicleController* car) {
    const float v = car->forward_speed_ms();
    return v * v * std::tan(glm::radians(std::abs(car->steer_input) * car->steer_limit_deg())) /
           car->wheelbase_m();
}

TEST(PlayerDriver, AtSpeedTheKeysAskForNoMoreSteeringThanTheTyresGive) {
    KeyboardCar k;
    k.f.engine.input().press_key(Key::Up);
    ASSERT_GT(k.f.run_until([&] { return k.car->speed_kmh() > 115; }, 60), 0);
    k.f.engine.input().release_key(Key::Up);
    const float steer = k.hold_right(0.5);
    EXPECT_LT(steer, 0.6f) << "full lock at 115 km/h only spins the car";
    EXPECT_GT(asked_accel(k.car), 0.6f * 9.81f) << "but it still turns";
    EXPECT_LT(body_slip_deg(k.car), 20);
    // At a crawl the keys give the full lock.
    EXPECT_FLOAT_EQ(PlayerDriver::steer_input_limit(*k.car, 2, 11), 1.0f);
}

// The keys' floor of 0.3 of the lock asked about 2.3 g at 80 km/h and 4 g at 130 of tyres that
// give about 1.1 g; and a tap took the whole of it, so a short one swung the car from kerb to
// kerb. Now a tap steers a little, a held key further, up to about what the tyres give.
TEST(PlayerDriver, AtSpeedATapSteersALittleAndAHeldKeyUpToTheTyresGrip) {
    for (float kmh : {80.0f, 130.0f}) {
        SCOPED_TRACE(kmh);
        KeyboardCar k;
        k.f.engine.input().press_key(Key::Up);
        ASSERT_GT(k.f.run_until([&] { return k.car->speed_kmh() > kmh; }, 60), 0);
        k.f.engine.input().release_key(Key::Up);
        k.hold_right(0.1);
        const float tap = asked_accel(k.car);
        k.f.seconds(0.4);
        k.hold_right(1.0);
        const float held = asked_accel(k.car);
        EXPECT_LT(tap, 0.5f * held) << "a tap asks for a part of a hold";
        EXPECT_GT(held, 0.8f * 9.81f);
        EXPECT_LT(held, 1.3f * 9.81f) << "no more than the tyres give";
    }
}

}  // namespace
