#include "garage/upgrade_loader.h"

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane::garage {

namespace {

// The value for a stored level; a level outside the table (a damaged save) takes the nearest
// end of it, so the car stays within what was built for it.
float at_level(const std::vector<float>& table, int level, const char* what) {
    const int last = static_cast<int>(table.size()) - 1;
    if (level < 0 || level > last) {
        log_info(std::string("UpgradeLoader: ") + what + " level " + std::to_string(level) +
                 " is outside 0.." + std::to_string(last));
        level = level < 0 ? 0 : last;
    }
    return table[static_cast<size_t>(level)];
}

}  // namespace

void UpgradeLoader::on_first_frame() {
    if (engine().active_scene_name().find("MainMenu") != std::string::npos) return;
    VehicleController* player = current_player_car(engine());
    if (!player) return;
    // Every car carries a loader; the computer cars' own must not put their template's values
    // on the player's car.
    if (const auto* own = object().get<VehicleController>(); own && own != player) return;
    const int car_index = prefs().get_int(keys::kSelectedPlayerCarIndex, 0);
    if (!maxSpeed.empty()) {
        player->max_speed_kmh =
            at_level(maxSpeed, prefs().get_int(keys::speed(car_index), 0), "speed");
    }
    if (!enginePower.empty()) {
        player->max_engine_torque =
            at_level(enginePower, prefs().get_int(keys::engine(car_index), 0), "engine");
    }
    if (!brakeUpgrade.empty()) {
        player->brake_torque =
            at_level(brakeUpgrade, prefs().get_int(keys::brake(car_index), 0), "brake");
    }
}

}  // namespace pitlane::garage
