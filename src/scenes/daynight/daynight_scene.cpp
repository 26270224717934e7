/*
 * Assembles a straight road through grass, lined with lamps and houses, with a car spawn, a HUD
 * and a pause menu; it runs once and leaves later work to the components it adds. The camera is
 * made first because the day-night cycle takes it. The cycle in turn supplies the night lights
 * that the street lamps, the lit windows and the car's lamps are tied to, and the control behind
 * the time panel.
 */
#include "scenes/daynight/daynight_scene.h"

#include "garage/car_spawn.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/static_batch.h"
#include "scenes/kit/outdoor.h"
#include "scenes/kit/pause_menu.h"
#include "scenes/kit/radio_panel.h"
#include "scenes/kit/surfaces.h"
#include "scenes/kit/time_of_day_panel.h"
#include "scenes/kit/widgets.h"
#include "vehicles/chase_camera.h"
#include "world/day_night_rig.h"
#include "world/town_buildings.h"

namespace pitlane::scenes {
using pitlane::garage::CarSpawn;
using pitlane::vehicles::ChaseCamera;
using pitlane::world::NightLights;
using pitlane::world::SpawnedCarLamps;

namespace {

std::shared_ptr<Material> flat(Color c) {
    auto m = Material::create("Standard");
    m->set_color(c);
    return m;
}

// pos and scale are relative to parent, or to the world when it is null. No collider is added
// here: the solid ground is the box that build_ground makes.
SceneObject* block(Engine& e, const std::string& name, Transform* parent, PrimitiveKind kind,
                   Vec3 pos, Vec3 scale, Color c) {
    SceneObject* o = e.create_object(name, parent);
    o->transform().set_local_position(pos);
    o->transform().set_local_scale(scale);
    auto* r = o->add<MeshRenderer>();
    r->mesh = Mesh::primitive(kind);
    r->set_shared_material(flat(c));
    return o;
}

void build_ground(Engine& e) {
    SceneObject* ground = e.create_object("Ground");
    ground->transform().set_position({0, -0.5f, 0});
    // One metre thick and centred at y = -0.5, the collider has its top at 0, level with the grass
    // plane half a metre above the centre.
    ground->add<BoxCollider>()->size = {2000, 1, 2000};
    block(e, "Grass", &ground->transform(), PrimitiveKind::Plane, {0, 0.5f, 0}, {120, 1, 120},
          {0.3f, 0.5f, 0.24f, 1});
    // A straight road with a lamp post every 25 m on its right.
    block(e, "Road", nullptr, PrimitiveKind::Box, {0, 0.01f, 150}, {9, 0.02f, 420},
          {0.18f, 0.18f, 0.2f, 1});
    // Stripes are 6 m long with centres 18 m apart, from z = 10 to z = 280, which leaves 12 m
    // gaps. Their tops are at 0.035 against the road's 0.02, so the two faces do not flicker
    // through each other.
    for (int i = 0; i < 16; ++i) {
        block(e, "Stripe", nullptr, PrimitiveKind::Box, {0, 0.025f, 10.0f + 18.0f * i},
              {0.25f, 0.02f, 6}, {0.9f, 0.88f, 0.8f, 1});
    }
}

void build_lamps_and_houses(Engine& e, NightLights& night) {
    SceneObject* lamps = e.create_object("StreetLamps");
    for (int i = 0; i < 10; ++i) {
        const float z = 5.0f + 25.0f * static_cast<float>(i);
        world::add_street_lamp(
            e, night, {.foot = {6.0f, 0, z}, .towards = {0, 0, z}, .parent = &lamps->transform()});
    }
    // Follows the loop, so that the parent already holds every lamp.
    batch_static(e, *lamps);
    const Color walls[] = {
        {0.8f, 0.72f, 0.6f, 1}, {0.62f, 0.66f, 0.72f, 1}, {0.75f, 0.55f, 0.45f, 1}};
    const world::TownLooks looks = world::town_looks();
    SceneObject* street = e.create_object("Houses");
    std::vector<world::Building> lit;
    for (int i = 0; i < 8; ++i) {
        const float z = 15.0f + 30.0f * static_cast<float>(i);
        // Heights run 4, 7, 10 and repeat in step with the wall colours, so each colour has one
        // height.
        const float h = 4.0f + 3.0f * static_cast<float>(i % 3);
        const Vec3 size{9, h, 11};
        world::add_building(e, &street->transform(),
                            world::building_look({-14.0f, 0, z}, size, walls[i % 3], i), looks);
        // The same place and size as the house, so that the windows match its walls.
        lit.push_back({{-14.0f, 0, z}, size});
    }
    batch_static(e, *street);
    // Their windows light up at night.
    world::add_lit_windows(e, night, lit);
}

Ref<Camera> build_camera(Engine& e) {
    SceneObject* cam = e.create_object("Main Camera");
    cam->set_tag("MainCamera");
    cam->transform().set_position({3, 4, -9});
    auto* camera = cam->add<Camera>();
    camera->far_clip = 1200;
    cam->add<ChaseCamera>();
    return camera;
}

}  // namespace

void build_daynight(Engine& e) {
    const Ref<Camera> camera = build_camera(e);
    build_ground(e);
    const world::DayNight cycle = world::add_day_and_night(
        e, {.camera = camera, .show_ui = false, .clock_position = {-6, 0, 16}, .clock_yaw = 0});
    build_lamps_and_houses(e, *cycle.night_lights);
    SceneObject* spawn = e.create_object("PlayerSpawn");
    spawn->transform().set_position({-1.8f, 0.05f, 0});
    spawn->add<CarSpawn>();
    cycle.controller->add_configured<SpawnedCarLamps>(
        [&](SpawnedCarLamps& c) { c.night = cycle.night_lights; });
    kit::ambient_sounds(e);
    SceneObject* canvas = kit::canvas(e, {.name = "HUD"});
    kit::radio_panel(e, canvas, {});
    // Beside the pause button.
    kit::time_of_day_panel(
        e, canvas, cycle.control,
        {.place = {.anchor = kit::TopLeft, .pos = {360, -170}, .size = {380, 110}}});
    // The way out, as on the other maps: the pause button, Escape, MAIN MENU.
    const kit::PauseMenu pause = kit::pause_menu(e, {.title = "DAY AND NIGHT"});
    pause.panel->set_active(false);
    // Comes last, once the ground, road, lamps and houses exist.
    kit::texture_surfaces(e);
}

}  // namespace pitlane::scenes
