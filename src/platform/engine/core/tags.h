// Tags every scene knows without declaring them: an object starts out "Untagged", the renderer
// draws through the camera tagged "MainCamera", and the vehicle package tags its player car
// "Player". The game's names header refers to these instead of repeating them.
#pragma once

#include <string_view>

namespace pitlane::builtin_tags {

inline constexpr std::string_view kUntagged = "Untagged";
inline constexpr std::string_view kMainCamera = "MainCamera";
inline constexpr std::string_view kPlayer = "Player";

}  // namespace pitlane::builtin_tags
