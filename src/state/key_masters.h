// KeyMasters: the mini-game's saved keys, and the two tutorial flags beside them. The rest of
// the game's keys are in saved_keys.h; together the two files name every key we save.
#pragma once

#include <string_view>

namespace pitlane {

struct KeyMasters {
    // Scores: the pick-up mode, then the free ("progressive") mode.
    static constexpr std::string_view BestScore = "QK-GC-BestScore";
    static constexpr std::string_view LastScore = "QK-GC-LastScore";
    static constexpr std::string_view BestScoreProgresive = "QK-GC-BestScore-Progresive";
    static constexpr std::string_view LastScoreProgresive = "QK-GC-LastScore-Progresive";
    // Settings: sound 1/0 (default 1), low quality 1/0, master volume 0..1 (default 1), mode
    // 1 pick-up or 2 free (default 1). "QK-GC-" and "QK-CG-" are both as shipped; never tidy.
    static constexpr std::string_view Sound = "QK-GC-Sound";
    static constexpr std::string_view Quality = "QK-CG-Quality";
    static constexpr std::string_view Volume = "QK-CG-Volume";
    static constexpr std::string_view GameMode = "QK-CG-GameMode";
    // 1 once the first or the second mini-game tutorial is done; nothing in the game writes
    // them, a missing key means "not done".
    static constexpr std::string_view MG1Tut = "MG1Tut";
    static constexpr std::string_view MG5Tut = "MG5Tut";
};

}  // namespace pitlane
