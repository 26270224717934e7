// Trackside scenery: trees as crossed picture cards in rows back from the barriers, a start
// gantry over the grid, advertising boards and a grandstand by the start. Everything of a
// kind is one mesh, so a track's scenery costs a handful of draws however many trees it has.
// Pictures come from the caller (the scene reads them from the art pack); without them the
// trees are left out and the built shapes stay.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "race/track_path.h"

namespace pitlane {
class Engine;
class SceneObject;
class Texture;
}  // namespace pitlane

namespace pitlane::race {

struct TreeKind {
    std::shared_ptr<Texture> picture;  // a card with alpha: the tree stands on its bottom edge
    float height_m = 9;
    float aspect = 1;  // width over height
};

struct SceneryDef {
    float road_width_m = 12;
    std::vector<TreeKind> trees;
    float tree_every_m = 14;  // along each side; more scenery, less distance
    float setback_m = 12;     // from the barrier to the first row: clear of the camera's view
    float depth_m = 60;       // how far back the trees go
    int rows = 3;             // tree rows per side
    int boards = 8;           // advertising boards along the track
    bool grandstand = true;
    unsigned seed = 1;  // each track its own woods
};

// Builds "Scenery" under `level`, "StartGantry" over the path sample `start`.
void build_scenery(Engine& e, SceneObject& level, const TrackPath& path, size_t start,
                   const SceneryDef& def);

}  // namespace pitlane::race
