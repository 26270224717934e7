// The car catalogue: the game's cars in catalogue order (the order of the showroom and of
// the vehicle package's vehicle list, so a car's index is the same everywhere), one row each,
// and their registration as engine templates plus the "VehicleList" asset.
#pragma once

#include <string>
#include <vector>

#include "platform/car_physics/vehicle_def.h"

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

struct CarRow {
    std::string display_name;  // shown under the car in the showroom
    int price = 25000;
    bool unlocked = false;  // owned from the start
    VehicleDef car;         // its template name, paint and tuning
};

// The cars, cheapest first; each row's `car.catalogue_index` is its position.
const std::vector<CarRow>& car_catalogue();

// Registers one engine template per car (named after its `template_name`), sets the vehicle
// list asset "VehicleList" to them in catalogue order and the showroom's catalogue "SpawnCars"
// to the same rows. Safe to call again (it replaces all three).
void register_car_templates(Engine& engine);

}  // namespace pitlane::scenes
