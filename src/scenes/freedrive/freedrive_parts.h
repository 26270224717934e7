// The pieces of the free-drive scene, one file each, in the order build_freedrive makes them.
// What the day-night cycle and the radio need (the sun, the camera, the HUD canvas) is handed
// around in FreeDriveParts, so that more pieces hang on without changing these.
#pragma once

#include "platform/engine/core/ref.h"

namespace pitlane {
class Engine;
class SceneObject;
class Light;
class Camera;
}  // namespace pitlane
namespace pitlane::race {
class OpenWorldManager;
}  // namespace pitlane::race

namespace pitlane::scenes::freedrive {

struct FreeDriveParts {
    SceneObject* world = nullptr;  // every piece of the map hangs under it
    Light* sun = nullptr;
    Camera* camera = nullptr;
    SceneObject* hud = nullptr;       // the HUD canvas
    SceneObject* controls = nullptr;  // the driving controls; they carry RaceHud
    pitlane::race::OpenWorldManager* pause = nullptr;
};

// world.cpp: the sun, the ambient light and fog, and the chase camera.
void build_world(Engine& e, FreeDriveParts& parts);
// land.cpp: the ground, the edge walls, the roads, the hills, the town and the ramps, and the
// ring road's line for the autopilot.
void build_land(Engine& e, FreeDriveParts& parts);
// lake.cpp: the lake beyond the east shore, its water and the trigger that ends the game.
void build_lake(Engine& e, FreeDriveParts& parts);
// hud.cpp: the driving controls with the race HUD texts, and the fuel gauge.
void build_hud(Engine& e, FreeDriveParts& parts);
// day_night.cpp: the day-night cycle on the map's sun, its lamps and clock, and the car's radio;
// after the player and the HUD.
void build_day_night(Engine& e, FreeDriveParts& parts);
// game_over_panel.cpp: the panel of the fuel-out and the fall into water, with the refill;
// needs the pause menu's OpenWorldManager for its buttons.
void build_game_over_panel(Engine& e, FreeDriveParts& parts);

}  // namespace pitlane::scenes::freedrive
