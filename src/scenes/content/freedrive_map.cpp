#include "scenes/content/freedrive_map.h"

#include <array>
#include <cmath>

namespace pitlane::scenes {

namespace {

// A rounded rectangle, anticlockwise seen from above, starting on its south side.
std::vector<Vec3> ring(float half_x, float half_z, float corner_m, float cx) {
    std::vector<Vec3> pts;
    const float pi = 3.14159265f;
    const std::array<Vec2, 4> corners{{{half_x - corner_m, -half_z + corner_m},
                                       {half_x - corner_m, half_z - corner_m},
                                       {-half_x + corner_m, half_z - corner_m},
                                       {-half_x + corner_m, -half_z + corner_m}}};
    for (int c = 0; c < 4; ++c) {
        const float start = -pi / 2 + static_cast<float>(c) * pi / 2;
        for (int k = 0; k <= 8; ++k) {
            const float a = start + static_cast<float>(k) * (pi / 2) / 8;
            pts.emplace_back(cx + corners[c].x + corner_m * std::cos(a), 0,
                             corners[c].y + corner_m * std::sin(a));
        }
    }
    return pts;
}

FreeDriveMap make_map() {
    FreeDriveMap m;
    m.land_min_x_m = -1500;
    m.land_max_x_m = 900;
    m.min_z_m = -1500;
    m.max_z_m = 1500;
    m.lake_depth_m = 8;
    m.ring_road = ring(650, 620, 140, 50);
    m.ring_width_m = 16;
    m.roads = {
        {.from_xz = {-600, 0}, .to_xz = {700, 0}},  // the main street through town
        {.from_xz = {0, -620}, .to_xz = {0, 620}},  // the north road
        {.from_xz = {700, 200}, .to_xz = {940, 200}, .width_m = 10},  // the slipway to the lake
    };
    m.hills = {
        {.centre_xz = {-1050, 900}, .radius_m = 260, .height_m = 30},
        {.centre_xz = {-1100, -850}, .radius_m = 200, .height_m = 22},
        {.centre_xz = {-300, 1150}, .radius_m = 180, .height_m = 16},
        {.centre_xz = {350, -1150}, .radius_m = 220, .height_m = 20},
        {.centre_xz = {-350, -300}, .radius_m = 120, .height_m = 9},
    };
    // Two town blocks along the main street, east of the crossroads.
    const Color stone{0.62f, 0.6f, 0.56f, 1}, brick{0.6f, 0.32f, 0.25f, 1},
        glass{0.45f, 0.55f, 0.65f, 1}, cream{0.85f, 0.8f, 0.65f, 1};
    m.buildings = {
        {.centre_xz = {70, 40}, .size_m = {30, 24, 30}, .color = stone},
        {.centre_xz = {115, 40}, .size_m = {30, 40, 30}, .color = glass},
        {.centre_xz = {160, 45}, .size_m = {30, 18, 40}, .color = brick},
        {.centre_xz = {205, 40}, .size_m = {30, 55, 30}, .color = cream},
        {.centre_xz = {70, -42}, .size_m = {30, 16, 34}, .color = brick},
        {.centre_xz = {115, -40}, .size_m = {30, 30, 30}, .color = cream},
        {.centre_xz = {160, -40}, .size_m = {30, 22, 30}, .color = stone},
        {.centre_xz = {205, -45}, .size_m = {30, 70, 40}, .color = glass},
        {.centre_xz = {330, 40}, .size_m = {40, 14, 30}, .color = cream},
        {.centre_xz = {380, 42}, .size_m = {30, 26, 34}, .color = brick},
        {.centre_xz = {330, -40}, .size_m = {40, 34, 30}, .color = glass},
        {.centre_xz = {380, -40}, .size_m = {30, 20, 30}, .color = stone},
    };
    m.ramps = {
        {.centre_xz = {-380, 0}, .yaw_deg = 90},                  // on the main street
        {.centre_xz = {0, 350}, .yaw_deg = 0, .height_m = 3.5f},  // on the north road
        {.centre_xz = {-250, -300}, .yaw_deg = 45, .length_m = 20, .height_m = 4},  // by the hill
    };
    // West of the ring, north and south of it, and three quarters inside it (the fourth holds
    // the small hill and a ramp), clear of the trees along the ring and its round corners.
    m.farmland = {
        {.min_xz = {-1450, -560}, .max_xz = {-680, 560}},
        {.min_xz = {-60, 700}, .max_xz = {840, 1450}},
        {.min_xz = {-840, -1450}, .max_xz = {110, -700}},
        {.min_xz = {-520, 40}, .max_xz = {-20, 540}},
        {.min_xz = {20, 100}, .max_xz = {620, 540}},
        {.min_xz = {20, -540}, .max_xz = {620, -100}},
    };
    m.spawn_pos = {50, 0.4f, -620};
    m.spawn_yaw_deg = 90;  // east, along the ring's south side
    return m;
}

}  // namespace

const FreeDriveMap& freedrive_map() {
    static const FreeDriveMap map = make_map();
    return map;
}

}  // namespace pitlane::scenes
