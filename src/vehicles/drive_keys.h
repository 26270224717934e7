// The arcade car's keys as one record: the arrow keys (or WASD), B and Space, and the same
// from a game controller: left stick or d-pad to steer, right trigger or A to drive forward,
// left trigger back, left shoulder for the handbrake, X for the flip push. The controller's
// B, Back and Start are the phone's back button everywhere (the backend presses Escape for
// them), so driving leaves them alone; X also presses Space there, which is the flip push.
// Read on every physics step.
#pragma once

#include "platform/engine/input/input.h"

namespace pitlane::vehicles {

struct DriveKeys {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool handbrake = false;
    bool flip = false;
};

// A stick counts as held past this much deflection.
inline constexpr float kStickHeld = 0.35f;

DriveKeys read_drive_keys(const Input& input);

}  // namespace pitlane::vehicles
