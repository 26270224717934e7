// Every scene name, tag and looked-up object name the game uses, in one place beside the saved
// keys. A name the platform layer needs itself is defined there and only referred to here, so
// each still has one definition.
#pragma once

#include <string_view>

#include "platform/engine/core/tags.h"

namespace pitlane::names {

// Scenes of the build list, as load_scene and --scene take them.
inline constexpr std::string_view kStartupScene = "Startup";
inline constexpr std::string_view kGarageScene = "0bMainMenu";
inline constexpr std::string_view kRaceScene = "Race";
inline constexpr std::string_view kDayNightScene = "DayNight";
// The side-switch mini-game's title menu and its run.
inline constexpr std::string_view kMenuScene = "Menu";
inline constexpr std::string_view kGameScene = "Game";
inline constexpr std::string_view kFreeDriveScene = "FreeDrive";
// The open map with the arcade cars, the driver figure and the walker.
inline constexpr std::string_view kOpenWorldScene = "OpenWorld";
inline constexpr std::string_view kDriverYardScene = "DriverYard";

// Tags.
inline constexpr std::string_view kUntaggedTag = builtin_tags::kUntagged;
inline constexpr std::string_view kMainCameraTag = builtin_tags::kMainCamera;
inline constexpr std::string_view kPlayerTag = builtin_tags::kPlayer;  // the player's car
inline constexpr std::string_view kAiCarTag = "aiCar";                 // each computer car
// The loading overlay a level scene finds and hides once it is up.
inline constexpr std::string_view kLoadingTag = "Loading";
// A walking driver's figure; the showroom switches it off while a car is on show.
inline constexpr std::string_view kPlayerDrivingTag = "playerDriving";
// The panels a level's GameManager finds and hides at start (the mini-game's game-over and
// pause panels carry the first two as well).
inline constexpr std::string_view kGameOverPanelTag = "GameOverPanel";
inline constexpr std::string_view kPausePanelTag = "PausePanel";
inline constexpr std::string_view kFinishPanelTag = "FinishPanel";

// Objects found by name.
// The player's position text such as "3/1st"; the finish line reads the place from it.
inline constexpr std::string_view kPlayerPosition = "PlayerPosition";
// The rank text over each computer car; the checkpoints write "1st", "2nd", "3rd" into it.
inline constexpr std::string_view kRankLabel = "RankLabel";
// The open map's skid marks; every arcade car's motor lays its marks there.
inline constexpr std::string_view kSkidmarks = "Skidmarks";
// The open map's driver figure, its walker and the read-outs of what the player is doing.
inline constexpr std::string_view kDriverFigure = "Driver";
inline constexpr std::string_view kWalker = "Walker";
inline constexpr std::string_view kYardFigure = "YardFigure";
inline constexpr std::string_view kDriveState = "DriveState";
inline constexpr std::string_view kSpeedText = "SpeedText";
inline constexpr std::string_view kAltitudeText = "AltitudeText";

}  // namespace pitlane::names
