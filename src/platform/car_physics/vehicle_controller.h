// VehicleController: the car controller on every race car and car template. It turns a driver's
// inputs (throttle, brake, steering, handbrake) into wheel torques and steer angles through a
// small engine model (torque curve, automatic gearbox, rev limiter at the top speed), keeps the
// fuel, and poses the visible wheels. Drivers (PlayerDriver, WaypointDriver) only write inputs.
//
// Each physics step, in order: fuel, inputs (ignored while control is off or in customization
// mode: the car then brakes to hold still), gearbox, wheel torques and steering, air drag and
// downforce, anti-roll. The wheels are four WheelColliders on child objects, front-left,
// front-right, rear-left, rear-right; their suspension and friction come from the physics layer.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/car_physics/wheel_tuning.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

class WheelCollider;
class Rigidbody;

// Every car's objects sit on this layer, so that a driver looking for traffic asks the
// physics about cars only, not about the road and the barriers.
inline constexpr int kVehicleLayer = 8;
// Walls and barriers: the bodywork meets them, but a wheel's short ray down to the ground never
// looks for them (a barrier solid spans the whole track, so its triangle tree would be walked
// by every wheel on every step for nothing).
inline constexpr int kWallLayer = 9;
inline constexpr LayerMask kWheelGroundLayers =
    ~(layer_bit(kIgnoreRaycastLayer) | layer_bit(kWallLayer));

enum class WheelPosition { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };
enum class DriveWheels { Front, Rear, All };

// One of the four wheels: the physics wheel, its visible model and the tuning that is ours
// (camber and offset are geometry the physics wheel does not know about).
struct VehicleWheel {
    Ref<WheelCollider> collider;
    Ref<SceneObject> model;             // visible wheel, put on the collider's pose every frame
    Vec3 base_local_position{0, 0, 0};  // where the builder put the wheel, before the offset
    float camber_deg = 0;
    float offset_m = 0;  // outwards: away from the car's centre line
    bool left = true;
    bool front = true;
};

class VehicleController : public Component {
  public:
    // ---- engine, gearbox and brakes (the template fills these; upgrades set three of them) ----
    float max_speed_kmh = 180;      // top speed: the rev limiter in the top gear
    float max_engine_torque = 300;  // N·m at the crank, at the peak of the torque curve
    float brake_torque = 2500;      // N·m on each wheel at full brake
    float handbrake_torque = 6000;  // N·m on each rear wheel
    float idle_rpm = 900;
    float max_rpm = 7000;
    std::vector<float> gear_ratios{3.3f, 2.1f, 1.5f, 1.15f, 0.92f};
    float final_drive = 3.6f;
    float reverse_ratio = 3.2f;  // reverse tops out at `max_reverse_speed_kmh`
    float max_reverse_speed_kmh = 35;
    float shift_time_s = 0.15f;  // no drive while a shift is in progress
    DriveWheels drive = DriveWheels::Rear;

    // ---- steering and handling ----
    float max_steer_angle_deg = 34;        // at a standstill
    float high_speed_steer_angle_deg = 9;  // at the top speed; in between it blends
    float steer_speed = 4;                 // full lock per second the front wheels turn
    float drag_coefficient = 0.38f;        // air drag F = c·v² (N, v in m/s)
    float downforce_coefficient = 1.0f;    // F = c·v² pressing the car onto the road
    float anti_roll = 9000;                // N per metre of compression difference on an axle
    float rear_brake_share = 0.75f;        // rear brake torque as a share of the front's
    bool traction_control = true;          // keeps the drive within what the tyres can take
    bool anti_lock_brakes = true;          // eases a brake whose wheel locks
    float stability_control = 1.0f;        // 0 off; damps a spin the steering did not ask for

    // ---- fuel ----
    bool use_fuel = false;           // consumption switch; the level is kept in range regardless
    float fuel_tank_capacity = 62;   // litres
    float fuel_tank = 62;            // litres, kept within 0..capacity at every fuel step
    float fuel_consumption = 0.04f;  // litres a second at full throttle at the rev limit

    // ---- state other components switch ----
    bool can_control = true;  // off: the driver is ignored and the car holds still
    bool engine_running = true;

    // ---- inputs, written by the car's driver each frame or step ----
    float throttle_input = 0;   // 0..1
    float brake_input = 0;      // 0..1; held at a standstill it reverses
    float steer_input = 0;      // -1 (full left) .. 1 (full right)
    float handbrake_input = 0;  // 0..1: all four brakes, more on the rear; never reverses

    std::array<VehicleWheel, 4> wheels;

    // Wires one wheel: the builder calls this for the four positions before the car is created.
    void set_wheel(WheelPosition pos, WheelCollider* collider, SceneObject* model);
    VehicleWheel& wheel(WheelPosition pos) { return wheels[static_cast<size_t>(pos)]; }
    const VehicleWheel& wheel(WheelPosition pos) const { return wheels[static_cast<size_t>(pos)]; }
    bool has_wheels() const;

    // The template's own values, taken when the car is created, before anything tuned it.
    struct Factory {
        float max_speed_kmh = 0;
        float max_engine_torque = 0;
        float brake_torque = 0;
        float fuel_tank_capacity = 0;
        WheelTuning wheels;
    };
    const Factory& factory() const { return factory_; }
    // Takes the present values as the template's; the builder calls it once the car is built.
    void capture_factory_values();

    // ---- operations ----
    void kill_engine();   // stops the engine: no drive, the car coasts
    void start_engine();  // runs it again, if there is fuel (or consumption is off)
    // Customization mode (the garage's tuning screen): the car holds still, ignores its driver
    // and keeps its wheel models on their new geometry.
    void set_customization_mode(bool on);
    bool customization_mode() const { return customization_mode_; }

    // ---- readouts ----
    float speed_kmh() const;     // ground speed, never negative
    float top_speed_ms() const;  // the top speed as the car uses it (within its limits)
    // Front-wheel lock at the present speed, degrees: what full steering input gives.
    float steer_limit_deg() const;
    float steer_angle_deg() const { return steer_angle_deg_; }
    float wheelbase_m() const;
    float forward_speed_ms() const;  // along the car's forward axis; negative when reversing
    int current_gear() const { return gear_; }  // 1.. forward, -1 reverse, 0 neutral
    float engine_rpm() const { return rpm_; }
    bool reversing() const { return reversing_; }
    int grounded_wheel_count() const;
    Rigidbody* body() const;

    std::string type_name() const override { return "VehicleController"; }

    // Applies a wheel's tuning (offset, camber) to its objects; the tuning operations call it.
    void refresh_wheel_geometry(WheelPosition pos);

  protected:
    void on_create() override;
    void on_physics_step() override;
    void on_late_frame() override;

  private:
    void sanitize_settings();
    void step_fuel(float dt);
    void step_gearbox(float dt, float forward_speed);
    float engine_torque_at(float rpm) const;
    float band_top_speed_ms(int gear_index) const;
    bool is_driven(const VehicleWheel& w) const;
    void apply_wheels(float dt, float forward_speed);
    void apply_body_forces(float forward_speed);
    void apply_anti_roll();
    void apply_stability(float forward_speed);
    void pose_wheel_models();
    void hold_still();

    Factory factory_;
    bool factory_captured_ = false;
    bool customization_mode_ = false;
    int gear_ = 1;
    float rpm_ = 0;
    float shift_timer_ = 0;
    bool reversing_ = false;
    float steer_angle_deg_ = 0;
    float traction_ = 1;                               // traction control's share of the drive
    std::array<float, 4> abs_share_{1, 1, 1, 1};       // anti-lock share of each wheel's brake
    std::array<float, 4> traction_share_{1, 1, 1, 1};  // traction control's share of the drive
    float rear_brake_release_ = 0;  // share of the rear brakes the stability control lets off
    Ref<Rigidbody> body_;
};

}  // namespace pitlane
