// The day and the night of the open map: the cycle takes over the map's sun, street lamps stand
// along the town's streets and the road out, the houses' windows light up, every car has head
// lamps, a clock stands by the road out, and the cars have their radio.
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "scenes/content/openworld_map.h"
#include "scenes/kit/radio_panel.h"
#include "scenes/kit/time_of_day_panel.h"
#include "scenes/openworld/openworld_parts.h"
#include "world/day_night_rig.h"

namespace pitlane::scenes::openworld {
using pitlane::world::NightLights;

namespace {

constexpr float kVerge_m = 1.5f;  // from the road's edge to the post

// One lamp at the middle of every block along each street, on the street's east or north side.
void street_lamps(Engine& e, NightLights& night) {
    const StreetGrid& g = kOpenWorldStreets;
    const float off = g.width / 2 + kVerge_m;
    for (float at = -g.half_extent; at <= g.half_extent + 0.1f; at += g.spacing) {
        for (float mid = -g.half_extent + g.spacing / 2; mid < g.half_extent; mid += g.spacing) {
            world::add_street_lamp(e, night, {.foot = {at + off, 0, mid}, .towards = {at, 0, mid}});
            world::add_street_lamp(e, night, {.foot = {mid, 0, at - off}, .towards = {mid, 0, at}});
        }
    }
    const float to = kOpenWorldRunway.start.x - kOpenWorldRunway.width * 0.5f;
    for (float x = g.half_extent + 30; x < to; x += 40) {
        world::add_street_lamp(e, night, {.foot = {x, 0, -off}, .towards = {x, 0, 0}});
    }
}

}  // namespace

void build_day_night(Engine& e, const DayNightParts& parts) {
    // The clock stands by the road out, in view of the follow camera at the start.
    const world::DayNight cycle = world::add_day_and_night(e, {.camera = parts.camera,
                                                               .sun = parts.sun,
                                                               .show_ui = false,
                                                               .clock_position = {290, 0, -14},
                                                               .clock_yaw = 150});
    // Right, under GARAGE and clear of the radio screen.
    kit::time_of_day_panel(
        e, parts.canvas, cycle.control,
        {.place = {.anchor = kit::TopRight, .pos = {-210, -300}, .size = {380, 110}}});
    NightLights& night = *cycle.night_lights;
    street_lamps(e, night);
    std::vector<world::Building> lit;
    for (const BuildingRow& b : openworld_buildings()) lit.push_back({b.pos, b.size});
    world::add_lit_windows(e, night, lit);
    for (SceneObject* car : parts.cars) {
        world::add_head_lamps(e, night, &car->transform(),
                              {.half_width = 0.7f, .height = 0.85f, .front = 2.22f});
    }
    kit::radio_panel(
        e, parts.canvas,
        {.screen = {.anchor = kit::Left, .pos = {30, 0}, .size = {800, 560}, .pivot = kit::Left},
         .button = {.anchor = kit::BottomRight, .pos = {-150, 390}, .size = {240, 100}}});
}

}  // namespace pitlane::scenes::openworld
