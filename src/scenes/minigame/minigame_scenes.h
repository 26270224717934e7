// The side-switch mini-game's two scenes: "Menu" (title carousel, mode choice, settings) and
// "Game" (the tunnel and a run with its overlay).
#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

void build_minigame_menu(Engine& engine);
void build_minigame_game(Engine& engine);

}  // namespace pitlane::scenes
