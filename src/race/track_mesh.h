// Track meshing: the road surface, its painted markings and the barriers on both sides, drawn
// and solid, made from a track's centre line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "race/track_path.h"

namespace pitlane {
class Engine;
class Mesh;
class SceneObject;
}  // namespace pitlane

namespace pitlane::race {

// Road surface triangles: two vertices per path sample, facing up.
struct RoadGeometry {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices;
};
RoadGeometry build_road(const TrackPath& path, float width_m);

// A band along the path between two sideways offsets (right of travel positive), coloured per
// segment; vertices are not shared between segments so that stripes stay crisp.
struct BandDef {
    float from_m = 0;  // sideways offset of one edge
    float to_m = 0;    // and of the other; a wall ignores it
    float lift_m = 0;  // above the road, so that paint does not flicker against it
    float wall_m = 0;  // above 0: a vertical wall of this height at `from_m`, facing the road
    std::function<Color(size_t segment)> color_of = [](size_t) { return Color::white(); };
};
std::shared_ptr<Mesh> build_band(const TrackPath& path, const BandDef& def);

// A barrier as a solid: at each sample an inner foot, inner top, outer top and outer foot,
// joined segment to segment.
struct WallDef {
    float offset_m = 0;     // sideways offset of the face towards the road
    float thickness_m = 1;  // outwards from it (negative on the left)
    float low_m = -1;       // foot, below the road
    float high_m = 2.6f;    // top
};
struct WallSolid {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};
WallSolid build_wall_solid(const TrackPath& path, const WallDef& def);

// A bank from a line beside the road down to the ground (or up to it, beside a cutting).
struct EmbankmentDef {
    float from_m = 0;    // sideways offset of its top edge; the bank falls away outwards
    float top_m = 0;     // height of the top edge above the road
    float ground_y = 0;  // world height of the ground it meets
    float run = 1.5f;    // metres outwards per metre of height
};
std::shared_ptr<Mesh> build_embankment(const TrackPath& path, const EmbankmentDef& def);

// The fields round a track: ground at `y` everywhere but under the road and its banks, so that
// no grass is drawn where the road is drawn over it. Along the track it is laid in strips cut
// exactly to the track's edges (the ground seen beside each barrier's foot, and an apron out
// from each bank); beyond the aprons in squares, merged where the track is far.
struct GroundDef {
    float road_half_m = 6;       // from the centre line to where the barrier's face stands
    float bank_from_m = 7;       // where the embankment's top edge is (the barrier's back)
    float bank_top_m = 1.1f;     // the embankment's top edge above the road
    float bank_run = 1.5f;       // metres outwards per metre of height
    float y = -0.3f;             // world height of the ground
    float apron_m = 24;          // the strips run this far out from each bank's foot
    float half_extent_m = 3000;  // the ground runs this far from the origin each way
    float cell_m = 6;            // the smallest square, along the aprons' outer edges
    float overlap_m = 0.5f;      // pieces run this far under each other's edges
};
std::shared_ptr<Mesh> build_ground(const TrackPath& path, const GroundDef& def);

// The whole track under `level`: "Road" (drawn and solid, running out to the barrier faces),
// "Markings" (kerbs and the centre dashes as one mesh), "BarrierLeft" and "BarrierRight"
// (drawn and solid) and "Embankment" (drawn: the banks from the barriers down to the ground at
// `ground_y`), and "Grass" (build_ground's fields at `ground_y`).
void build_track(Engine& engine, SceneObject& level, const TrackPath& path, float road_width_m,
                 float ground_y = -0.3f);

}  // namespace pitlane::race
