// The race scene's shared HUD: one canvas over every level, its parts one file each. Each level's
// controller and checkpoints are pointed at the pieces gathered in SharedHud.
#pragma once

#include <array>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/text.h"
#include "scenes/kit/result_menu.h"

namespace pitlane::race {
class LevelSaveSystem;
class RaceHud;
}  // namespace pitlane::race

namespace pitlane::scenes::race {

struct SharedHud {
    Ref<SceneObject> win_menu, lose_menu, controls, clock_panel;
    Ref<Text> clock;
    std::array<Ref<SceneObject>, 4> countdown;  // "GO!", "1", "2", "3"
    Ref<Text> player_position, player_rank, ai1_position, ai2_position;
    Ref<Text> put_back_notice;  // shown a moment after the player's car is put back
};

// hud.cpp: the whole HUD; `exits` answers the result menus' buttons.
SharedHud build_hud(Engine& e, pitlane::race::LevelSaveSystem* exits);

// driving_controls.cpp: the stretched "DrivingControls" with the pedal set; it carries RaceHud.
SceneObject* build_driving_controls(Engine& e, SceneObject* canvas);
// position_panel.cpp: the player's position and rank, and the computer cars' hidden positions.
void build_position_panel(Engine& e, SceneObject* canvas, SharedHud& hud);
// clock_panel.cpp: the remaining time at the top.
void build_clock_panel(Engine& e, SceneObject* canvas, SharedHud& hud);
// countdown_panel.cpp: the four countdown signs before the start.
void build_countdown_panel(Engine& e, SceneObject* canvas, SharedHud& hud);
// notices.cpp: the short notices in the middle of the screen (the put-back).
void build_notices(Engine& e, SceneObject* canvas, SharedHud& hud);
// gauges_panel.cpp: the speed, the lap and the wrong-way notice, and the pedals of `controls`
// lit while held.
void build_gauges(Engine& e, SceneObject* canvas, SceneObject* controls);
// result_menus.cpp: the win and lose menus, their buttons wired to `exits`, and the hand-over
// of their result lines to the race HUD texts.
struct ResultMenus {
    kit::ResultMenu win, lose;
};
ResultMenus build_result_menus(Engine& e, SceneObject* canvas,
                               pitlane::race::LevelSaveSystem* exits);
void hand_result_lines(const ResultMenus& menus, pitlane::race::RaceHud& texts);

}  // namespace pitlane::scenes::race
