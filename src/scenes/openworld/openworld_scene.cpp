#include "scenes/openworld/openworld_scene.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "scenes/content/openworld_map.h"
#include "scenes/openworld/openworld_parts.h"
#include "vehicles/cam_target.h"
#include "vehicles/player_switch.h"
#include "vehicles/player_tracker.h"
#include "vehicles/third_person_user_control.h"

namespace pitlane::scenes {

namespace {

void build_light(Engine& e) {
    SceneObject* sun = e.create_object("Sun");
    sun->transform().set_euler_angles({50, -30, 0});
    auto* light = sun->add<Light>();
    light->intensity = 1.1f;
    light->color = {1, 0.96f, 0.88f, 1};
    auto& rs = e.service<RenderSettings>();
    rs.sun = light;
    rs.ambient_mode = AmbientMode::Trilight;
    rs.ambient_sky_color = {0.55f, 0.6f, 0.7f, 1};
    rs.ambient_equator_color = {0.42f, 0.42f, 0.4f, 1};
    rs.ambient_ground_color = {0.25f, 0.22f, 0.18f, 1};
    rs.fog = true;
    rs.fog_mode = FogMode::Linear;
    rs.fog_color = {0.55f, 0.72f, 0.9f, 1};
    rs.fog_start_distance = 300;
    rs.fog_end_distance = 1400;
}

}  // namespace

void build_openworld(Engine& e) {
    e.set_time_scale(1);
    build_light(e);
    SceneObject* world = e.create_object("World");
    openworld::build_ground(e, world);
    openworld::build_town(e, world);
    openworld::build_airfield(e, world);
    openworld::build_skidmarks(e);
    for (const openworld::ArcadeCarRow& row : openworld::openworld_cars())
        openworld::build_arcade_car(e, world, row);
    const openworld::Figures figures = openworld::build_figures(e, world);
    const openworld::CameraRig rig = openworld::build_cameras(e, figures);
    e.create_object("Players")->add_configured<PlayerSwitch>([&](PlayerSwitch& s) {
        s.walker = figures.walker;
        s.tracker = rig.tracker;
        s.camTarget = rig.target;
    });
    const openworld::Hud hud = openworld::build_hud(e, rig, figures);
    openworld::build_exit(e, hud);
}

}  // namespace pitlane::scenes
