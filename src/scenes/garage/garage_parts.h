// The pieces of the garage scene, one file each, in the order build_garage makes them. Every
// screen is a stretched element of the garage canvas that GarageScreens shows one at a time.
#pragma once

#include <string>

#include "scenes/kit/widgets.h"

namespace pitlane {
class Engine;
class SceneObject;
}  // namespace pitlane
namespace pitlane::garage {
class MainMenu;
class GarageScreens;
class SmoothOrbitCam;
}  // namespace pitlane::garage
namespace pitlane::race {
class LevelSelectScane;
}  // namespace pitlane::race

namespace pitlane::scenes::garage {

// What the screens share: the canvas, the screen stack, the showroom and the camera.
struct Garage {
    Engine& e;
    SceneObject* canvas = nullptr;
    pitlane::garage::GarageScreens* screens = nullptr;
    pitlane::garage::MainMenu* menu = nullptr;
    pitlane::garage::SmoothOrbitCam* camera = nullptr;
    SceneObject* car_stand = nullptr;
    // The nickname panel's widgets, for MainMenu.
    SceneObject* nickname_panel = nullptr;
    InputField* nickname_input = nullptr;
    Button* nickname_submit = nullptr;
};

// Screen names, as GarageScreens opens them and scripts find their roots.
inline constexpr const char* kShowroom = "Showroom";
inline constexpr const char* kUpgradeScreen = "UpgradeScreen";
inline constexpr const char* kTuningScreen = "TuningScreen";
inline constexpr const char* kRimsScreen = "RimsScreen";
inline constexpr const char* kNeonScreen = "NeonScreen";
inline constexpr const char* kSpoilerScreen = "SpoilerScreen";
inline constexpr const char* kPaintScreen = "PaintScreen";
inline constexpr const char* kLevelsScreen = "LevelsScreen";
inline constexpr const char* kSettingsScreen = "SettingsScreen";
inline constexpr const char* kMapScreen = "MapScreen";
inline constexpr const char* kCreditsScreen = "CreditsScreen";

// screen.cpp: a screen's stretched root with its title and (not on the showroom) its BACK
// button, registered with the screen stack.
SceneObject* screen(Garage& g, const std::string& name, const std::string& title);

// stage.cpp: lights, floor, the turntable the cars stand on and the orbiting camera rig.
void build_stage(Garage& g);
// money_panel.cpp: the money balance with its T_Money (on every screen).
void build_money_panel(Engine& e, SceneObject* canvas);
// showroom.cpp: MainMenu and its screen: name, browse, BUY / SELECT, the ways into the others.
void build_showroom(Garage& g);
// upgrade_screen.cpp, tuning_screen.cpp; item_screens.cpp: rims, neon, spoilers and paint.
void build_upgrade_screen(Garage& g);
void build_tuning_screen(Garage& g);
void build_item_screens(Garage& g);
void build_paint_screen(Garage& g);
// level_grid.cpp: the level selection, one button with its lock per race level.
pitlane::race::LevelSelectScane* build_level_grid(Engine& e, SceneObject* canvas,
                                                  pitlane::garage::GarageScreens* screens);
// settings_screen.cpp: language, graphic quality, resolution, the frame-time switch; its
// SETTINGS button goes on the showroom.
void build_settings_screen(Garage& g);
// map_screen.cpp: FREE DRIVE's choice of map, a card for each with a picture and a line.
void build_map_screen(Garage& g);
// credits_screen.cpp: the art's sources and licences; its CREDITS button goes on the settings.
void build_credits_screen(Garage& g);
// nickname_panel.cpp: the first start's nickname question, over everything.
void build_nickname_panel(Garage& g);
// minigame_button.cpp: the way to the side-switch mini-game, behind the loading screen.
void build_minigame_button(Engine& e, SceneObject* canvas, SceneObject* loading);

}  // namespace pitlane::scenes::garage
