// RaceLine: the centre line a race level carries and the speed its computer cars aim for, for
// whatever drives along it (the level's computer cars are given theirs directly; the autopilot
// finds the line here).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane::race {

class RaceLine : public Component {
  public:
    // Settings (filled by the scene)
    std::vector<Vec3> centre;
    bool closed = true;
    float target_speed_kmh = 120;
    std::string type_name() const override { return "RaceLine"; }
};

}  // namespace pitlane::race
