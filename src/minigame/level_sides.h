// The four faces of the tunnel and the record the scene fills for each.
#pragma once

#include <cstdint>

#include "platform/engine/core/math.h"

namespace pitlane::minigame {

enum class LevelSides : int32_t { Left = 0, Right = 1, Up = 2, Down = 3 };

struct vx_SidesInfo {
    LevelSides Side = LevelSides::Down;
    LevelSides Oposite = LevelSides::Up;  // where a flip from this face lands
    Vec3 LevelPosition{0, 0, 0};          // scene configuration only
    Vec3 LevelRotation{0, 0, 0};          // scene configuration only
    float YOffSet = 0;  // the face's plane: the player's x on Left/Right, its y on Up/Down
};

inline bool is_vertical(LevelSides s) {
    return s == LevelSides::Up || s == LevelSides::Down;
}

}  // namespace pitlane::minigame
