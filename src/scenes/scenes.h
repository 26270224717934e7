// The build list: every scene of the game, in build order. Position 0 is the start-up scene,
// 1 the garage "0bMainMenu".
#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

void register_all(Engine& engine);

}  // namespace pitlane::scenes
