// The arcade car's keys as one record: the arrow keys (or WASD), B and Space, and the same
// from a game controller (left stick or d-pad to steer, right / left trigger or A / X to drive
// forward / back, B for the handbrake, Y for the flip push). Read on every physics step.
#pragma once

#include "platform/engine/input/input.h"

namespace pitlane {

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

}  // namespace pitlane
