// GameType: the kind of a level scene. Only FreeDrive and Racing change what the level panels
// do; the others behave alike.
#pragma once

#include <cstdint>

namespace pitlane::race {

enum class GameType : int32_t {
    Drift = 1,
    Parking = 2,
    Stunt = 3,
    FreeDrive = 4,
    Parking1 = 5,
    Racing = 6,
};

}  // namespace pitlane::race
