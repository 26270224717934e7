#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// The garage "0bMainMenu": the money balance and the level selection, with the selected car on
// show. The showroom, upgrades and shops grow here.
void build_garage(Engine& engine);

}  // namespace pitlane::scenes
