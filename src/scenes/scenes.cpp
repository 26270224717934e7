#include "scenes/scenes.h"

#include "platform/engine/engine.h"
#include "scenes/startup_scene.h"

namespace pitlane::scenes {

void register_all(Engine& engine) {
    engine.register_scene("Startup", build_startup);
    engine.register_scene("0bMainMenu", build_garage);
}

}  // namespace pitlane::scenes
