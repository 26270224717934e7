#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// Free drive "FreeDrive": an open map with roads, hills, a town and ramps by a lake, on a
// thirteenth of a tank. Its GameManager ends the game when the fuel runs out; the lake ends it
// too.
void build_freedrive(Engine& engine);

}  // namespace pitlane::scenes
