#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// "DriverYard": the driver figure on foot in a walled yard, moved by pointing and clicking
// (CharacterDriverController): a left click walks it there, a right click makes it strike
// towards the point, and typed letters play its pain and its three deaths. Reached from the
// map choice; the pause menu leads back to the garage.
void build_driveryard(Engine& engine);

}  // namespace pitlane::scenes
