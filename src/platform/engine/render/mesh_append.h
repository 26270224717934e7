// Mesh append: joins meshes into one, so that many small pieces (road markings, stripes) draw
// as one mesh. Depends on the render module's Mesh only.
#pragma once

#include "platform/engine/render/render.h"

namespace pitlane {

// Adds `source`'s vertices and triangles to the end of `target`, its indices moved past the
// vertices `target` already has. An array that only one side has (normals, uvs, colours) is
// padded on the other side (normals up, uvs zero, colours white), so every array keeps one entry
// per vertex.
void append_mesh(Mesh& target, const Mesh& source);

}  // namespace pitlane
