/*
 * Creates the object the map hangs under, its sun, ambient light and fog, and the chase camera,
 * and stores them in FreeDriveParts for the builders that follow.
 */
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "scenes/freedrive/freedrive_parts.h"
#include "scenes/kit/outdoor.h"

namespace pitlane::scenes::freedrive {

void build_world(Engine& e, FreeDriveParts& parts) {
    parts.world = e.create_object("World");
    // Shared by the fog and the camera's background, so far land fades into the backdrop; the fog
    // ends at 1600 m, well inside the 2500 m far clip.
    const Color haze{0.7f, 0.8f, 0.9f, 1};
    parts.sun = kit::outdoor_light(e, {.parent = &parts.world->transform(),
                                       .sun_euler = {40, -50, 0},
                                       .intensity = 1.15f,
                                       .color = {1, 0.95f, 0.86f, 1},
                                       .ambient_sky = {0.55f, 0.66f, 0.82f, 1},
                                       .ambient_equator = {0.45f, 0.46f, 0.42f, 1},
                                       .ambient_ground = {0.24f, 0.22f, 0.18f, 1},
                                       .fog_color = haze,
                                       .fog_start_m = 300,
                                       .fog_end_m = 1600});
    parts.camera =
        kit::chase_camera(e, {.position = {0, 0, 0}, .far_clip = 2500, .background = haze});
}

}  // namespace pitlane::scenes::freedrive
