// The pieces of the open map, one file each. Each builds under `world` (the map's root object)
// or, for the UI, under the canvas. New scenery (the sky of the day-night cycle, a radio)
// goes in as another piece called from build_openworld.
#pragma once

#include <vector>

#include "platform/engine/core/math.h"

namespace pitlane {
class Engine;
class SceneObject;
class Material;
class Text;
class Light;
class Camera;
}  // namespace pitlane
namespace pitlane::vehicles {
class PhysicsCharacterController;
class ThirdPersonUserControl;
class CamTarget;
class PlayerTracker;
class CameraSwitch;
}  // namespace pitlane::vehicles

namespace pitlane::scenes {
struct ArcadeCarRow;
}

namespace pitlane::scenes::openworld {

// Layers: the ground and scenery stay on the default layer, so that the flat car shadows find
// the road under the cars and not the cars themselves.
inline constexpr int kGroundLayer = 0;
inline constexpr int kCarLayer = 9;
inline constexpr int kFigureLayer = 10;

// A box with a renderer and (when `solid`) a collider, under `parent`.
struct BoxDef {
    const char* name = "Box";
    Vec3 pos{0, 0, 0};
    Vec3 size{1, 1, 1};
    Vec3 euler{0, 0, 0};
    Color color = Color::white();
    bool solid = true;
};
SceneObject* box(Engine& e, SceneObject* parent, const BoxDef& def);

void build_ground(Engine& e, SceneObject* world);    // ground tiles, hills, the lake
void build_town(Engine& e, SceneObject* world);      // streets, houses, the road out
void build_airfield(Engine& e, SceneObject* world);  // runway, markings, ramps
SceneObject* build_skidmarks(Engine& e);
SceneObject* build_arcade_car(Engine& e, SceneObject* world, const ArcadeCarRow& row);

struct Figures {
    pitlane::vehicles::PhysicsCharacterController* driver = nullptr;
    pitlane::vehicles::ThirdPersonUserControl* walker = nullptr;
};
Figures build_figures(Engine& e, SceneObject* world);

struct CameraRig {
    pitlane::vehicles::CamTarget* target = nullptr;
    pitlane::vehicles::PlayerTracker* tracker = nullptr;
    pitlane::vehicles::CameraSwitch* cameras = nullptr;
};
CameraRig build_cameras(Engine& e, const Figures& figures);

struct Hud {
    SceneObject* canvas = nullptr;
    Text* state = nullptr;
    Text* speed = nullptr;
    Text* altitude = nullptr;
};
Hud build_hud(Engine& e, const CameraRig& rig, const Figures& figures);
// The ways out of the map: the pause menu (its button, Escape) and the GARAGE button.
void build_exit(Engine& e, const Hud& hud);

// The day-night cycle on the map's sun with its lamps and clock, and the cars' radio.
struct DayNightParts {
    Light* sun = nullptr;
    Camera* camera = nullptr;  // its sky follows the time of day
    std::vector<SceneObject*> cars;
    SceneObject* canvas = nullptr;
};
void build_day_night(Engine& e, const DayNightParts& parts);

}  // namespace pitlane::scenes::openworld
