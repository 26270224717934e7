#include "scenes/scenes.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/engine/ui/wording.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/car_driver.h"
#include "scenes/content/car_items.h"
#include "scenes/content/car_looks.h"
#include "scenes/content/house_adverts.h"
#include "scenes/content/sound_bank.h"
#include "scenes/daynight/daynight_scene.h"
#include "scenes/freedrive/freedrive_scene.h"
#include "scenes/garage/garage_scene.h"
#include "scenes/minigame/minigame_scenes.h"
#include "scenes/openworld/openworld_scene.h"
#include "scenes/race/race_scene.h"
#include "scenes/startup/startup_scene.h"
#include "settings/fps_display.h"
#include "settings/game_language.h"
#include "state/names.h"

namespace pitlane::scenes {

namespace {

// F3's frame-time overlay is there in whichever scene the game starts (--scene too), not only
// after the start-up scene made it.
SceneBuilder with_frame_time(void (*build)(Engine&)) {
    return [build](Engine& e) {
        build(e);
        settings::FPSDisplay::ensure(e);
    };
}

}  // namespace

void register_all(Engine& engine) {
    // Every screen of the game is laid out against the edges and scales with the shorter side.
    engine.service<UiService>().scale_with_shorter_side = true;
    // The texts the platform writes for the player (an advert's card, the store's dialogs)
    // come in the language the player chose, from the same rows as the game's labels.
    engine.service<Wording>().translate = [&engine](const std::string& text) {
        return settings::GameLanguage::shown_text(
            settings::GameLanguage::language_now(engine.prefs()), text);
    };
    // The car templates and the vehicle list serve every scene.
    register_car_looks(engine);
    register_car_driver(engine);
    register_car_items(engine);
    register_car_templates(engine);
    register_sound_bank(engine);
    register_house_adverts(engine);
    engine.register_scene(std::string(names::kStartupScene), with_frame_time(build_startup));
    engine.register_scene(std::string(names::kGarageScene), with_frame_time(build_garage));
    engine.register_scene(std::string(names::kRaceScene), with_frame_time(build_race));
    engine.register_scene(std::string(names::kDayNightScene), with_frame_time(build_daynight));
    engine.register_scene(std::string(names::kMenuScene), with_frame_time(build_minigame_menu));
    engine.register_scene(std::string(names::kGameScene), with_frame_time(build_minigame_game));
    engine.register_scene(std::string(names::kFreeDriveScene), with_frame_time(build_freedrive));
    engine.register_scene(std::string(names::kOpenWorldScene), with_frame_time(build_openworld));
}

}  // namespace pitlane::scenes
