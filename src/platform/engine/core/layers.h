// Layers: every object has one (0..31); masks select layers for physics queries, cameras and
// lights alike.
#pragma once

#include <cstdint>

namespace pitlane {

using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr int kIgnoreRaycastLayer = 2;
constexpr LayerMask layer_bit(int layer) {
    return 1u << (static_cast<unsigned>(layer) & 31u);
}

}  // namespace pitlane
