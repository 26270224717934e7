#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "scenes/freedrive/freedrive_parts.h"
#include "state/names.h"
#include "vehicles/chase_camera.h"

namespace pitlane::scenes::freedrive {

void build_world(Engine& e, FreeDriveParts& parts) {
    parts.world = e.create_object("World");
    SceneObject* sun = e.create_object("Sun", &parts.world->transform());
    sun->transform().set_euler_angles({40, -50, 0});
    parts.sun = sun->add<Light>();
    parts.sun->intensity = 1.15f;
    parts.sun->color = {1, 0.95f, 0.86f, 1};
    RenderSettings& rs = e.service<RenderSettings>();
    rs.ambient_mode = AmbientMode::Trilight;
    rs.ambient_sky_color = {0.55f, 0.66f, 0.82f, 1};
    rs.ambient_equator_color = {0.45f, 0.46f, 0.42f, 1};
    rs.ambient_ground_color = {0.24f, 0.22f, 0.18f, 1};
    rs.fog = true;
    rs.fog_mode = FogMode::Linear;
    rs.fog_color = {0.7f, 0.8f, 0.9f, 1};
    rs.fog_start_distance = 300;
    rs.fog_end_distance = 1600;
    rs.sun = parts.sun;

    SceneObject* cam = e.create_object("Main Camera");
    cam->set_tag(std::string(names::kMainCameraTag));
    parts.camera = cam->add<Camera>();
    parts.camera->far_clip = 2500;
    parts.camera->clear_flags = CameraClearFlags::SolidColor;
    parts.camera->background_color = rs.fog_color;
    cam->add<ChaseCamera>();
}

}  // namespace pitlane::scenes::freedrive
