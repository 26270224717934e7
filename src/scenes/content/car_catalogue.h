// The car catalogue: the game's six cars in catalogue order (the order of the showroom and of
// the vehicle package's vehicle list, so a car's index is the same everywhere), and their
// registration as engine templates plus the "VehicleList" asset.
#pragma once

#include <vector>

#include "scenes/content/car_builder.h"

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// The cars, cheapest first.
const std::vector<CarDef>& car_catalogue();

// Registers one engine template per car (named after its `template_name`) and sets the vehicle
// list asset "VehicleList" to them in catalogue order. Safe to call again (it replaces both).
void register_car_templates(Engine& engine);

}  // namespace pitlane::scenes
