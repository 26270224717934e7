// The pieces of the garage scene, one file each, in the order build_garage makes them.
#pragma once

namespace pitlane {
class Engine;
class SceneObject;
class LevelSelectScane;
}  // namespace pitlane

namespace pitlane::scenes::garage {

// stage.cpp: light, camera, floor and the selected car on its turntable.
void build_stage(Engine& e);
// money_panel.cpp: the title and the money balance with its T_Money.
void build_money_panel(Engine& e, SceneObject* canvas);
// level_grid.cpp: the level selection, one button with its lock per race level.
LevelSelectScane* build_level_grid(Engine& e, SceneObject* canvas);

}  // namespace pitlane::scenes::garage
