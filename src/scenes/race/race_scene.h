#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// The race scene "Race": every race level (one shown at a time by the level layout switch), the
// player's spawn, the shared HUD with the on-screen driving controls, the camera and the light.
void build_race(Engine& engine);

// The number of race levels in the scene.
int race_level_count();

}  // namespace pitlane::scenes
