/*
 * Builds the whole open map in one pass, each step handing its result to the next. Light and world
 * root come first, then the ground, town, airfield and cars under that root. The figures feed the
 * cameras, both feed the player switch and the HUD, and the HUD's canvas carries the exit buttons
 * and the day-night clock. Keep that order, because the later steps take pointers made by the
 * earlier ones.
 */
#include "scenes/openworld/openworld_scene.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "scenes/content/openworld_map.h"
#include "scenes/kit/outdoor.h"
#include "scenes/openworld/openworld_parts.h"
#include "vehicles/cam_target.h"
#include "vehicles/player_switch.h"
#include "vehicles/player_tracker.h"
#include "vehicles/third_person_user_control.h"

namespace pitlane::scenes {
using pitlane::vehicles::PlayerSwitch;

namespace {

Light* build_light(Engine& e) {
    return kit::outdoor_light(e, {.intensity = 1.1f,
                                  .color = {1, 0.96f, 0.88f, 1},
                                  .ambient_sky = {0.55f, 0.6f, 0.7f, 1},
                                  .ambient_equator = {0.42f, 0.42f, 0.4f, 1},
                                  .ambient_ground = {0.25f, 0.22f, 0.18f, 1},
                                  .fog_color = {0.55f, 0.72f, 0.9f, 1},
                                  .fog_start_m = 300,
                                  .fog_end_m = 1400});
}

}  // namespace

void build_openworld(Engine& e) {
    // The time scale is set on the engine, so a value left by a paused scene could otherwise
    // freeze this one.
    e.set_time_scale(1);
    Light* sun = build_light(e);
    SceneObject* world = e.create_object("World");
    openworld::build_ground(e, world);
    openworld::build_town(e, world);
    openworld::build_airfield(e, world);
    openworld::build_skidmarks(e);
    std::vector<SceneObject*> cars;
    for (const openworld::ArcadeCarRow& row : openworld::openworld_cars()) {
        cars.push_back(openworld::build_arcade_car(e, world, row));
    }
    const openworld::Figures figures = openworld::build_figures(e, world);
    const openworld::CameraRig rig = openworld::build_cameras(e, figures);
    e.create_object("Players")->add_configured<PlayerSwitch>([&](PlayerSwitch& s) {
        s.walker = figures.walker;
        s.tracker = rig.tracker;
        s.camTarget = rig.target;
    });
    const openworld::Hud hud = openworld::build_hud(e, rig, figures);
    openworld::build_exit(e, hud);
    // The car list is moved out here, so it must not be used after this call.
    openworld::build_day_night(
        e, {.sun = sun, .camera = nullptr, .cars = std::move(cars), .canvas = hud.canvas});
    kit::ambient_sounds(e);
}

}  // namespace pitlane::scenes
