/*
 * Reads the selected car's index from the saved settings when the marker is created and spawns
 * that list entry at the marker's pose, or entry 0 when the index has none.
 */
#include "garage/car_spawn.h"

#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane::garage {

void CarSpawn::on_create() {
    index = prefs().get_int(keys::kSelectedPlayerCarIndex, 0);
    auto list = VehicleSceneManager::vehicle_list(engine());
    // The fallback to entry 0 needs a list with at least one car.
    if (!list || list->size() == 0) {
        log_error("CarSpawn: no vehicle list; no player car placed");
        return;
    }
    const VehicleTemplate* entry = list->at(index);
    if (!entry) {
        // A save from a build with more cars must not leave the level without a car.
        log_error("CarSpawn: car " + std::to_string(index) +
                  " is not in the vehicle list; using car 0");
        // `index` keeps the saved number.
        entry = list->at(0);
    }
    VehicleSceneManager::get(engine()).spawn(*entry, transform().position(), transform().rotation(),
                                             true, true, true);
}

}  // namespace pitlane::garage
