// The light and camera of an outdoor map: the sun with the three-colour ambient light and the
// linear fog, and the main camera that chases the player's car, its sky the fog's colour.
//
//     Light* sun = kit::outdoor_light(e, {.sun_euler = {50, -30, 0}});
//     kit::chase_camera(e, {.far_clip = 2000, .background = rs.fog_color});
#pragma once

#include "platform/engine/core/math.h"

namespace pitlane {
class Engine;
class Light;
class Camera;
class Transform;
class SceneObject;
}  // namespace pitlane

namespace pitlane::scenes::kit {

struct OutdoorLightDef {
    Transform* parent = nullptr;  // where the "Sun" object hangs
    Vec3 sun_euler{50, -30, 0};   // degrees
    float intensity = 1.1f;
    Color color{1, 0.96f, 0.9f, 1};
    Color ambient_sky{0.55f, 0.65f, 0.8f, 1};
    Color ambient_equator{0.45f, 0.45f, 0.42f, 1};
    Color ambient_ground{0.25f, 0.22f, 0.18f, 1};
    Color fog_color{0.68f, 0.78f, 0.9f, 1};
    float fog_start_m = 250;
    float fog_end_m = 1200;
    Color sky_top{0.3f, 0.5f, 0.84f, 1};  // overhead; the horizon is the fog's colour
    float cloud_cover = 0.5f;             // 0: a clear sky
};

// The "Sun" (a directional light, the render settings' sun) and the scene's ambient and fog,
// and the sky: a gradient into the fog, the sun's disc and a layer of clouds.
Light* outdoor_light(Engine& e, const OutdoorLightDef& def);

struct ChaseCameraDef {
    Vec3 position{0, 4, -9};  // until the chase camera finds the car
    float far_clip = 2000;
    Color background{0.68f, 0.78f, 0.9f, 1};
};

// "Main Camera", tagged as the main camera, with a ChaseCamera on it. It draws the sky of
// outdoor_light(), or clears to `background` where there is none.
Camera* chase_camera(Engine& e, const ChaseCameraDef& def);

// "Ambience": birdsong, wind and distant traffic now and then, as every map out of doors has.
SceneObject* ambient_sounds(Engine& e);

}  // namespace pitlane::scenes::kit
