#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// Start-up: the ad manager and the shared loading screen; the ad manager shows the screen and
// loads the garage behind it.
void build_startup(Engine& engine);

}  // namespace pitlane::scenes
