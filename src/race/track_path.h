// The centre line of a race track, made from its shape.
//
// Every track starts at the origin heading +z (the race scene has one player spawn for all
// levels), with the two computer cars beside the player. Closed circuits are star-shaped loops
// (a radius that swells and shrinks with the angle, so a loop never crosses itself); point-to-
// point sprints are a chain of straights and arcs. Heights rise and fall along the way.
#pragma once

#include <vector>

#include "platform/engine/core/math.h"

namespace pitlane::race {

// One straight-then-arc piece of a point-to-point track.
struct SprintPiece {
    float straight_m = 0;  // straight before the arc
    float turn_deg = 0;    // positive turns right
    float radius_m = 60;   // of the arc
};

struct TrackShape {
    bool closed = true;
    // Closed loops: base radius, the swell of the radius and its number of lobes.
    float radius_m = 150;
    float swell = 0.2f;
    int lobes = 3;
    float phase_deg = 0;
    float stretch = 1;  // along x: ovals
    // Point-to-point: the pieces from the start.
    std::vector<SprintPiece> pieces;
    // Heights: a hill profile of this amplitude with this many crests along the track.
    float hill_m = 0;
    int crests = 2;
};

// The centre line sampled every few metres, start first. Closed tracks do not repeat the first
// point at the end.
struct TrackPath {
    std::vector<Vec3> points;
    std::vector<Vec3> tangents;  // unit, along the direction of travel
    bool closed = true;
    float length_m = 0;  // of one lap, or from the start to the finish of a sprint
    // Sprints run on past both ends (an apron behind the grid, a run-off after the finish),
    // so that no car drops off the end of the road; the grid is then not the first point.
    size_t start_index = 0;
    size_t end_index = 0;  // the last point of the race proper
};

TrackPath build_track_path(const TrackShape& shape, float spacing_m = 4.0f);

// The path shifted sideways by `offset_m` (positive to the right of travel).
std::vector<Vec3> lane(const TrackPath& path, float offset_m);
// Unit vector to the right of a direction of travel, level: in our left-handed, y-up space
// +z forward has +x right.
Vec3 right_of(const Vec3& t);
// The smallest turning radius along the path, in metres (how tight its tightest bend is).
float tightest_radius(const TrackPath& path);

}  // namespace pitlane::race
