// What the game scene's builders hand each other: the managers made first and the objects the
// later panels wire them to. One builder per part of the scene fills its share.
#pragma once

#include "platform/engine/core/rect.h"
#include "scenes/minigame/minigame_look.h"

namespace pitlane {
class Animator;
class Graphic;
class Button;
}  // namespace pitlane
namespace pitlane::minigame {
class vx_GameManager;
class vx_UIManager;
class vx_PlayerController;
class vx_Stylish;
}  // namespace pitlane::minigame

namespace pitlane::scenes::minigame {

struct GameParts {
    Materials mats;
    pitlane::minigame::vx_GameManager* gm = nullptr;
    pitlane::minigame::vx_UIManager* ui = nullptr;
    SceneObject* player = nullptr;
    pitlane::minigame::vx_Stylish* style = nullptr;
    SceneObject* canvas = nullptr;  // "Canvas"
    Button* play_button = nullptr;  // the start panel's
};

// An animator for a panel: states "Hidden" and "Shown" switched by the bool "show"; the shown
// state fades `fade` in over `length` seconds.
Animator* panel_animator(SceneObject* obj, Graphic* fade, float length = 0.4f);

// The mirror camera's corner of the screen (fractions from the bottom left), and the frame the
// HUD draws round it.
inline constexpr Rect kMirrorViewport{0.02f, 0.03f, 0.24f, 0.24f};
void build_mirror_frame(Engine& e, SceneObject* hud);

void build_stage(Engine& e, GameParts& parts);      // tunnel, player, sides, camera, effects
void build_obstacles(Engine& e, GameParts& parts);  // group and pick-up templates, spawner
void build_hud(Engine& e, GameParts& parts);        // score, bar, level texts, pause button
void build_start_panel(Engine& e, GameParts& parts);
void build_game_over_panel(Engine& e, GameParts& parts);
void build_pause_panel(Engine& e, GameParts& parts);
void build_flash(Engine& e, GameParts& parts);
void build_game_tutorial(Engine& e, GameParts& parts);

}  // namespace pitlane::scenes::minigame
