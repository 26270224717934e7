// Drives a kept race again: a fresh engine with the replay's saved keys, seed and autopilot
// builds the race scene, takes the replay's frame times and the player's pedals at every physics
// step, and is held to the replay frame by frame: the player's car must stand where it stood
// (within a millimetre) and cross the line in the same frame.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/core/engine.h"
#include "race/replay_file.h"

namespace pitlane::app {

struct ReplayCheck {
    bool same = false;      // reached the recorded finish frame, frame for frame
    int frames = 0;         // frames driven
    int finish_frame = -1;  // where the race driven again finished (-1: it did not)
    double finish_s = 0;
    std::string apart;  // where and how it went apart
};

// `attach` runs on the new engine before the race scene is built (a window); `after_frame`
// after each frame (pacing a window). Returns at the recorded finish frame or where it went
// apart.
ReplayCheck drive_replay(
    const race::Replay& replay, const std::function<void(Engine&)>& attach = {},
    const std::function<void(Engine&, const race::ReplayFrame&)>& after_frame = {});

}  // namespace pitlane::app
