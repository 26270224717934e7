// The pause menu of a level scene, on a canvas of its own above the HUD: a pause button at the
// top left, the pause panel (resume, settings, retry, garage, and the two buttons that show a
// rewarded advert: fill the tank, skip the level) and the settings panel with the sound volume.
// The panel is built shown so that the level's GameManager finds it by its tag; it hides it.
#pragma once

#include <string>

#include "scenes/kit/widgets.h"

namespace pitlane::race {
class OpenWorldManager;
}

namespace pitlane::scenes::kit {

struct PauseMenuDef {
    std::string title = "GAME PAUSED";  // a word of the language table
    int sort_order = 5;                 // over the HUD, under the loading screen and the adverts
    // The rewards that fit the scene: a tank to fill where fuel runs out, a level to skip to
    // where there is a next one.
    bool offers_fuel_refill = false;
    bool offers_skip_level = false;
};

struct PauseMenu {
    SceneObject* canvas = nullptr;
    pitlane::race::OpenWorldManager* manager = nullptr;  // on the canvas
    SceneObject* panel = nullptr;                        // "PauseMenu", tagged "PausePanel"
    SceneObject* settings = nullptr;                     // "SettingsPanel"
    Button* pause_button = nullptr;                      // "PauseButton"
};

PauseMenu pause_menu(Engine& e, const PauseMenuDef& def);

}  // namespace pitlane::scenes::kit
