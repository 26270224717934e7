/*
 * Flies a car by pushing on the body it shares with its motor. Each physics step takes one of
 * three paths: launch help on the ground, flight through Move, or the driverless glide, which also
 * flies through Move until the car is down. Move is a fixed chain whose stages pass results on
 * through the member fields, so their order matters. The motor's wheelsUp flag chooses between
 * launch and flight while there is a driver.
 */
#include "vehicles/aircraft.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "vehicles/car_motor.h"
#include "vehicles/drive_keys.h"

namespace pitlane::vehicles {

namespace {

// The pointer axes with a game controller's right stick added: it rolls and pitches as the
// mouse does. Its left stick and triggers reach "Horizontal" and "Vertical" through the engine.
float pad_axis(const Input& in, GamepadAxis a) {
    return in.gamepad().connected ? in.gamepad().axis(a) : 0.0f;
}

}  // namespace

// Needs a CarMotor on the same object with its body already set. The drags are kept because flight
// rewrites both from these values at each step.
void Aircraft::on_first_frame() {
    carMotor = object().get<CarMotor>();
    m_Body = carMotor->body;
    m_OriginalDrag = m_Body->drag;
    m_OriginalAngularDrag = m_Body->angular_drag;
}

void Aircraft::on_physics_step() {
    CarMotor& motor = *carMotor;
    if (!motor.hasDriver) return glide_and_park();
    const Input& in = input();
    RollInput = in.axis("Mouse X") + pad_axis(in, GamepadAxis::RightX);
    PitchInput = in.axis("Mouse Y") + pad_axis(in, GamepadAxis::RightY);
    AirBrakes = read_drive_keys(in).down;
    YawInput = in.axis("Horizontal");
    ThrottleInput = in.axis("Vertical");
    if (motor.wheelsUp) {
        Move(RollInput, PitchInput, YawInput, ThrottleInput, AirBrakes);
    } else if (motor.velocity > launchVelocity) {
        Rigidbody& rb = *m_Body;
        // At 20 mph this pushes with 4000 * 20 + 1 = 80001 along the car's own up direction.
        rb.add_force(transform().up() * (kLaunchForcePerMph * motor.velocity + 1));
        rb.add_torque(transform().right() * -kLaunchPitchTorque);
    }
    if (motor.velocity < 0.01f) motor.parked = true;
}

// Nobody at the controls (the motor no longer reads the ground or the speed): the throttle
// closes and the air brakes go out, the car levels itself and comes down, then the brakes stop
// it and it is parked where it stands.
void Aircraft::glide_and_park() {
    CarMotor& motor = *carMotor;
    bool grounded = false;
    for (const Wheel& w : motor.wheels)
        grounded = grounded || (w.collider && w.collider->is_grounded());
    if (!grounded) CalculateAltitude();
    // Both tests are needed: a car lying low with no wheel touching, on its roof for instance,
    // counts as landed.
    if (!grounded && Altitude > kGroundedAltitude) {
        // Unparked in the air, so that it lands rolling on the brakes below, not on locked wheels.
        motor.parked = false;
        motor.wheelsUp = true;
        // Closed at once, since the -1 given to Move would only wind it down gradually. The zero
        // roll and pitch inputs bring in the automatic levelling.
        Throttle = 0;
        Move(0, 0, 0, -1, true);
        return;
    }
    if (motor.parked) return;
    motor.wheelsUp = false;
    Throttle = 0;
    EnginePower = 0;
    // Flight left the drag raised by speed and air brakes.
    m_Body->drag = m_OriginalDrag;
    for (const Wheel& w : motor.wheels) {
        if (!w.collider) continue;
        w.collider->motor_torque = 0;
        w.collider->brake_torque = CarMotor::kHandbrakeTorque;
    }
    if (glm::length(m_Body->velocity()) < kParkSpeed) motor.parked = true;
}

void Aircraft::Move(float rollInput, float pitchInput, float yawInput, float throttleInput,
                    bool airBrakes) {
    RollInput = rollInput;
    PitchInput = pitchInput;
    YawInput = yawInput;
    ThrottleInput = throttleInput;
    AirBrakes = airBrakes;
    // Clamping comes before AutoLevel, so the levelling inputs are not clamped. The angles feed
    // AutoLevel, the forward speed feeds everything after it, and the aerodynamic step sets the
    // factor that lift and torque use.
    ClampInputs();
    CalculateRollAndPitchAngles();
    AutoLevel();
    CalculateForwardSpeed();
    ControlThrottle();
    CalculateDrag();
    CaluclateAerodynamicEffect();
    CalculateLinearForces();
    CalculateTorque();
    CalculateAltitude();
}

void Aircraft::ClampInputs() {
    // Roll stays unclamped: a big mouse movement rolls harder.
    PitchInput = std::clamp(PitchInput, -1.0f, 1.0f);
    YawInput = std::clamp(YawInput, -1.0f, 1.0f);
    ThrottleInput = std::clamp(ThrottleInput, -1.0f, 1.0f);
}

void Aircraft::CalculateRollAndPitchAngles() {
    const Transform& t = transform();
    Vec3 flat = t.forward();
    flat.y = 0;
    // With the nose straight up or down there is no level heading, and the previous angles stand.
    if (glm::dot(flat, flat) <= 0) return;
    flat = glm::normalize(flat);
    const Vec3 local_flat = t.inverse_transform_direction(flat);
    // The level heading is seen from the car, so a raised nose gives a negative angle: 10 degrees
    // up is about -0.17. Roll is positive with the right side low.
    PitchAngle = std::atan2(local_flat.y, local_flat.z);
    const Vec3 flat_right = glm::cross(vec_up, flat);
    const Vec3 local_right = t.inverse_transform_direction(flat_right);
    RollAngle = std::atan2(local_right.y, local_right.x);
}

void Aircraft::AutoLevel() {
    m_BankedTurnAmount = std::sin(RollAngle);
    // Levelling acts only on an axis whose input is exactly 0. The sin squared term raises the
    // nose in a bank: at 30 degrees it is 0.25 * 0.5 = 0.125.
    if (RollInput == 0) RollInput = -RollAngle * m_AutoRollLevel;
    if (PitchInput == 0) {
        const float s = std::sin(RollAngle);
        PitchInput = -PitchAngle * m_AutoPitchLevel - std::abs(s * s * m_AutoTurnPitch);
    }
}

void Aircraft::CalculateForwardSpeed() {
    const Vec3 local_v = transform().inverse_transform_direction(m_Body->velocity());
    ForwardSpeed = std::max(0.0f, local_v.z);
}

void Aircraft::ControlThrottle() {
    if (m_Immobilized) ThrottleInput = -0.5f;
    // At the default rate full input opens the throttle from 0 to 1 in about 3.3 seconds.
    Throttle = std::clamp(Throttle + ThrottleInput * time().delta_time * m_ThrottleChangeSpeed,
                          0.0f, 1.0f);
    EnginePower = Throttle * m_MaxEnginePower;
}

void Aircraft::CalculateDrag() {
    Rigidbody& rb = *m_Body;
    float extra = glm::length(rb.velocity()) * m_DragIncreaseFactor;
    rb.drag = AirBrakes ? (m_OriginalDrag + extra) * m_AirBrakesEffect : m_OriginalDrag + extra;
    rb.angular_drag = ForwardSpeed * m_OriginalAngularDrag;
}

void Aircraft::CaluclateAerodynamicEffect() {
    Rigidbody& rb = *m_Body;
    const Vec3 v = rb.velocity();
    const float speed = glm::length(v);
    if (speed <= 0) return;
    const Vec3 fwd = transform().forward();
    const float along = glm::dot(fwd, v / speed);
    // The squared cosine of the angle between nose and velocity: 1 when aligned, 0.25 at 60
    // degrees. Lift, torque and the velocity blend all weaken with it in a sideways slide.
    m_AeroFactor = along * along;
    const float dt = time().delta_time;
    const float k = std::clamp(ForwardSpeed * m_AeroFactor * m_AerodynamicEffect * dt, 0.0f, 1.0f);
    const Vec3 nv = v + (fwd * ForwardSpeed - v) * k;
    rb.set_velocity(nv);
    // A velocity near zero has no direction to turn the nose towards.
    if (glm::length(nv) > 1e-6f) {
        const Quat aim = look_rotation(nv, transform().up());
        rb.set_rotation(glm::slerp(rb.rotation(), aim, m_AerodynamicEffect * dt));
    }
}

void Aircraft::CalculateLinearForces() {
    Rigidbody& rb = *m_Body;
    const Vec3 v = rb.velocity();
    Vec3 lift_dir = glm::cross(v, transform().right());
    const float len = glm::length(lift_dir);
    lift_dir = len > 1e-6f ? lift_dir / len : Vec3(0, 0, 0);
    // Falls from 1 at standstill to 0 at m_ZeroLiftSpeed. With the defaults and full alignment,
    // lift at speed 150 is 22500 * 0.002 * 0.5 = 22.5, and it peaks at 200.
    const float fade =
        std::clamp((ForwardSpeed - m_ZeroLiftSpeed) / (0 - m_ZeroLiftSpeed), 0.0f, 1.0f);
    const float lift = ForwardSpeed * ForwardSpeed * m_Lift * fade * m_AeroFactor;
    rb.add_force(EnginePower * transform().forward() + lift_dir * lift);
}

void Aircraft::CalculateTorque() {
    const Transform& t = transform();
    const Vec3 torque = PitchInput * m_PitchEffect * t.right() + YawInput * m_YawEffect * t.up() -
                        RollInput * m_RollEffect * t.forward() +
                        m_BankedTurnAmount * m_BankedTurnEffect * t.up();
    // Scaled by forward speed, so the controls do nothing without it.
    m_Body->add_torque(torque * ForwardSpeed * m_AeroFactor);
}

void Aircraft::CalculateAltitude() {
    const Vec3 pos = transform().position();
    // The ray starts 10 below the car, so 10 is added back: a hit at 25 gives 35. Without a hit
    // the world height is used.
    const auto hit = engine().physics().raycast(pos - vec_up * 10.0f, -vec_up);
    Altitude = hit ? hit->distance + 10 : pos.y;
}

}  // namespace pitlane::vehicles
