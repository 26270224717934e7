// The look of a race track beyond its road: textured asphalt and grass, and the trackside
// scenery (trees, gantry, boards, a stand), as much of it as the graphics quality allows.
#pragma once

#include <cstddef>
#include <memory>

namespace pitlane {
class Engine;
class Material;
class SceneObject;
}  // namespace pitlane

namespace pitlane::race {
struct TrackPath;
}  // namespace pitlane::race

namespace pitlane::scenes {

struct TrackDef;

// Dresses the road built under `level` and builds its scenery; `index` varies the woods.
void dress_track(Engine& e, SceneObject& level, const pitlane::race::TrackPath& path, size_t start,
                 const TrackDef& def, int index);

}  // namespace pitlane::scenes
