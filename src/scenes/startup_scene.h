#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// Start-up: shows the loading screen and loads the garage behind it.
void build_startup(Engine& engine);
// The garage "0bMainMenu": the money balance for now; the showroom grows here.
void build_garage(Engine& engine);

}  // namespace pitlane::scenes
