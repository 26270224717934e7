#include "scenes/scenes.h"

#include "platform/engine/core/engine.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/car_looks.h"
#include "scenes/garage/garage_scene.h"
#include "scenes/race/race_scene.h"
#include "scenes/content/sound_bank.h"
#include "scenes/startup/startup_scene.h"

namespace pitlane::scenes {

void register_all(Engine& engine) {
    // The car templates and the vehicle list serve every scene.
    register_car_looks();
    register_car_templates(engine);
    register_sound_bank(engine);
    engine.register_scene("Startup", build_startup);
    engine.register_scene("0bMainMenu", build_garage);
    engine.register_scene("Race", build_race);
}

}  // namespace pitlane::scenes
