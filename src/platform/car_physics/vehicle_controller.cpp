#include "platform/car_physics/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane {

namespace {

constexpr float kKmhPerMs = 3.6f;

// Limits within which the car takes the values upgrades and scenes give it.
constexpr float kMinTopSpeedKmh = 5;
constexpr float kMaxTopSpeedKmh = 500;
constexpr float kMaxEngineTorque = 20000;
constexpr float kMaxBrakeTorque = 100000;

// Shift points as shares of the rev limit. The gap between them keeps the gearbox from
// hunting: after an up-shift the revs land well above the down-shift point.
constexpr float kUpShiftRpm = 0.94f;
constexpr float kDownShiftRpm = 0.62f;

// The rev limiter fades the drive out over the last share of the top speed, so the car settles
// at its top speed instead of bouncing off it.
constexpr float kLimiterBand = 0.015f;

// Slip past which traction control and ABS ease off further. The tyre rolls without slip up
// to its peak grip, so any clear slip means the wheel has broken away.
constexpr float kTractionSlip = 0.15f;
constexpr float kLockSlip = -0.15f;
// The brake stays a little under the tyre's peak, since the load it was measured at sways as
// the car pitches, and a locked wheel slides with much less grip.
constexpr float kBrakeGripShare = 0.92f;
constexpr float kDriveGripShare = 0.95f;

// Sideways acceleration (m/s²) the stability control takes as what the tyres can give: a
// little over 1 g, so that it never stands in the way of a car cornering on its grip.
constexpr float kStabilityGrip_ms2 = 1.1f * 9.81f;
// Body slip past which the stability control turns a braking car's nose back towards its path,
// and how fast (rad/s of yaw towards the path per radian of slip past it).
constexpr float kBrakingSlipStart_deg = 10;
constexpr float kBrakingSlipCatch = 3;

// Below this, with no pedal pressed, the brakes hold the car (3.6 km/h: a car settling on its
// springs after it was placed moves no faster).
constexpr float kParkSpeed_ms = 1.0f;

bool finite(float v) {
    return std::isfinite(v);
}

float clamp_or(float v, float lo, float hi, float fallback) {
    return finite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

void VehicleController::set_wheel(WheelPosition pos, WheelCollider* collider, SceneObject* model) {
    VehicleWheel& w = wheel(pos);
    w.collider = collider;
    w.model = model;
    w.left = pos == WheelPosition::FrontLeft || pos == WheelPosition::RearLeft;
    w.front = pos == WheelPosition::FrontLeft || pos == WheelPosition::FrontRight;
    if (collider) w.base_local_position = collider->transform().local_position();
}

bool VehicleController::has_wheels() const {
    return std::all_of(wheels.begin(), wheels.end(),
                       [](const VehicleWheel& w) { return static_cast<bool>(w.collider); });
}

void VehicleController::capture_factory_values() {
    factory_.max_speed_kmh = max_speed_kmh;
    factory_.max_engine_torque = max_engine_torque;
    factory_.brake_torque = brake_torque;
    factory_.fuel_tank_capacity = fuel_tank_capacity;
    factory_.wheels = wheel_tuning::read(this);
    factory_captured_ = true;
}

void VehicleController::kill_engine() {
    engine_running = false;
    rpm_ = 0;
}

void VehicleController::start_engine() {
    if (use_fuel && fuel_tank <= 0) return;
    engine_running = true;
}

void VehicleController::set_customization_mode(bool on) {
    customization_mode_ = on;
    if (on) {
        throttle_input = brake_input = steer_input = handbrake_input = 0;
    }
}

float VehicleController::speed_kmh() const {
    Rigidbody* rb = body();
    return rb ? glm::length(rb->velocity()) * kKmhPerMs : 0.0f;
}

float VehicleController::forward_speed_ms() const {
    Rigidbody* rb = body();
    return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.0f;
}

float VehicleController::top_speed_ms() const {
    return clamp_or(max_speed_kmh, kMinTopSpeedKmh, kMaxTopSpeedKmh, factory_.max_speed_kmh) /
           kKmhPerMs;
}

float VehicleController::steer_limit_deg() const {
    const float t = clamp01(std::abs(forward_speed_ms()) / top_speed_ms());
    return max_steer_angle_deg + (high_speed_steer_angle_deg - max_steer_angle_deg) * t;
}

float VehicleController::wheelbase_m() const {
    const VehicleWheel& f = wheel(WheelPosition::FrontLeft);
    const VehicleWheel& r = wheel(WheelPosition::RearLeft);
    return std::max(0.5f, f.base_local_position.z - r.base_local_position.z);
}

int VehicleController::grounded_wheel_count() const {
    int n = 0;
    for (const VehicleWheel& w : wheels) {
        if (w.collider && w.collider->is_grounded()) ++n;
    }
    return n;
}

Rigidbody* VehicleController::body() const {
    if (Rigidbody* rb = body_.get()) return rb;
    return object().get<Rigidbody>();
}

void VehicleController::refresh_wheel_geometry(WheelPosition pos) {
    VehicleWheel& w = wheel(pos);
    WheelCollider* c = w.collider.get();
    if (!c) return;
    // Offset moves the wheel along the car's sideways axis, away from the centre line.
    const float outward = w.left ? -1.0f : 1.0f;
    c->transform().set_local_position(w.base_local_position + Vec3(outward * w.offset_m, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void VehicleController::on_create() {
    body_ = object().get<Rigidbody>();
    if (!factory_captured_) capture_factory_values();
    sanitize_settings();
    fuel_tank = std::clamp(fuel_tank, 0.0f, fuel_tank_capacity);
}

void VehicleController::on_physics_step() {
    const float dt = time().delta_time;
    if (dt <= 0) return;
    sanitize_settings();
    step_fuel(dt);
    if (!body_) body_ = object().get<Rigidbody>();
    if (!body_) return;

    const float v = forward_speed_ms();
    if (!can_control || customization_mode_) {
        hold_still();
        reversing_ = false;
        gear_ = 1;
        rpm_ = engine_running ? idle_rpm : 0;
        return;
    }
    step_gearbox(dt, v);
    apply_wheels(dt, v);
    apply_body_forces(v);
    apply_anti_roll();
    apply_stability(v);
}

void VehicleController::on_late_frame() {
    pose_wheel_models();
}

// ---------------------------------------------------------------------------------------------
// One physics step

void VehicleController::sanitize_settings() {
    max_speed_kmh = clamp_or(max_speed_kmh, kMinTopSpeedKmh, kMaxTopSpeedKmh,
                             factory_.max_speed_kmh > 0 ? factory_.max_speed_kmh : 180.0f);
    max_engine_torque =
        clamp_or(max_engine_torque, 0, kMaxEngineTorque, factory_.max_engine_torque);
    brake_torque = clamp_or(brake_torque, 0, kMaxBrakeTorque, factory_.brake_torque);
    fuel_tank_capacity = clamp_or(fuel_tank_capacity, 0, 1e6f, factory_.fuel_tank_capacity);
    max_rpm = clamp_or(max_rpm, 1000, 20000, 7000);
    idle_rpm = clamp_or(idle_rpm, 0, 0.5f * max_rpm, 900);
    if (gear_ratios.empty()) gear_ratios = {1.0f};
    for (float& ratio : gear_ratios) ratio = clamp_or(ratio, 0.1f, 20, 1);
    throttle_input = clamp_or(throttle_input, 0, 1, 0);
    brake_input = clamp_or(brake_input, 0, 1, 0);
    handbrake_input = clamp_or(handbrake_input, 0, 1, 0);
    steer_input = clamp_or(steer_input, -1, 1, 0);
}

void VehicleController::step_fuel(float dt) {
    if (use_fuel && engine_running) {
        const float revs = max_rpm > 0 ? clamp01(rpm_ / max_rpm) : 0.0f;
        const float load = can_control && !customization_mode_ ? throttle_input : 0.0f;
        // Idling burns a little; a wide-open throttle at the limiter burns the full rate.
        fuel_tank -= fuel_consumption * dt * (0.04f + 0.96f * load * std::max(revs, 0.3f));
    }
    if (!finite(fuel_tank)) fuel_tank = 0;
    fuel_tank = std::clamp(fuel_tank, 0.0f, fuel_tank_capacity);
    if (use_fuel && fuel_tank <= 0 && engine_running) kill_engine();
}

float VehicleController::band_top_speed_ms(int gear_index) const {
    const float top_ratio = gear_ratios.back();
    return top_speed_ms() * top_ratio / gear_ratios[static_cast<size_t>(gear_index)];
}

float VehicleController::engine_torque_at(float rpm) const {
    // A broad plateau: usable from idle, a peak at 60 % of the limiter, a gentle fall after.
    const float x = max_rpm > 0 ? clamp01(rpm / max_rpm) : 0.0f;
    float shape;
    if (x < 0.6f) {
        shape = 0.72f + 0.28f * (x / 0.6f);
    } else {
        shape = 1.0f - 0.18f * ((x - 0.6f) / 0.4f);
    }
    return max_engine_torque * shape;
}

void VehicleController::step_gearbox(float dt, float v) {
    // Reverse is engaged by holding the brake at a standstill, and left again with the throttle.
    const bool standing = std::abs(v) < 0.6f;
    if (!reversing_ && standing && brake_input > 0.1f && throttle_input < 0.1f) reversing_ = true;
    if (reversing_ && throttle_input > 0.1f && v > -0.6f) reversing_ = false;

    const int gears = static_cast<int>(gear_ratios.size());
    if (!engine_running) {
        rpm_ = 0;
        gear_ = reversing_ ? -1 : std::clamp(gear_, 1, gears);
        return;
    }
    if (reversing_) {
        gear_ = -1;
        const float rev_top = std::max(1.0f, max_reverse_speed_kmh / kKmhPerMs);
        rpm_ = std::max(idle_rpm, max_rpm * std::abs(v) / rev_top);
        return;
    }
    if (gear_ < 1) gear_ = 1;
    gear_ = std::min(gear_, gears);
    const float speed = std::max(0.0f, v);
    auto rpm_in = [&](int g) { return max_rpm * speed / band_top_speed_ms(g - 1); };
    if (shift_timer_ > 0) {
        shift_timer_ -= dt;
    } else if (gear_ < gears && rpm_in(gear_) > kUpShiftRpm * max_rpm) {
        ++gear_;
        shift_timer_ = shift_time_s;
    } else if (gear_ > 1 && rpm_in(gear_ - 1) < kDownShiftRpm * max_rpm) {
        --gear_;
        shift_timer_ = shift_time_s * 0.5f;
    }
    rpm_ = std::clamp(rpm_in(gear_), idle_rpm, max_rpm);
}

bool VehicleController::is_driven(const VehicleWheel& w) const {
    return drive == DriveWheels::All || (drive == DriveWheels::Front) == w.front;
}

void VehicleController::apply_wheels(float dt, float v) {
    // Steering: the lock narrows with speed, and the wheels turn at a finite rate.
    const float target = steer_input * steer_limit_deg();
    steer_angle_deg_ =
        move_towards(steer_angle_deg_, target, steer_speed * max_steer_angle_deg * dt);

    // Drive torque at the wheels (all driven wheels together), signed along the car's forward.
    float drive_torque = 0;
    float braking = brake_input;
    if (engine_running && shift_timer_ <= 0) {
        if (reversing_) {
            const float rev_top = std::max(1.0f, max_reverse_speed_kmh / kKmhPerMs);
            const float limiter = clamp01((rev_top + v) / (rev_top * 0.1f));
            drive_torque =
                -engine_torque_at(rpm_) * reverse_ratio * final_drive * brake_input * limiter;
            braking = throttle_input;
        } else {
            const float top = top_speed_ms();
            const float limiter = clamp01((top - v) / (top * kLimiterBand) + 0.5f);
            drive_torque = engine_torque_at(rpm_) * gear_ratios[static_cast<size_t>(gear_ - 1)] *
                           final_drive * throttle_input * limiter;
        }
    } else if (reversing_) {
        braking = throttle_input;
    }

    int driven = 0;
    for (const VehicleWheel& w : wheels) {
        if (is_driven(w) && w.collider) ++driven;
    }
    // A car that stands with no pedal pressed stays standing, as one left in gear does: a tuned
    // suspension that tilts the body (a long front travel lifts the nose) would otherwise roll
    // it away along the tilt with nobody at the wheel.
    const bool parked = throttle_input < 0.05f && brake_input < 0.05f && handbrake_input < 0.05f &&
                        std::abs(v) < kParkSpeed_ms;
    const float per_wheel_drive = driven > 0 ? drive_torque / driven : 0.0f;

    // Engine braking when coasting in gear keeps the car from rolling on for ever.
    float engine_brake = 0;
    if (engine_running && !reversing_ && throttle_input < 0.05f && v > 2.0f && driven > 0) {
        engine_brake = 0.08f * max_engine_torque * gear_ratios[static_cast<size_t>(gear_ - 1)] *
                       final_drive / driven;
    }

    for (size_t i = 0; i < wheels.size(); ++i) {
        VehicleWheel& w = wheels[i];
        WheelCollider* c = w.collider.get();
        if (!c) continue;
        c->steer_angle = w.front ? steer_angle_deg_ : 0.0f;
        WheelHit hit;
        const bool grounded = c->get_ground_hit(hit);
        // What the tyre can pass on to the road at its present load before it breaks away; a
        // torque above it only spins or locks the wheel and loses grip.
        const float grip_torque = grounded
                                      ? c->forward_friction.extremum_value *
                                            c->forward_friction.stiffness * hit.force * c->radius
                                      : 0.0f;

        float motor = is_driven(w) ? per_wheel_drive : 0.0f;
        if (traction_control) {
            // Up to just under the tyre's peak; a wheel that broke away anyway gets less until
            // it rolls again.
            const float slip = motor >= 0 ? hit.forward_slip : -hit.forward_slip;
            traction_share_[i] = grounded && slip > kTractionSlip
                                     ? std::max(0.4f, traction_share_[i] - 5.0f * dt)
                                     : std::min(1.0f, traction_share_[i] + 2.0f * dt);
            // A tyre that is also holding the car in a bend has less to give along the road.
            const float side_use = clamp01(std::abs(hit.sideways_slip) /
                                           std::max(0.01f, c->sideways_friction.extremum_slip));
            const float room = std::sqrt(std::max(0.04f, 1 - side_use * side_use));
            const float cap = grounded ? kDriveGripShare * grip_torque * traction_share_[i] * room
                                       : 0.25f * std::abs(motor);
            motor = std::clamp(motor, -cap, cap);
        }
        c->motor_torque = motor;

        const float pedal = std::max(braking, handbrake_input);
        float brake = brake_torque * pedal * (w.front ? 1.0f : rear_brake_share);
        // The engine's drag counts against the same tyre: added past the anti-lock cap, a
        // strong engine would lock the driven wheels in a hard stop.
        if (is_driven(w)) brake += engine_brake;
        if (anti_lock_brakes && grounded && std::abs(v) > 1.0f) {
            const float slip = v >= 0 ? hit.forward_slip : -hit.forward_slip;
            abs_share_[i] = slip < kLockSlip ? std::max(0.5f, abs_share_[i] - 10.0f * dt)
                                             : std::min(1.0f, abs_share_[i] + 2.0f * dt);
            // A tyre holding the car in a bend has that much less to give to the brake: braked
            // to its full peak as well, the rear lets go sideways and the car spins.
            const float side_use = clamp01(std::abs(hit.sideways_slip) /
                                           std::max(0.01f, c->sideways_friction.extremum_slip));
            const float room = std::sqrt(std::max(0.04f, 1 - side_use * side_use));
            brake = std::min(brake, kBrakeGripShare * grip_torque * room) * abs_share_[i];
            // A spin starting: the stability control lets the rear brakes off, which gives the
            // rear tyres back the grip to hold the car straight.
            if (!w.front) brake *= 1 - rear_brake_release_;
        } else {
            abs_share_[i] = 1;
        }
        if (!w.front) brake += handbrake_torque * handbrake_input;
        if (parked) brake = std::max(brake, std::max(brake_torque, 1000.0f));
        c->brake_torque = brake;
    }
}

void VehicleController::apply_body_forces(float v) {
    Rigidbody* rb = body_.get();
    const Vec3 vel = rb->velocity();
    const float speed = glm::length(vel);
    if (speed > 0.1f) rb->add_force(-vel * (drag_coefficient * speed));
    if (grounded_wheel_count() > 0) {
        rb->add_force(-transform().up() * (downforce_coefficient * v * v));
    }
}

void VehicleController::apply_anti_roll() {
    Rigidbody* rb = body_.get();
    const Vec3 up = transform().up();
    const std::array<std::pair<WheelPosition, WheelPosition>, 2> axles = {
        std::pair{WheelPosition::FrontLeft, WheelPosition::FrontRight},
        std::pair{WheelPosition::RearLeft, WheelPosition::RearRight}};
    for (const auto& [l, r] : axles) {
        WheelCollider* left = wheel(l).collider.get();
        WheelCollider* right = wheel(r).collider.get();
        if (!left || !right) continue;
        const bool lg = left->is_grounded();
        const bool rg = right->is_grounded();
        if (!lg && !rg) continue;
        // The bar pushes the more compressed side up and the other down, which levels the car.
        const float diff = (left->suspension_compression() * left->suspension_distance) -
                           (right->suspension_compression() * right->suspension_distance);
        const float force = diff * anti_roll;
        if (lg) rb->add_force_at_position(up * force, left->transform().position());
        if (rg) rb->add_force_at_position(-up * force, right->transform().position());
    }
}

void VehicleController::hold_still() {
    steer_angle_deg_ = 0;
    for (VehicleWheel& w : wheels) {
        WheelCollider* c = w.collider.get();
        if (!c) continue;
        c->motor_torque = 0;
        c->steer_angle = 0;
        c->brake_torque = std::max(brake_torque, 1000.0f) + (w.front ? 0.0f : handbrake_torque);
    }
}

void VehicleController::pose_wheel_models() {
    Transform& car = transform();
    const Vec3 car_pos = car.position();
    const Quat car_rot = car.rotation();
    const Quat car_inv = glm::inverse(car_rot);
    const Vec3 forward = car_rot * vec_forward;
    for (VehicleWheel& w : wheels) {
        WheelCollider* c = w.collider.get();
        SceneObject* model = w.model.get();
        if (!c || !model) continue;
        Vec3 pos;
        Quat rot;
        c->get_world_pose(pos, rot);
        // Camber tilts the wheel about the car's length; negative leans its top inwards, which
        // is the opposite roll on the two sides.
        const float roll = glm::radians(w.left ? w.camber_deg : -w.camber_deg);
        const Quat world_rot = glm::angleAxis(roll, forward) * rot;
        Transform& t = model->transform();
        if (t.parent() == &car && car.lossy_scale() == Vec3(1)) {
            // The usual build: the model hangs straight off the car, whose pose is known here.
            t.set_local_position(car_inv * (pos - car_pos));
            t.set_local_rotation(car_inv * world_rot);
        } else {
            t.set_position_and_rotation(pos, world_rot);
        }
    }
}

void VehicleController::apply_stability(float v) {
    rear_brake_release_ = 0;
    if (stability_control <= 0 || v < 3.0f || grounded_wheel_count() < 3) return;
    Rigidbody* rb = body_.get();
    // The yaw rate the steering asks for (a bicycle model without slip), against the one the
    // car has. Turning faster than asked is a spin starting: a yaw torque takes the excess out.
    const Vec3 up = transform().up();
    const float yaw_rate = glm::dot(rb->angular_velocity(), up);
    // No tyre turns the car faster than its grip allows (a = v·r), so past that the steering
    // only asks for a slide; the reference stops there, or a lift-off at speed would spin the
    // car with the control looking on.
    const float geometric = v * std::tan(glm::radians(steer_angle_deg_)) / wheelbase_m();
    const float grip_limit = kStabilityGrip_ms2 / v;
    const float asked = std::clamp(geometric, -grip_limit, grip_limit);
    const float inertia = rb->inertia_tensor().y;
    // Braking in a bend moves the load forward off the rear tyres, and the car slides on past
    // what its tyres do at the limit with its yaw rate still within what the steering asks:
    // past that slip the control swings the nose back towards where the car goes (a handbrake
    // turn is left alone).
    if (brake_input > 0.1f && handbrake_input < 0.05f && !reversing_) {
        Vec3 vel = rb->velocity();
        vel -= up * glm::dot(vel, up);
        Vec3 fwd = transform().forward();
        fwd -= up * glm::dot(fwd, up);
        if (glm::length(vel) > 5.0f && glm::length(fwd) > 1e-3f) {
            vel = glm::normalize(vel);
            fwd = glm::normalize(fwd);
            const float slip = std::atan2(glm::dot(glm::cross(fwd, vel), up), glm::dot(fwd, vel));
            const float over = std::abs(slip) - glm::radians(kBrakingSlipStart_deg);
            if (over > 0) {
                const float side = slip > 0 ? 1.0f : -1.0f;
                const float towards = yaw_rate * side;  // the nose's turn towards the path
                const float wanted = kBrakingSlipCatch * over;
                if (towards < wanted) {
                    rb->add_torque(
                        up * (side * (wanted - towards) * inertia * 6.0f * stability_control));
                }
            }
        }
    }
    if (std::abs(yaw_rate) <= std::abs(asked) + 0.05f) return;
    const float excess = yaw_rate - std::clamp(asked, -std::abs(yaw_rate), std::abs(yaw_rate));
    rb->add_torque(up * (-excess * inertia * 6.0f * stability_control));
    rear_brake_release_ = std::clamp(std::abs(excess) * 2.0f * stability_control, 0.0f, 0.8f);
}

}  // namespace pitlane
