// The race levels, one row each: the level's name, laps, shape, time limit and its two computer
// cars. Closed circuits are driven for a number of laps; point-to-point sprints once.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "race/track_path.h"

namespace pitlane::scenes {

// One of a level's two computer cars: the car it drives and how it drives it. No pace by
// default: a level row that forgets its rivals fails the content test instead of racing two
// first cars at some made-up speed.
struct RivalDef {
    int car = 0;              // catalogue index
    float pace_kmh = 0;       // the speed it aims for on the straights
    float line_m = 0;         // its line: this far right of the centre line (left if negative)
    float corner_accel = 7;   // sideways m/s² it plans bends with (lower: slower through them)
    float braking_decel = 6;  // m/s² it plans its braking with (lower: it brakes earlier)
};

struct TrackDef {
    std::string name;
    int laps = 1;  // closed circuits only
    pitlane::race::TrackShape shape;
    float road_width_m = 16;
    // The time limit: `dakika` whole minutes plus `saniye` seconds.
    float dakika = 2;
    float saniye = 59;
    // The level's pace: the speed its quicker computer car aims for on the straights, and the
    // one the autopilot scales by its skill.
    float pace_kmh = 0;
    std::array<RivalDef, 2> rivals{};  // the quicker first
};

const std::vector<TrackDef>& race_tracks();

}  // namespace pitlane::scenes
