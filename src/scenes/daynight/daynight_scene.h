#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// "DayNight": a small drive-round map with the day-night cycle, its clock, street lamps, the
// radio in the car, ambient sounds and the pause menu; the garage's FREE DRIVE offers it.
void build_daynight(Engine& engine);

}  // namespace pitlane::scenes
