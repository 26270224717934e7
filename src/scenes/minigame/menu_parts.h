// What the menu scene's builders hand each other.
#pragma once

#include "scenes/minigame/minigame_look.h"

namespace pitlane::minigame {
class vx_MenuManager;
class vx_PlayAudio;
}  // namespace pitlane::minigame

namespace pitlane::scenes::minigame {

struct MenuParts {
    pitlane::minigame::vx_MenuManager* menu = nullptr;
    pitlane::minigame::vx_PlayAudio* clicks = nullptr;  // Play(0) on every press
    SceneObject* canvas = nullptr;
};

void build_menu_backdrop(Engine& e);
void build_menu_carousel(Engine& e, MenuParts& parts);
void build_menu_modes(Engine& e, MenuParts& parts);
void build_menu_pages(Engine& e, MenuParts& parts);  // options, credits, info, quit
void build_menu_loading(Engine& e, MenuParts& parts);
void build_menu_tutorial(Engine& e, MenuParts& parts);

}  // namespace pitlane::scenes::minigame
