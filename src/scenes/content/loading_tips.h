// Tips for the loading screen, one a load.
#pragma once

#include <string_view>
#include <vector>

namespace pitlane::scenes {

const std::vector<std::string_view>& loading_tips();

}  // namespace pitlane::scenes
