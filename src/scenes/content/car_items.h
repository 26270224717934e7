// What the garage fits to every car template: the rim, neon and spoiler models with their
// holders (T_Rings, Neons_Tuning, Car_Spoiler), the paint loader (ColorLoader) and the upgrade
// loader (UpgradeLoader), each carrying the car's catalogue index.
#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// Registers the "items" car part; call after register_car_looks (it paints the looks' shell)
// and before the car templates are first built.
void register_car_items(Engine& engine);

}  // namespace pitlane::scenes
