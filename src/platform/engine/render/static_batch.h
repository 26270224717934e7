// Static batching: many small unmoving pieces of scenery (the houses of a town, the posts along
// a road) drawn as a few meshes, one per material and patch of ground, so that the renderer pays
// one draw where it paid dozens. The pieces keep their objects and colliders; only their
// renderers are switched off, and the batches hang under `root`. Depends on the render module.
#pragma once

#include "platform/engine/render/render.h"

namespace pitlane {

class Engine;
class SceneObject;

struct StaticBatchDef {
    // Pieces are grouped by the square of ground their centre stands on, so that a batch is
    // still small enough for the camera to leave out when it is behind.
    float patch_m = 96;
    // Batches of fewer pieces are not worth a mesh of their own.
    int fewest_pieces = 2;
};

// What batch_static did.
struct StaticBatchResult {
    int pieces = 0;   // renderers joined into batches (and switched off)
    int batches = 0;  // meshes made
};

// Joins the enabled, opaque single-material renderers on active objects under `root` (root
// included). Nothing so joined may move, switch or change its look later (no bodies, no lamps
// that come on at night): call it on a root of plain scenery, once it is built. Props stay props:
// they are batched among themselves, so the distance the quality sets still leaves them out.
StaticBatchResult batch_static(Engine& engine, SceneObject& root, const StaticBatchDef& def = {});

}  // namespace pitlane
