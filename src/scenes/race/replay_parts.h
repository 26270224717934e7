// The race scene's replay parts: the recorder and the ghost (made before the player's car, so
// that the recorder runs before the car's controller in every physics step), the split time
// under the clock, the ghost's difference on the result menus and their WATCH REPLAY and RACE
// THE GHOST buttons.
#pragma once

#include "race/replay_file.h"
#include "scenes/race/hud.h"

namespace pitlane::scenes::race {

// Fits a kept race's rims, spoiler and neon on its car's template before a copy is made of it
// (the template's holders never start under the copy's hidden holder).
void fit_replay_items(SceneObject& source, const pitlane::race::ReplayCar& car);

void build_replay_parts(Engine& e, const SharedHud& hud, pitlane::race::LevelSaveSystem* exits);

}  // namespace pitlane::scenes::race
