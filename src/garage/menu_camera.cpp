/*
 * Tests the scene name once, on the first frame; the substring match is case-sensitive.
 */
#include "garage/menu_camera.h"

#include "platform/engine/core/engine.h"

namespace pitlane::garage {

void MenuCamera::on_first_frame() {
    if (engine().active_scene_name().find("Garage") != std::string::npos)
        object().set_active(false);
}

}  // namespace pitlane::garage
