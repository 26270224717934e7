// Mesh shapes made by code: turned parts (tyres, rims, lamps), lofted bodies (car panels) and a
// transformed append that joins pieces into one mesh so a car draws as a few meshes, not fifty.
// Depends on the render module's Mesh only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/render/render.h"

namespace pitlane {

// `profile` points (x along the axle, r from it) turned around the x axis in `segments` steps.
// Consecutive points make one band; repeat a point to get a hard edge there.
std::shared_ptr<Mesh> lathe_mesh(std::string name, const std::vector<Vec2>& profile, int segments);

// One cross-section of a loft at `z`: a trapezoid from `bottom` to `top` (metres) whose corners
// are rounded by `round` (0 square, 1 as round as the shorter side allows).
struct LoftStation {
    float z = 0;
    float bottom = 0;
    float top = 1;
    float half_width_bottom = 0.5f;
    float half_width_top = 0.5f;
    float round = 0.35f;
};
// Rings through the stations (in order of z), closed at both ends.
std::shared_ptr<Mesh> loft_mesh(std::string name, const std::vector<LoftStation>& stations,
                                int corner_steps = 3);

// Adds `source` to `target` moved by `m` (normals turned with it).
void append_transformed(Mesh& target, const Mesh& source, const Mat4& m);

// A translation × rotation (degrees, the engine's order) × scale, for append_transformed.
Mat4 placement(Vec3 position, Vec3 euler_deg = {0, 0, 0}, Vec3 scale = {1, 1, 1});

}  // namespace pitlane
