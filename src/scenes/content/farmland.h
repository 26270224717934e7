// Farmland: stretches of open country that a map lays out in fields (see kit/surfaces.h), so
// the land shows a patchwork from the air. A zone is a rectangle on the ground, level, that
// keeps off every road, building, hill and shore of its map.
#pragma once

#include "platform/engine/core/math.h"

namespace pitlane::scenes {

struct FarmZone {
    Vec2 min_xz{0, 0};
    Vec2 max_xz{0, 0};
};

}  // namespace pitlane::scenes
