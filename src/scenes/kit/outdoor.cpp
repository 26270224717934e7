/*
 * Sets up what an outdoor map shares: sun, ambient light, fog, sky, a chasing camera and
 * background sounds. The sun and the sky go into the engine's RenderSettings, and the camera
 * clears to that skybox. The fog colour also feeds the sky's horizon and ground, so that distant
 * scenery fades into a matching tint.
 */
#include "scenes/kit/outdoor.h"

#include <string>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "state/names.h"
#include "vehicles/chase_camera.h"
#include "world/ambient_clips.h"
#include "world/randomaudio.h"

namespace pitlane::scenes::kit {
using pitlane::vehicles::ChaseCamera;
using pitlane::world::Randomaudio;

namespace {

std::shared_ptr<Material> sky(const OutdoorLightDef& def) {
    auto m = Material::create("Skybox/Procedural", "Sky");
    m->set_color("_SkyTint", def.sky_top);
    m->set_color("_HorizonColor", def.fog_color);
    // The ground is the fog colour darkened, blue a little more than the rest: the default {0.68,
    // 0.78, 0.9} gives about {0.54, 0.62, 0.68}.
    m->set_color("_GroundColor",
                 {def.fog_color.r * 0.8f, def.fog_color.g * 0.8f, def.fog_color.b * 0.75f, 1});
    m->set_float("_SunDisc", 1);
    m->set_float("_CloudCover", def.cloud_cover);
    return m;
}

}  // namespace

Light* outdoor_light(Engine& e, const OutdoorLightDef& def) {
    SceneObject* sun = e.create_object("Sun", def.parent);
    sun->transform().set_euler_angles(def.sun_euler);
    auto* light = sun->add<Light>();
    light->intensity = def.intensity;
    light->color = def.color;
    // The settings are a service of the engine, so a second call overwrites the first one's
    // ambient, fog, sun and sky.
    RenderSettings& rs = e.service<RenderSettings>();
    rs.ambient_mode = AmbientMode::Trilight;
    rs.ambient_sky_color = def.ambient_sky;
    rs.ambient_equator_color = def.ambient_equator;
    rs.ambient_ground_color = def.ambient_ground;
    rs.fog = true;
    rs.fog_mode = FogMode::Linear;
    rs.fog_color = def.fog_color;
    // With the defaults the fog begins at 250 m and is full at 1200 m, so at 725 m it covers half.
    rs.fog_start_distance = def.fog_start_m;
    rs.fog_end_distance = def.fog_end_m;
    rs.sun = light;
    rs.skybox = sky(def);
    return light;
}

Camera* chase_camera(Engine& e, const ChaseCameraDef& def) {
    SceneObject* cam = e.create_object("Main Camera");
    cam->set_tag(std::string(names::kMainCameraTag));
    cam->transform().set_position(def.position);
    auto* camera = cam->add<Camera>();
    camera->far_clip = def.far_clip;
    camera->clear_flags = CameraClearFlags::Skybox;
    camera->background_color = def.background;
    // At 4:3 the view opens up and down, so the cars beside the player's on the grid stay in it.
    camera->keep_sides_down_to_aspect = 16.0f / 9.0f;
    cam->add<ChaseCamera>();
    return camera;
}

SceneObject* ambient_sounds(Engine& e) {
    SceneObject* amb = e.create_object("Ambience");
    // The source is kept from starting by itself; the clips go to Randomaudio, not to the source.
    amb->add_configured<AudioSource>([](AudioSource& s) {
        s.play_on_awake = false;
        s.volume = 0.5f;
    });
    amb->add_configured<Randomaudio>(
        [](Randomaudio& r) { r.audioClips = world::ambient::all_clips(); });
    return amb;
}

}  // namespace pitlane::scenes::kit
