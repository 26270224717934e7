#include "platform/vehicle/player_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "platform/vehicle/waypoint_driver.h"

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
    return std::clamp(needed_deg / lock_deg, 0.3f, 1.0f);
}

void PlayerDriver::on_frame() {
    VehicleController* car = object().get<VehicleController>();
    if (!car || current_player_car(engine()) != car) return;
    if (WaypointDriver* ai = object().get<WaypointDriver>(); ai && ai->is_active_and_enabled()) {
        return;
    }
    float throttle = 0, brake = 0, handbrake = 0;
    float wanted = 0;  // from the keys and the on-screen buttons: -1, 0 or 1
    if (use_keyboard) {
        const float vertical = input().axis("Vertical");
        throttle = std::max(0.0f, vertical);
        brake = std::max(0.0f, -vertical);
        wanted = input().axis_raw("Horizontal");
        if (input().key(Key::Space)) handbrake = 1;
    }
    if (use_mobile_controls) {
        if (MobileControls* mc = controls()) {
            if (mc->throttle_pressed) throttle = 1;
            if (mc->brake_pressed) brake = 1;
            wanted += mc->steer();
        }
    }
    wanted = std::clamp(wanted, -1.0f, 1.0f);
    const float limit = steer_input_limit(*car, std::abs(car->forward_speed_ms()), steer_limit_accel);
    wanted *= limit;
    // Towards the wanted steering at the ramp's rate; back towards the centre a little faster.
    const bool returning = std::abs(wanted) < std::abs(digital_steer_) ||
                           wanted * digital_steer_ < 0;
    const float rate = returning ? steer_return_rate : steer_rate;
    digital_steer_ = move_towards(digital_steer_, wanted, rate * time().delta_time);
    const float steer = digital_steer_;
    car->throttle_input = throttle;
    car->brake_input = brake;
    car->steer_input = std::clamp(steer, -1.0f, 1.0f);
    car->handbrake_input = handbrake;
}

}  // namespace pitlane
