/*
 * Covers the requested area with a grid of box colliders, rounding up to whole tiles and making at
 * least one each way.
 */
#include "platform/car_physics/flat_ground.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane {

void build_flat_ground(Engine& engine, const FlatGroundDef& def) {
    constexpr float kTile = 100;
    const int across = std::max(1, static_cast<int>(std::ceil(def.width_m / kTile)));
    // The extra tile covers the stretch behind z = 0: a length of 1000 gives 11 rows, with centres
    // from -50 to 950.
    const int along = std::max(1, static_cast<int>(std::ceil((def.length_m + kTile) / kTile)));
    for (int i = 0; i < across; ++i) {
        for (int j = 0; j < along; ++j) {
            SceneObject* tile = engine.create_object("Ground");
            // Three columns are centred at -100, 0 and 100.
            const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(across - 1)) * kTile;
            const float z = -kTile + (static_cast<float>(j) + 0.5f) * kTile;
            tile->transform().set_position({x, -0.5f, z});
            tile->add_configured<BoxCollider>([](BoxCollider& b) { b.size = {kTile, 1, kTile}; });
        }
    }
}

}  // namespace pitlane
