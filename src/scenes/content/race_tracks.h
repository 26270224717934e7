// The twelve race tracks, one row each: the level's name, laps, shape and time limit. Closed
// circuits are driven for a number of laps; point-to-point sprints once.
#pragma once

#include <string>
#include <vector>

#include "race/track_path.h"

namespace pitlane::scenes {

struct TrackDef {
    std::string name;
    int laps = 1;  // closed circuits only
    TrackShape shape;
    float road_width_m = 16;
    // The time limit: `dakika` whole minutes plus `saniye` seconds.
    float dakika = 2;
    float saniye = 59;
};

const std::vector<TrackDef>& race_tracks();

}  // namespace pitlane::scenes
