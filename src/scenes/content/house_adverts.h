// The house adverts the local advertising network shows: posters of the game's own cars,
// levels and mini-game, one row each.
#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

// Puts the posters into the advertising network's settings (the run's --ads choices are laid
// over these by the app).
void register_house_adverts(Engine& engine);

}  // namespace pitlane::scenes
