#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// Start-up: shows the loading screen and loads the garage behind it.
void build_startup(Engine& engine);

}  // namespace pitlane::scenes
