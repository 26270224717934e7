// Game time. Scaled time is the game's clock and its pause (time scale 0 stops it, and the
// physics with it); real time always runs. Times are kept in double so that hours of 1/60 s
// frames add up without drift, and read as float like the rest of the game's numbers.
#pragma once

#include <cstdint>

namespace pitlane {

struct Time {
    double time = 0;                // scaled seconds since start-up
    double unscaled_time = 0;       // real seconds since start-up
    float delta_time = 0;           // this frame's scaled seconds (the fixed step inside it)
    float unscaled_delta_time = 0;  // this frame's real seconds
    float time_scale = 1;           // 0 pauses; 1 is normal speed
    // While held (a full-screen advert is up) the clock stands whatever the time scale: a scale
    // the game sets meanwhile takes effect when the hold ends.
    bool held = false;
    float fixed_delta_time = 0.02f;      // one physics step
    float maximum_delta_time = 0.3333f;  // a longer frame is cut to this much game time
    int64_t frame_count = 0;
    int target_frame_rate = -1;    // -1: as fast as the display allows
    bool in_physics_step = false;  // true while on_physics_step hooks run
};

}  // namespace pitlane
