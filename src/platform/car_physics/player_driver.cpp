#include "platform/car_physics/player_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/car_physics/mobile_controls.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/car_physics/waypoint_driver.h"
#include "platform/engine/core/engine.h"

namespace pitlane {

MobileControls* PlayerDriver::controls() {
    if (MobileControls* c = controls_.get(); c && c->is_active_and_enabled()) return c;
    // The controls may be shown later (or never); looking every half second is plenty.
    const auto frame = engine().time().frame_count;
    if (frame < next_controls_search_) return nullptr;
    next_controls_search_ = static_cast<int>(frame) + 30;
    controls_ = engine().find_object_of_type<MobileControls>();
    return controls_.get();
}

float PlayerDriver::steer_input_limit(const VehicleController& car, float speed_ms,
                                      float limit_accel) {
    const float lock_deg = car.steer_limit_deg();
    if (speed_ms < 1 || lock_deg <= 0) return 1;
    // Bicycle model: the wheel angle that turns the car on a circle of radius v²/a.
    const float needed_deg =
        glm::degrees(std::atan(car.wheelbase_m() * limit_accel / (speed_ms * speed_ms)));
    return std::clamp(needed_deg / lock_deg, 0.0f, 1.0f);
}

void PlayerDriver::on_frame() {
    VehicleController* car = object().get<VehicleController>();
    if (!car || current_player_car(engine()) != car) return;
    if (WaypointDriver* ai = object().get<WaypointDriver>(); ai && ai->is_active_and_enabled()) {
        return;
    }
    float throttle = 0, brake = 0, handbrake = 0;
    float keys = 0;     // the keyboard's steering: -1, 0 or 1
    float buttons = 0;  // the on-screen buttons' (and a controller's through them)
    if (use_keyboard) {
        const float vertical = input().axis("Vertical");
        throttle = std::max(0.0f, vertical);
        brake = std::max(0.0f, -vertical);
        keys = input().axis_raw("Horizontal");
        if (input().key(Key::Space)) handbrake = 1;
    }
    if (use_mobile_controls) {
        if (MobileControls* mc = controls()) {
            if (mc->throttle_pressed) throttle = 1;
            if (mc->brake_pressed) brake = 1;
            buttons = mc->steer();
        }
    }
    const float limit =
        steer_input_limit(*car, std::abs(car->forward_speed_ms()), steer_limit_accel);
    // The keys move towards what they ask, back to the centre a little faster; the buttons,
    // which a thumb holds, act at once (the wheels still turn at their own rate). The ramp is
    // kept as a share of the limit, so the limit narrowing as the car speeds up never jerks it.
    const float speed = std::abs(car->forward_speed_ms());
    const float blend = clamp01((speed - slow_steer_below_ms) /
                                std::max(0.1f, fast_steer_above_ms - slow_steer_below_ms));
    // At a crawl the rate is in shares of full lock; as a share of the limit it is the same.
    const float build_rate = steer_rate + (steer_rate_at_speed - steer_rate) * blend;
    const bool returning = std::abs(keys) < std::abs(key_share_) || keys * key_share_ < 0;
    key_share_ = move_towards(key_share_, keys,
                              (returning ? steer_return_rate : build_rate) * time().delta_time);
    const float steer = std::clamp((key_share_ + buttons) * limit, -limit, limit);
    car->throttle_input = throttle;
    car->brake_input = brake;
    car->steer_input = std::clamp(steer, -1.0f, 1.0f);
    car->handbrake_input = handbrake;
}

}  // namespace pitlane
