#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// "DayNight": a small drive-round map with the day-night cycle, its clock, street lamps, the
// radio in the car and ambient sounds. It serves until the free-drive and open-world maps carry
// the cycle themselves.
void build_daynight(Engine& engine);

}  // namespace pitlane::scenes
