#include "platform/vehicle/player_driver.h"

#include <algorithm>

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

void PlayerDriver::on_frame() {
    VehicleController* car = object().get<VehicleController>();
    if (!car || current_player_car(engine()) != car) return;
    if (WaypointDriver* ai = object().get<WaypointDriver>(); ai && ai->is_active_and_enabled()) {
        return;
    }
    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
    if (use_keyboard) {
        const float vertical = input().axis("Vertical");
        throttle = std::max(0.0f, vertical);
        brake = std::max(0.0f, -vertical);
        steer = input().axis("Horizontal");
        if (input().key(Key::Space)) handbrake = 1;
    }
    if (use_mobile_controls) {
        if (MobileControls* mc = controls()) {
            if (mc->throttle_pressed) throttle = 1;
            if (mc->brake_pressed) brake = 1;
            steer += mc->steer();
        }
    }
    car->throttle_input = throttle;
    car->brake_input = brake;
    car->steer_input = std::clamp(steer, -1.0f, 1.0f);
    car->handbrake_input = handbrake;
}

}  // namespace pitlane
