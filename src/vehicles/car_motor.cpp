/*
 * Drives the car in physics steps: keys and speed are read first, then each wheel is updated,
 * ramps add lift, and the body is pushed either as a grounded or as an airborne car. The order
 * matters, because run_wheel settles wheelsUp, which picks that branch, and drive_on_ground scales
 * its turning push by the speed just measured. currentTorque travels the other way:
 * drive_on_ground sets it after the wheels have run, so they receive it one step later, and it
 * keeps its value while airborne.
 */
#include "vehicles/car_motor.h"

#include <cctype>
#include <string>

#include "platform/engine/core/engine.h"
#include "vehicles/drive_keys.h"
#include "vehicles/skidmarks.h"

namespace pitlane::vehicles {

namespace {

constexpr float kSteerDeg = 20;
constexpr float kDriveForce = 200000;
constexpr float kDriveTorque = 20000;
constexpr float kAirRollTorque = 20000;
constexpr float kFlipForce = 20000;
constexpr float kTurnForcePerMph = 2000;
constexpr float kLooseWheelForce = 2000;
constexpr float kRampNear = 20;
constexpr float kRampLiftRange = 2;
constexpr float kRampLift = 100;
// A wheel whose motion is this far off its own forward axis is sliding.
constexpr float kSlideDot = 0.98f;
constexpr float kSkidIntensity = 0.8f;

// Case is folded first, so "BigRamp" matches too. The unsigned char cast is needed because tolower
// is undefined for negative values other than EOF.
bool names_a_ramp(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("ramp") != std::string::npos;
}

}  // namespace

// Time counted in whole physics steps, so differences between two steps do not depend on the frame
// rate.
float CarMotor::physics_clock() const {
    return static_cast<float>(engine().physics().step_count()) * time().fixed_delta_time;
}

void CarMotor::on_first_frame() {
    // Twice the usual gravity makes the jumps short and the car heavy on the road.
    engine().physics().set_gravity({0, -20.81f, 0});
    // The search replaces whatever the list held, and objects inactive at this moment are not
    // picked up later.
    ramps.clear();
    for (SceneObject* obj : engine().all_objects()) {
        if (obj->active_in_hierarchy() && names_a_ramp(obj->name())) ramps.emplace_back(obj);
    }
    // Seeding time and position here keeps the first speed reading from including the distance
    // between the world origin and the car.
    lastTime = physics_clock();
    lastPosition = transform().position();
    if (Rigidbody* rb = body.get()) rb->set_center_of_mass(centerOfMass);
    Skidmarks* sink = nullptr;
    if (SceneObject* s = engine().find("Skidmarks")) sink = s->get<Skidmarks>();
    for (Wheel& w : wheels) {
        if (WheelCollider* c = w.collider.get()) w.lastPosition = c->transform().position();
        w.lastSkid = -1;
        if (sink) w.skidmark = sink;
    }
    if (SceneObject* rw = rampWheel.get()) {
        rw->set_active(true);
        rw->set_active(false);
    }
}

void CarMotor::on_physics_step() {
    // Comes before the driver check so that an empty parked car is held as well.
    if (parked) {
        for (Wheel& w : wheels) w.collider->brake_torque = kParkedBrakeTorque;
    }
    if (!hasDriver) return;
    const DriveKeys keys = read_drive_keys(input());
    steerAngle = 0;
    if (keys.left) steerAngle = -kSteerDeg;
    // Tested last, so right wins when both keys are held.
    if (keys.right) steerAngle = kSteerDeg;
    measure_speed();
    // Must be reset before the wheels run, since run_wheel only ever clears it.
    wheelsUp = true;
    for (Wheel& w : wheels) run_wheel(w);
    lift_near_ramps();
    if (wheelsUp) {
        air_control(keys.flip);
    } else {
        drive_on_ground(keys.up, keys.down, keys.handbrake);
    }
}

void CarMotor::measure_speed() {
    const float now = physics_clock();
    const float dt = now - lastTime;
    const Vec3 pos = transform().position();
    const float d = glm::distance(lastPosition, pos);
    lastTime = now;
    lastPosition = pos;
    // Moving 0.2 m in a 0.02 s step is 10 m/s, stored as about 22.4. Being a distance, it is
    // positive in reverse too and includes vertical motion.
    velocity = dt > 0 ? (1 / dt) * d * kMilesPerHourPerMetrePerSecond : 0;
}

void CarMotor::run_wheel(Wheel& w) {
    WheelCollider& c = *w.collider;
    if (w.drive) c.motor_torque = currentTorque;
    if (w.steer) c.steer_angle = steerAngle;
    if (!parked) {
        if (SceneObject* model = w.wheelModel.get()) {
            Vec3 p;
            Quat q;
            c.get_world_pose(p, q);
            model->transform().set_position_and_rotation(p, q);
        }
    }
    Skidmarks* sink = w.skidmark.get();
    if (!sink) return;
    const Vec3 here = c.transform().position();
    if (c.get_ground_hit(w.hit)) {
        wheelsUp = false;
        const Vec3 moved = w.lastPosition - here;
        const float len = glm::length(moved);
        const Vec3 dir = len > 1e-6f ? moved / len : Vec3(0, 0, 0);
        // The vector points back towards the last contact, so abs treats forward and reverse
        // rolling alike. 0.98 is the cosine of about 11.5 degrees; motion further off the axis
        // than that counts as sliding.
        if (std::abs(glm::dot(dir, c.transform().forward())) < kSlideDot) {
            w.skidding = true;
            w.lastSkid = sink->AddSkidMark(w.hit.point, w.hit.normal, kSkidIntensity, w.lastSkid);
        } else {
            w.skidding = false;
            w.lastSkid = -1;
        }
        // Updated only on contact, so the first step after a landing measures from the last
        // contact before the jump.
        w.lastPosition = here;
    } else {
        w.skidding = false;
        w.lastSkid = -1;
    }
}

void CarMotor::lift_near_ramps() {
    const Vec3 pos = transform().position();
    for (const Ref<SceneObject>& ramp_ref : ramps) {
        SceneObject* ramp = ramp_ref.get();
        if (!ramp) continue;
        const float d = glm::distance(ramp->transform().position(), pos);
        if (SceneObject* rw = rampWheel.get()) rw->set_active(d < kRampNear);
        if (d < kRampLiftRange) {
            // Acting 4 m ahead of the car's origin, the push tips the nose up as well as lifting.
            // Each ramp in range adds its own.
            body->add_force_at_position(transform().up() * kRampLift,
                                        pos + transform().forward() * 4.0f);
        }
    }
}

void CarMotor::air_control(bool flip) {
    Rigidbody& rb = *body;
    // steerAngle is -20, 0 or 20, so comparing with 1 and -1 only tests the direction.
    if (steerAngle > 1) rb.add_torque(transform().forward() * -kAirRollTorque);
    if (steerAngle < -1) rb.add_torque(transform().forward() * kAirRollTorque);
    if (flip) {
        // The offset to the right is what turns an upward push into a roll.
        rb.add_force_at_position(transform().up() * kFlipForce,
                                 transform().position() + transform().right() * 4.0f);
    }
    // A straight line from the last position stored by drive_on_ground, not the length of the path
    // flown.
    jumpDistance = glm::distance(jumpStart, transform().position());
}

void CarMotor::release_brakes() {
    for (Wheel& w : wheels) w.collider->brake_torque = 0;
    // Without this the next step would put the parking brake straight back on.
    parked = false;
}

void CarMotor::drive_on_ground(bool up, bool down, bool handbrake) {
    Rigidbody& rb = *body;
    const Transform& t = transform();
    currentTorque = 0;
    if (up) {
        rb.add_force(t.forward() * kDriveForce);
        currentTorque = kDriveTorque;
        release_brakes();
    }
    // With both keys held the two pushes cancel, but the torque written last, the reverse one,
    // reaches the wheels.
    if (down) {
        rb.add_force(t.forward() * -kDriveForce);
        currentTorque = -kDriveTorque;
        release_brakes();
    }
    // Runs after release_brakes, so with B and a drive key held together the non-steered wheels
    // still end the step braked.
    if (handbrake) {
        // The lowered grip stays after B is let go, and the brake until the car drives again.
        for (Wheel& w : wheels) {
            WheelFrictionCurve curve = w.collider->sideways_friction;
            curve.stiffness = kHandbrakeStiffness;
            if (w.steer) continue;
            w.collider->sideways_friction = curve;
            w.collider->brake_torque = kHandbrakeTorque;
        }
    }
    // The added 1 leaves some push at a standstill: 2000 at 0 mph, 42000 at 20 mph.
    const float turn = kTurnForcePerMph * (velocity + 1);
    if (steerAngle > 1) {
        rb.add_torque(t.forward() * -turn);
        rb.add_force(t.right() * turn);
    }
    if (steerAngle < -1) {
        rb.add_torque(t.forward() * turn);
        rb.add_force(t.right() * -turn);
    }
    for (Wheel& w : wheels) {
        if (!w.collider->is_grounded()) {
            rb.add_force_at_position(t.up() * kLooseWheelForce, w.collider->transform().position());
        }
    }
    // Rewritten on every grounded step, so at take-off it holds the last grounded position for
    // air_control.
    jumpStart = t.position();
}

}  // namespace pitlane::vehicles
