/*
 * Keeps the loading screen's tips in one fixed table.
 */
#include "scenes/content/loading_tips.h"

namespace pitlane::scenes {

// The table is built on the first call and lives until the program ends. Its views point at string
// literals, so callers may keep them.
const std::vector<std::string_view>& loading_tips() {
    static const std::vector<std::string_view> tips = {
        "Tip: brake before the corner, not in it.",
        "Tip: a better engine wins the straights; better brakes win the corners.",
        "Tip: the computer cars slow for tight corners. Pass them there.",
        "Tip: rims, spoilers and neon change how your car looks in every race.",
        "Tip: in free drive, watch the sky: night falls and the lamps come on.",
        "Tip: off the road the car slides. Keep two wheels on the asphalt.",
    };
    return tips;
}

}  // namespace pitlane::scenes
