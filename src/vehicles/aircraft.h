// Aircraft: the flying car, on the same object as a CarMotor and sharing its body. Fast on the
// ground it pushes the car up and tips its nose up; with every wheel off the ground it flies it
// as an aeroplane: throttle, lift that fades with speed, drag that grows with it, air brakes,
// velocity alignment, control torques, a banked turn, automatic levelling and an altitude
// reading. A car standing still is parked; one whose driver got out glides down and parks.
// Angles are radians.
#pragma once

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::vehicles {

class CarMotor;

class Aircraft : public Component {
  public:
    // Settings (filled by the scene)
    float m_MaxEnginePower = 40;  // engine force at full throttle
    float m_Lift = 0.002f;        // per unit of forward speed squared
    float m_ZeroLiftSpeed = 300;  // lift has faded to nothing here
    float m_RollEffect = 1;
    float m_PitchEffect = 1;
    float m_YawEffect = 0.2f;
    float m_BankedTurnEffect = 0.5f;    // yaw torque per unit of bank
    float m_AerodynamicEffect = 0.02f;  // velocity and orientation alignment
    float m_AutoTurnPitch = 0.5f;
    float m_AutoRollLevel = 0.2f;
    float m_AutoPitchLevel = 0.2f;
    float m_AirBrakesEffect = 3;  // drag multiplier with the air brakes on
    float m_ThrottleChangeSpeed = 0.3f;
    float m_DragIncreaseFactor = 0.001f;
    float launchVelocity = 10;  // mph on the ground above which the launch push acts
    float maxSpeed = 0;
    float lastTime = 0;
    Vec3 velocityDirection{0, 0, 0};
    Vec3 lastPosition{0, 0, 0};

    // State (written by this component; read by tests)
    float Altitude = 0;  // height above the ground
    float Throttle = 0;  // 0..1
    bool AirBrakes = false;
    float ForwardSpeed = 0;  // along the nose, never below 0
    float EnginePower = 0;
    float RollAngle = 0;
    float PitchAngle = 0;
    float RollInput = 0;
    float PitchInput = 0;
    float YawInput = 0;
    float ThrottleInput = 0;
    float m_OriginalDrag = 0;
    float m_OriginalAngularDrag = 0;
    float m_AeroFactor = 0;  // how well the nose points along the velocity, 0..1
    bool m_Immobilized = false;
    float m_BankedTurnAmount = 0;
    Ref<Rigidbody> m_Body;
    Ref<CarMotor> carMotor;

    // Without a driver: below this height (metres) with no wheel on the ground it counts as
    // landed, and below this speed (m/s) on the ground it is parked.
    static constexpr float kGroundedAltitude = 1.5f;
    static constexpr float kParkSpeed = 0.3f;
    // Launch push on the ground, per mph, and its nose-up torque.
    static constexpr float kLaunchForcePerMph = 4000;
    static constexpr float kLaunchPitchTorque = 10000;

    float MaxEnginePower() const { return m_MaxEnginePower; }

    std::string type_name() const override { return "Aircraft"; }

    void Move(float rollInput, float pitchInput, float yawInput, float throttleInput,
              bool airBrakes);
    void Immobilize() { m_Immobilized = true; }
    void Reset() { m_Immobilized = false; }

  protected:
    void on_first_frame() override;
    void on_physics_step() override;

  private:
    void glide_and_park();
    void ClampInputs();
    void CalculateRollAndPitchAngles();
    void AutoLevel();
    void CalculateForwardSpeed();
    void ControlThrottle();
    void CalculateDrag();
    void CaluclateAerodynamicEffect();
    void CalculateLinearForces();
    void CalculateTorque();
    void CalculateAltitude();
};

}  // namespace pitlane::vehicles
