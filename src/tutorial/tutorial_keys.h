// The tutorials' saved keys (read only: 1 means the tutorial was finished).
#pragma once

#include <string_view>

namespace pitlane::tutorial_keys {

inline constexpr std::string_view MG1Tut = "MG1Tut";
inline constexpr std::string_view MG5Tut = "MG5Tut";

}  // namespace pitlane::tutorial_keys
