// The free-drive map "FreeDrive", as rows: its roads, hills, town buildings, ramps and the lake
// on its east shore. About three kilometres on a side; y is up, the land's surface is at 0.
#pragma once

#include <vector>

#include "platform/engine/core/math.h"
#include "scenes/content/farmland.h"

namespace pitlane::scenes {

// A straight stretch of road between two points on the ground.
struct RoadRow {
    Vec2 from_xz{0, 0};
    Vec2 to_xz{0, 0};
    float width_m = 14;
};

// A rounded hill: the cap of a buried sphere `radius_m` across that rises `height_m`.
struct HillRow {
    Vec2 centre_xz{0, 0};
    float radius_m = 120;
    float height_m = 15;
};

struct BuildingRow {
    Vec2 centre_xz{0, 0};
    Vec3 size_m{20, 30, 20};
    Color color{0.6f, 0.6f, 0.62f, 1};
};

// A wedge to jump from, rising `height_m` over `length_m` along `yaw_deg`.
struct RampRow {
    Vec2 centre_xz{0, 0};
    float yaw_deg = 0;
    float length_m = 14;
    float width_m = 8;
    float height_m = 2.5f;
};

struct FreeDriveMap {
    float land_min_x_m, land_max_x_m;  // the land; east of it the lake
    float min_z_m, max_z_m;
    float lake_depth_m;           // the lake floor below the water's surface
    std::vector<Vec3> ring_road;  // the closed road around the map, in driving order
    float ring_width_m;
    std::vector<RoadRow> roads;  // straight roads across the ring
    std::vector<HillRow> hills;
    std::vector<BuildingRow> buildings;
    std::vector<RampRow> ramps;
    std::vector<FarmZone> farmland;  // laid out in fields
    Vec3 spawn_pos;                  // the player's car, on the ring road
    float spawn_yaw_deg;
};

const FreeDriveMap& freedrive_map();

}  // namespace pitlane::scenes
