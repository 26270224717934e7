// Ground with holes: a flat square of ground as a mesh that leaves out what lies over it (roads,
// slabs, water), so that no field is drawn only to be drawn over. A quad tree: a square that
// nothing covers is one quad, one wholly covered is left out, one across an edge is split down
// to the smallest cell and kept. Depends on the render module's Mesh only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/render/render.h"

namespace pitlane {

// How a square of ground (given by the circle round it) stands against what lies over it.
enum class GroundCover { Clear, Partly, Hidden };
using GroundCoverTest = std::function<GroundCover(Vec2 centre_xz, float radius_m)>;

struct CutGroundDef {
    Vec2 min_xz{-100, -100};  // the ground's extent
    Vec2 max_xz{100, 100};
    float y = 0;        // its height
    float cell_m = 3;   // the smallest square, along the edges of what covers it
    float tile_m = 10;  // one texture tile across this many metres
};
std::shared_ptr<Mesh> build_cut_ground(const CutGroundDef& def, const GroundCoverTest& cover);

// A rectangle lying on the ground (a road strip, a slab, a lake): centre, half sizes along its
// own x and z, turned `yaw_deg` about y (z towards x, as Euler yaw turns).
struct GroundRect {
    Vec2 centre_xz{0, 0};
    Vec2 half_m{1, 1};
    float yaw_deg = 0;
};
// Hidden when the circle lies inside one rectangle by `overlap_m` (the ground runs that far
// under its edges), Clear when it touches none.
GroundCover cover_by_rects(const std::vector<GroundRect>& rects, Vec2 centre_xz, float radius_m,
                           float overlap_m = 0.5f);

}  // namespace pitlane
