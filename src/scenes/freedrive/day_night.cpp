// The day and the night of the free-drive map: the cycle takes over the map's sun, street lamps
// stand along the ring road and the main street, the town's windows light up, the player's car
// gets head lamps, a clock stands by the road ahead of the start, and the car has its radio.
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "platform/engine/render/static_batch.h"
#include "scenes/content/freedrive_map.h"
#include "scenes/freedrive/freedrive_parts.h"
#include "scenes/kit/radio_panel.h"
#include "scenes/kit/time_of_day_panel.h"
#include "settings/graphics_quality.h"
#include "state/names.h"
#include "world/day_night_rig.h"

namespace pitlane::scenes::freedrive {
using pitlane::settings::GraphicsQuality;
using pitlane::settings::Quality;
using pitlane::world::NightLights;
using pitlane::world::SpawnedCarLamps;

namespace {

constexpr float kVerge_m = 1.5f;  // from the road's edge to the post

// Lamps stand farther apart at lower qualities: each is five draws at night.
struct LampSpacing {
    float ring_m;
    float street_m;
};
LampSpacing lamp_spacing(Quality q) {
    switch (q) {
        case Quality::High:
            return {60, 40};
        case Quality::Medium:
            return {90, 40};
        case Quality::Low:
            break;
    }
    return {120, 80};
}

// Lamps along the ring, on its outer side, their heads over the road.
void ring_lamps(Engine& e, NightLights& night, const FreeDriveMap& m, Transform* root,
                float every_m) {
    const size_t n = m.ring_road.size();
    Vec3 centre{0, 0, 0};
    for (const Vec3& p : m.ring_road) centre += p / static_cast<float>(n);
    const float off = m.ring_width_m / 2 + kVerge_m;
    float carry = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 a = m.ring_road[i], b = m.ring_road[(i + 1) % n];
        const Vec3 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        if (length < 1) continue;
        Vec3 side(d.z / length, 0, -d.x / length);
        if (glm::dot(side, a - centre) < 0) side = -side;
        for (float s = carry; s < length; s += every_m) {
            const Vec3 p = a + d * (s / length);
            world::add_street_lamp(e, night,
                                   {.foot = p + side * off, .towards = p, .parent = root});
            carry = s + every_m - length;
        }
    }
}

// Both sides of the main street through the town.
void street_lamps(Engine& e, NightLights& night, const FreeDriveMap& m, Transform* root,
                  float every_m) {
    const RoadRow& main_street = m.roads.front();
    const float off = main_street.width_m / 2 + kVerge_m;
    for (float x = 20; x < 420; x += every_m) {
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 kerb{x, 0, main_street.from_xz.y + side * off};
            world::add_street_lamp(e, night, {.foot = kerb, .towards = {x, 0, 0}, .parent = root});
        }
    }
}

}  // namespace

void build_day_night(Engine& e, FreeDriveParts& parts) {
    const FreeDriveMap& m = freedrive_map();
    // The clock stands left of the ring road, a little ahead of the start, facing the car.
    const Vec3 clock_at = m.spawn_pos + Vec3{40, -m.spawn_pos.y, 20};
    const world::DayNight cycle = world::add_day_and_night(e, {.camera = parts.camera,
                                                               .sun = parts.sun,
                                                               .show_ui = false,
                                                               .clock_position = clock_at,
                                                               .clock_yaw = 60});
    // Right, between the corner banner and the RADIO button, clear of the fuel gauge at 4:3.
    kit::time_of_day_panel(
        e, parts.hud, cycle.control,
        {.place = {.anchor = kit::TopRight, .pos = {-210, -200}, .size = {380, 110}}});
    NightLights& night = *cycle.night_lights;
    SceneObject* lamps = e.create_object("StreetLamps", &parts.world->transform());
    const LampSpacing spacing = lamp_spacing(e.service<GraphicsQuality>().quality());
    ring_lamps(e, night, m, &lamps->transform(), spacing.ring_m);
    street_lamps(e, night, m, &lamps->transform(), spacing.street_m);
    // The posts and arms never switch; the heads and pools do and stay as they are.
    batch_static(e, *lamps);
    std::vector<world::Building> lit;
    for (const BuildingRow& b : m.buildings) {
        lit.push_back({{b.centre_xz.x, 0, b.centre_xz.y}, b.size_m});
    }
    world::add_lit_windows(e, night, lit);
    cycle.controller->add_configured<SpawnedCarLamps>([&](SpawnedCarLamps& c) {
        c.night = cycle.night_lights;
        c.tag = std::string(names::kPlayerTag);
    });
    // The radio: its screen at the left, between the pause button and the steering pads; the
    // button above the gas.
    kit::radio_panel(
        e, parts.hud,
        {.screen = {.anchor = kit::Left, .pos = {30, 16}, .size = {800, 560}, .pivot = kit::Left},
         .button = {
             .anchor = kit::Right, .pos = {-40, 60}, .size = {240, 100}, .pivot = kit::Right}});
}

}  // namespace pitlane::scenes::freedrive
