/*
 * Assembles the free-drive scene by passing one FreeDriveParts through the builders, which fill in
 * pointers that later ones dereference. build_world has to come first, since the land and the lake
 * hang under its world object. build_hud has to precede the day-night step, which puts its panels
 * on that canvas.
 */
#include "scenes/freedrive/freedrive_scene.h"

#include "garage/car_spawn.h"
#include "platform/engine/core/engine.h"
#include "race/game_manager.h"
#include "scenes/content/freedrive_map.h"
#include "scenes/freedrive/freedrive_parts.h"
#include "scenes/kit/outdoor.h"
#include "scenes/kit/pause_menu.h"

namespace pitlane::scenes {
using pitlane::garage::CarSpawn;
using pitlane::race::GameManager;
using pitlane::race::GameType;

namespace {

// A level start runs at normal speed, whatever the scene before it left behind (a refill
// reloads this scene from its frozen fuel-out panel).
struct LevelClock : Component {
    void on_create() override { engine().set_time_scale(1); }
};

void build_player(Engine& e) {
    const FreeDriveMap& map = freedrive_map();
    SceneObject* spawn = e.create_object("PlayerSpawn");
    spawn->transform().set_position(map.spawn_pos);
    spawn->transform().set_euler_angles({0, map.spawn_yaw_deg, 0});
    spawn->add<CarSpawn>();
}

}  // namespace

void build_freedrive(Engine& e) {
    e.create_object("LevelClock")->add<LevelClock>();
    freedrive::FreeDriveParts parts;
    freedrive::build_world(e, parts);
    freedrive::build_land(e, parts);
    freedrive::build_lake(e, parts);
    build_player(e);
    freedrive::build_hud(e, parts);
    freedrive::build_day_night(e, parts);
    kit::ambient_sounds(e);
    // The game-over builder copies this pointer into its button listeners, so it has to be set
    // before that call; setting it later would not reach them.
    parts.pause = kit::pause_menu(e, {.title = "FREE DRIVE"}).manager;
    freedrive::build_game_over_panel(e, parts);
    e.create_object("GameManager")->add_configured<GameManager>([](GameManager& g) {
        g.gametype = GameType::FreeDrive;
    });
}

}  // namespace pitlane::scenes
