// The arcade car's motor: the parked brake that holds a car without a driver, the handbrake's
// grip drop on the non-steered wheels, the speed in miles per hour, the keys' edge cases, and
// the skid marks a sliding (or standing) wheel lays.
#include <gtest/gtest.h>

#include "arcade_fixture.h"
#include "platform/engine/animation/animation.h"
#include "vehicles/paraglider.h"

namespace pitlane::vehicles {
using pitlane::testing::ArcadeWorld;
using pitlane::testing::kCarMass;

namespace {

// Straight-line distance between the car's positions before and after running the world for s
// seconds, not the length of the path driven. It runs with whatever keys are in w.held, so set
// those first.
float distance_moved(ArcadeWorld& w, CarMotor* m, double s) {
    const Vec3 before = m->transform().position();
    w.seconds(s);
    return glm::distance(before, m->transform().position());
}

// Compares exactly, without a tolerance, and checks each wheel, so one wheel with a different
// torque fails the test.
void expect_brakes(const CarMotor* m, float torque, const char* when) {
    for (const Wheel& wheel : m->wheels) EXPECT_EQ(wheel.collider->brake_torque, torque) << when;
}

}  // namespace

TEST(CarMotor, TheParkedBrakeHoldsTheCarUntilTheDriverDrivesAndAgainWhenHeGetsOut) {
    ArcadeWorld w;
    CarMotor* m = w.car();
    w.seconds(0.5);
    w.held = {Key::Up};
    EXPECT_LT(distance_moved(w, m, 2), 0.05f) << "no driver: Up does nothing";
    EXPECT_TRUE(m->parked);
    expect_brakes(m, CarMotor::kParkedBrakeTorque, "parked without a driver");
    // A shove of 2 m/s sideways and along: the brakes take it out again.
    w.held.clear();
    // An impulse is mass times change of velocity, so scaling by the car's mass adds 2 m/s on x
    // and 2 m/s on z, about 2.8 m/s in all.
    m->body->add_force(Vec3(2, 0, 2) * kCarMass, ForceMode::Impulse);
    w.seconds(2);
    EXPECT_LT(glm::length(m->body->velocity()), 0.1f) << "held, not rolling away";

    m->hasDriver = true;
    w.seconds(0.5);
    EXPECT_TRUE(m->parked) << "a driver alone does not release the brake";
    expect_brakes(m, CarMotor::kParkedBrakeTorque, "driver in, no key yet");
    w.held = {Key::Up};
    EXPECT_GT(distance_moved(w, m, 1), 3.0f);
    EXPECT_FALSE(m->parked);
    expect_brakes(m, 0, "driving");

    // The driver gets out: the car is parked again and brakes to a stop.
    w.held.clear();
    // The test sets both fields itself, as no driver figure exists here. The car still has its
    // speed from the second of driving, so the brake must stop a moving car this time.
    m->hasDriver = false;
    m->parked = true;
    w.seconds(3);
    expect_brakes(m, CarMotor::kParkedBrakeTorque, "parked after getting out");
    EXPECT_LT(glm::length(m->body->velocity()), 0.1f);
}

TEST(CarMotor, TheHandbrakeLowersTheSidewaysGripOfTheNonSteeredWheelsOnlyAndItStaysLow) {
    ArcadeWorld w;
    CarMotor* m = w.car();
    m->hasDriver = true;
    // Driving first releases the parked brake, which acts on all wheels. Without this step the
    // steered wheels could not be expected to show zero brake torque below.
    w.held = {Key::Up};
    w.seconds(1);
    w.held = {Key::B};
    w.seconds(0.2);
    for (const Wheel& wheel : m->wheels) {
        const float want_stiffness = wheel.steer ? 1.0f : CarMotor::kHandbrakeStiffness;
        EXPECT_FLOAT_EQ(wheel.collider->sideways_friction.stiffness, want_stiffness)
            << (wheel.steer ? "steered" : "rear");
        EXPECT_EQ(wheel.collider->brake_torque, wheel.steer ? 0 : CarMotor::kHandbrakeTorque);
    }
    w.held.clear();
    w.seconds(0.5);
    for (const Wheel& wheel : m->wheels) {
        if (wheel.steer) continue;
        EXPECT_FLOAT_EQ(wheel.collider->sideways_friction.stiffness, CarMotor::kHandbrakeStiffness)
            << "nothing restores the grip when B is let go";
        EXPECT_EQ(wheel.collider->brake_torque, CarMotor::kHandbrakeTorque) << "until Up or Down";
    }
    // Only the brake torque is checked after driving off again; the grip is not looked at a second
    // time.
    w.held = {Key::Up};
    w.seconds(0.1);
    expect_brakes(m, 0, "driving again releases the handbrake");
}

TEST(CarMotor, SpeedIsMeasuredFromTheDistanceMovedInMilesPerHour) {
    ArcadeWorld w(/*with_ground=*/false);
    CarMotor* m = w.car({0, 50, 0});
    m->hasDriver = true;
    w.seconds(0.1);
    m->body->drag = 0;
    // Setting the whole velocity also wipes out the fall gathered in the first 0.1 s. With drag
    // and gravity at zero the car then keeps 10 m/s, which is about 22.4 mph.
    m->body->set_velocity({10, 0, 0});
    w.engine.physics().set_gravity({0, 0, 0});
    w.seconds(0.2);
    EXPECT_NEAR(m->velocity, 10 * 2.2369363f, 0.2f);
    EXPECT_TRUE(m->wheelsUp) << "no wheel on the ground";
}

TEST(CarMotor, KeysHeldTogether) {
    struct Case {
        std::set<Key> keys;
        float steer;
        float torque;
    };
    // Opposite keys do not cancel out: Left with Right steers 20 like Right, and Up with Down
    // gives -20000, so Down wins. Each case gets a fresh world so that no steering or torque
    // carries over.
    for (const Case& c : {Case{{Key::Left, Key::Right}, 20, 0}, Case{{Key::Left}, -20, 0},
                          Case{{Key::Up, Key::Down}, 0, -20000}, Case{{Key::Up}, 0, 20000}}) {
        ArcadeWorld w;
        CarMotor* m = w.car();
        m->hasDriver = true;
        w.seconds(0.3);
        w.held = c.keys;
        w.engine.run_frames(2);  // at least one physics step
        EXPECT_EQ(m->steerAngle, c.steer);
        EXPECT_EQ(m->currentTorque, c.torque);
    }
}

TEST(CarMotor, AStandingCarWithADriverLaysSkidMarksAndACarWithoutASinkIsAlwaysAirborne) {
    {
        ArcadeWorld w;
        CarMotor* m = w.car();
        // The driver is in but no key is held, so the car stands still while its wheels are tested
        // for skidding.
        m->hasDriver = true;
        w.seconds(0.5);
        EXPECT_FALSE(m->wheelsUp);
        EXPECT_GT(w.skidmarks()->numMarks, 0) << "a wheel that has not moved counts as sliding";
        for (const Wheel& wheel : m->wheels) EXPECT_TRUE(wheel.skidding);
    }
    {
        // Same car, ground and driver as in the block above; the absent Skidmarks is the one
        // difference that turns wheelsUp true.
        ArcadeWorld w(/*with_ground=*/true, /*with_skidmarks=*/false);
        CarMotor* m = w.car();
        m->hasDriver = true;
        w.seconds(0.5);
        EXPECT_TRUE(m->wheelsUp) << "no Skidmarks: no wheel counts as on the ground";
    }
}

TEST(CarMotor, DrivingStraightLaysNoMarksButAHandbrakeTurnDoes) {
    ArcadeWorld w;
    CarMotor* m = w.car();
    m->hasDriver = true;
    w.held = {Key::Up};
    w.seconds(1.5);
    // The count is taken as a baseline instead of being expected to be zero, because wheels at a
    // standstill already lay marks before the car gets going.
    const int before = w.skidmarks()->numMarks;
    w.seconds(0.5);
    EXPECT_EQ(w.skidmarks()->numMarks, before) << "rolling straight along the wheel";
    w.held = {Key::B, Key::Left};
    w.seconds(1);
    EXPECT_GT(w.skidmarks()->numMarks, before + 10);
    EXPECT_GT(w.skidmarks()->quad_count(), 0);
}

TEST(Paraglider, RisesAboveFiveMilesPerHour) {
    ArcadeWorld w;
    CarMotor* m = w.car();
    auto* anim = m->object().add<Animator>();
    m->object().add_configured<Paraglider>([&](Paraglider& p) { p.paraglider = anim; });
    m->hasDriver = true;
    w.seconds(0.3);
    EXPECT_FALSE(anim->get_bool("Rise"));
    w.held = {Key::Up};
    w.seconds(1);
    // Confirms that the car really passed the 5 mph threshold, so a failure of the next check
    // points to the Paraglider and not to a slow car.
    EXPECT_GT(m->velocity, 5);
    EXPECT_TRUE(anim->get_bool("Rise"));
}

}  // namespace pitlane::vehicles
