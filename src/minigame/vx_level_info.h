// The mini-game's two modes and one row of its level table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pitlane {
struct AudioClip;
}  // namespace pitlane

namespace pitlane::minigame {

enum class GameMode : int32_t { PickUp = 1, Free = 2 };

struct vx_LevelInfo {
    std::string Name = {};                        // level title
    std::string SubName = {};                     // optional subtitle ("" = none)
    int Speed = 1;                                // scroll speed
    int PointsNeeded = 0;                         // PickUp: score to exceed to leave the level
    int ProgresiveNeeded = 0;                     // Free: progressive score to exceed
    int ObstaclesLevel = 0;                       // obstacle difficulty reached on entry
    bool isNewLevel = false;                      // entering it moves to the next palette
    std::shared_ptr<AudioClip> m_AudioClip = {};  // optional voice line, 1 s after entry
};

}  // namespace pitlane::minigame
