// The mini-game's saved keys, kept in one place. A boolean is stored as 1 or 0 and reads as true
// exactly when the stored number is 1.
#pragma once

#include <string_view>

namespace pitlane::minigame_keys {

inline constexpr std::string_view BestScore = "QK-GC-BestScore";
inline constexpr std::string_view LastScore = "QK-GC-LastScore";
inline constexpr std::string_view BestScoreProgresive = "QK-GC-BestScore-Progresive";
inline constexpr std::string_view LastScoreProgresive = "QK-GC-LastScore-Progresive";
inline constexpr std::string_view Sound = "QK-GC-Sound";        // 1 = on (default 1)
inline constexpr std::string_view Quality = "QK-CG-Quality";    // 1 = low quality
inline constexpr std::string_view Volume = "QK-CG-Volume";      // 0..1 (default 1)
inline constexpr std::string_view GameMode = "QK-CG-GameMode";  // a GameMode (default 1)

}  // namespace pitlane::minigame_keys
