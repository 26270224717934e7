// The flight model on an arcade car: the launch push above the launch speed in miles per hour,
// parking at a standstill, the automatic levelling with no input, and flying backwards.
#include <gtest/gtest.h>

#include <cmath>

#include "arcade_fixture.h"

namespace pitlane::vehicles {
using pitlane::testing::ArcadeWorld;
using pitlane::testing::kCarMass;

namespace {

// A flying car in empty space: no ground, no gravity, a driver in the seat and the motor
// switched off (so its speed and wheelsUp stay as the test sets them).
struct Sky {
    ArcadeWorld w{/*with_ground=*/false};
    CarMotor* motor;
    Aircraft* air;
    Sky() {
        motor = w.car({0, 100, 0}, /*with_aircraft=*/true);
        w.engine.frame();
        w.engine.physics().set_gravity({0, 0, 0});
        air = motor->object().get<Aircraft>();
        motor->parked = false;
        motor->hasDriver = true;
        motor->set_enabled(false);
    }
    // One physics step, with the motor's reading of speed and ground held at these values.
    void step(float mph, bool wheels_up) {
        motor->velocity = mph;
        motor->wheelsUp = wheels_up;
        w.engine.run_frames(1, 0.02);
    }
};

}  // namespace

TEST(Aircraft, TheLaunchPushActsOnlyAboveTheLaunchSpeedInMilesPerHour) {
    struct Case {
        float mph;
        bool push;
    };
    for (const Case& c :
         {Case{9.9f, false}, Case{10.0f, false}, Case{10.5f, true}, Case{50.0f, true}}) {
        Sky s;
        s.motor->body->set_velocity({0, 0, 0});
        s.motor->body->set_angular_velocity({0, 0, 0});
        s.step(c.mph, false);
        const float up_mps = s.motor->body->velocity().y;
        const float want =
            c.push ? (Aircraft::kLaunchForcePerMph * c.mph + 1) / kCarMass * 0.02f : 0.0f;
        EXPECT_NEAR(up_mps, want, 1e-3f) << c.mph << " mph";
        const float pitch_rate =
            glm::dot(s.motor->body->angular_velocity(), s.motor->transform().right());
        if (c.push) {
            EXPECT_LT(pitch_rate, 0) << "nose up about the right axis at " << c.mph;
        } else {
            EXPECT_EQ(pitch_rate, 0) << c.mph;
        }
    }
}

TEST(Aircraft, ACarSlowerThanAHundredthOfAMilePerHourIsParkedInTheAirOrOnTheGround) {
    for (bool wheels_up : {false, true}) {
        Sky s;
        s.step(0.02f, wheels_up);
        EXPECT_FALSE(s.motor->parked);
        s.step(0.005f, wheels_up);
        EXPECT_TRUE(s.motor->parked) << (wheels_up ? "in the air" : "on the ground");
    }
}

TEST(Aircraft, WithNoRollOrPitchInputItLevelsItself) {
    struct Case {
        Vec3 euler;  // the car's attitude, degrees
    };
    for (const Case& c :
         {Case{{0, 0, 30}}, Case{{0, 0, -30}}, Case{{-20, 0, 0}}, Case{{15, 45, 20}}}) {
        Sky s;
        s.motor->transform().set_euler_angles(c.euler);
        s.air->Move(0, 0, 0, 0, false);
        const float roll = s.air->RollAngle, pitch = s.air->PitchAngle;
        EXPECT_NEAR(std::abs(roll), glm::radians(std::abs(c.euler.z)), 1e-3f);
        EXPECT_FLOAT_EQ(s.air->RollInput, -roll * s.air->m_AutoRollLevel);
        const float sr = std::sin(roll);
        EXPECT_FLOAT_EQ(s.air->PitchInput, -pitch * s.air->m_AutoPitchLevel -
                                               std::abs(sr * sr * s.air->m_AutoTurnPitch));
        // Any input at all switches the levelling off for that axis.
        s.air->Move(0.001f, -0.001f, 0, 0, false);
        EXPECT_FLOAT_EQ(s.air->RollInput, 0.001f);
        EXPECT_FLOAT_EQ(s.air->PitchInput, -0.001f);
    }
    // Flown for a while with no input, a banked car comes back towards level.
    Sky s;
    s.air->m_RollEffect = 300;
    s.motor->transform().set_euler_angles({0, 0, 30});
    s.motor->body->set_velocity({0, 0, 40});
    float last = glm::radians(30.0f);
    for (int second = 0; second < 5; ++second) {
        for (int i = 0; i < 50; ++i) s.step(90, true);
        EXPECT_LT(std::abs(s.air->RollAngle), last) << "after " << second + 1 << " s";
        last = std::abs(s.air->RollAngle);
    }
    EXPECT_LT(last, glm::radians(30.0f) * 0.7f);
}

TEST(Aircraft, FlyingBackwardsGivesNoForwardSpeedNoLiftAndNoAngularDrag) {
    Sky s;
    s.motor->body->set_velocity({0, 0, -30});
    s.step(60, true);
    EXPECT_EQ(s.air->ForwardSpeed, 0);
    EXPECT_EQ(s.motor->body->angular_drag, 0);
    // Only the drag slows it; nothing turns the velocity or lifts it.
    const float drag = s.air->m_OriginalDrag + 30 * s.air->m_DragIncreaseFactor;
    EXPECT_NEAR(s.motor->body->velocity().z, -30 / (1 + drag * 0.02f), 1e-3f);
    EXPECT_NEAR(s.motor->body->velocity().y, 0, 1e-4f);
}

}  // namespace pitlane::vehicles
