// The day and the night of the open map: the cycle takes over the map's sun, street lamps stand
// along the town's streets and the road out, the houses' windows light up, every car has head
// lamps, a clock stands by the road out, and the cars have their radio.
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "platform/engine/render/static_batch.h"
#include "scenes/content/openworld_map.h"
#include "scenes/kit/radio_panel.h"
#include "scenes/kit/time_of_day_panel.h"
#include "scenes/openworld/openworld_parts.h"
#include "settings/graphics_quality.h"
#include "world/day_night_rig.h"

namespace pitlane::scenes::openworld {
using pitlane::settings::GraphicsQuality;
using pitlane::settings::Quality;
using pitlane::world::NightLights;

namespace {

constexpr float kVerge_m = 1.5f;  // from the road's edge to the post

// A lamp at the middle of every block along each street, on the street's east or north side;
// below HIGH only on every other street, and on the road out every 40 m (LOW every 80 m).
void street_lamps(Engine& e, NightLights& night, Transform* root, Quality q) {
    const StreetGrid& g = kOpenWorldStreets;
    const float off = g.width / 2 + kVerge_m;
    int street = 0;
    for (float at = -g.half_extent; at <= g.half_extent + 0.1f; at += g.spacing, ++street) {
        if (q != Quality::High && street % 2 == 1) continue;
        for (float mid = -g.half_extent + g.spacing / 2; mid < g.half_extent; mid += g.spacing) {
            world::add_street_lamp(
                e, night, {.foot = {at + off, 0, mid}, .towards = {at, 0, mid}, .parent = root});
            world::add_street_lamp(
                e, night, {.foot = {mid, 0, at - off}, .towards = {mid, 0, at}, .parent = root});
        }
    }
    const float to = kOpenWorldRunway.start.x - kOpenWorldRunway.width * 0.5f;
    const float every = q == Quality::Low ? 80 : 40;
    for (float x = g.half_extent + 30; x < to; x += every) {
        world::add_street_lamp(e, night,
                               {.foot = {x, 0, -off}, .towards = {x, 0, 0}, .parent = root});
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
    SceneObject* lamps = e.create_object("StreetLamps");
    street_lamps(e, night, &lamps->transform(), e.service<GraphicsQuality>().quality());
    // The posts and arms never switch; the heads and pools do and stay as they are.
    batch_static(e, *lamps);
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
