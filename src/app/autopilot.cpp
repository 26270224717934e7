/*
 * The service puts one Autopilot object into each scene while enabled, and that object polls every
 * frame until both the car and the race line exist, then attaches the driver once.
 */
#include "app/autopilot.h"
#include "platform/engine/core/log.h"

#include "platform/car_physics/player_driver.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/car_physics/waypoint_driver.h"
#include "race/race_line.h"

namespace pitlane::app {
using pitlane::race::RaceLine;

void Autopilot::on_frame() {
    if (attached_) return;
    VehicleController* car = current_player_car(engine());
    RaceLine* line = engine().find_object_of_type<RaceLine>();
    if (!car || !line) return;
    // The human driver is switched off first, so that two drivers do not steer one car.
    if (PlayerDriver* human = car->object().get<PlayerDriver>()) human->set_enabled(false);
    car->object().add_configured<WaypointDriver>([&](WaypointDriver& d) {
        d.waypoints = line->centre;
        d.closed_path = line->closed;
        d.target_speed_kmh = line->target_speed_kmh;
        d.skill = skill;
    });
    attached_ = true;
    log_info("Autopilot drives the player's car at skill " + std::to_string(skill).substr(0, 4));
}

void AutopilotService::frame_begin(Engine& engine) {
    // `placed_` is cleared when a scene unloads, so the next scene gets its own object; a negative
    // index means no scene is active yet.
    if (!enabled || placed_ || engine.active_scene_index() < 0) return;
    engine.create_object("Autopilot")->add<Autopilot>()->skill = skill;
    placed_ = true;
}

}  // namespace pitlane::app
