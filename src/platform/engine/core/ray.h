// A half line from a point: what cameras hand to ray casts and what the physics casts along.
#pragma once

#include "platform/engine/core/math.h"

namespace pitlane {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 point_at(float distance) const { return origin + direction * distance; }
};

}  // namespace pitlane
