// The driver figure's animator controller: idle, a walk that moves the figure by root motion,
// getting in (root motion into the seat), sitting inside (root motion off) and getting out,
// with the four state behaviours on their states. Shared by every scene with a driver figure.
#pragma once

#include "platform/engine/core/math.h"

namespace pitlane {
class Animator;
}  // namespace pitlane

namespace pitlane::vehicles {

struct DriverStatesDef {
    float walk_speed_mps = 1.6f;
    float climb_seconds = 1.2f;         // getting in, and getting out
    Vec3 climb_in_mps{0, -0.3f, 1.0f};  // into the car along the entry's forward, sinking
};

void build_driver_states(Animator& a, const DriverStatesDef& def = {});

}  // namespace pitlane::vehicles
