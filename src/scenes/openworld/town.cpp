// The town: a grid of streets, blocks of houses between them, and the road out east to the
// airfield.
#include "platform/engine/core/engine.h"
#include "scenes/content/openworld_map.h"
#include "scenes/openworld/openworld_parts.h"
#include "world/town_buildings.h"

namespace pitlane::scenes::openworld {

namespace {

constexpr Color kAsphalt{0.22f, 0.22f, 0.24f, 1};
constexpr float kRoadLift_m = 0.01f;  // over the grass; the cars roll on the ground below

// Lays one street each way per step, from -half_extent to half_extent. The extra 0.1 in the loop
// keeps the last street when the summed steps land slightly past the end.
void build_streets(Engine& e, SceneObject* town) {
    const StreetGrid& g = kOpenWorldStreets;
    // One width longer than the grid, so the corners are filled: half_extent 100 and width 10 give
    // 210, reaching the outer edges at 105.
    const float span = 2 * g.half_extent + g.width;
    for (float at = -g.half_extent; at <= g.half_extent + 0.1f; at += g.spacing) {
        box(e, town,
            {.name = "StreetNS",
             .pos = {at, kRoadLift_m, 0},
             .size = {g.width, 0.01f, span},
             .color = kAsphalt,
             .solid = false});
        // Lifted 1 mm above the other direction, or the two surfaces would flicker where they
        // cross.
        box(e, town,
            {.name = "StreetEW",
             .pos = {0, kRoadLift_m + 0.001f, at},
             .size = {span, 0.01f, g.width},
             .color = kAsphalt,
             .solid = false});
    }
}

// Runs from the centre line of the easternmost street to the runway's near edge, so the runway
// must lie east of the grid.
void build_road_out(Engine& e, SceneObject* town) {
    const float from = kOpenWorldStreets.half_extent;
    const float to = kOpenWorldRunway.start.x - kOpenWorldRunway.width * 0.5f;
    box(e, town,
        {.name = "AirfieldRoad",
         .pos = {(from + to) * 0.5f, kRoadLift_m, 0},
         .size = {to - from, 0.01f, kOpenWorldStreets.width},
         .color = kAsphalt,
         .solid = false});
}

}  // namespace

void build_town(Engine& e, SceneObject* world) {
    SceneObject* town = e.create_object("Town", &world->transform());
    build_streets(e, town);
    build_road_out(e, town);
    const world::TownLooks looks = world::town_looks();
    // Counts up in row order, so inserting a building changes the variant of those after it.
    int variant = 0;
    for (const BuildingRow& b : openworld_buildings()) {
        world::add_building(e, &town->transform(),
                            world::building_look(b.pos, b.size, b.color, variant++), looks);
    }
}

}  // namespace pitlane::scenes::openworld
