// The colours of the game's screens, named by what they paint. Alpha below 1 lets the world
// show through a panel.
#pragma once

#include "platform/engine/core/math.h"

namespace pitlane::scenes::colors {

inline constexpr Color kInk{1, 1, 1, 1};           // every caption and label
inline constexpr Color kShade{0, 0, 0, 0.55f};     // backs of the race HUD's read-outs
inline constexpr Color kHidden{0, 0, 0, 0};        // texts kept for the game, not the player
inline constexpr Color kPedalPad{0, 0, 0, 0.35f};  // on-screen pedals over the road
inline constexpr Color kPedalHeld{1, 0.75f, 0.15f, 0.6f};   // a pedal while it is held
inline constexpr Color kWarning{1, 0.3f, 0.15f, 1};         // the wrong-way notice
inline constexpr Color kCountGo{0.1f, 0.7f, 0.2f, 0.8f};    // the countdown's "GO!"
inline constexpr Color kCountStep{0.8f, 0.2f, 0.1f, 0.8f};  // its "3", "2", "1"
inline constexpr Color kWinTint{0.05f, 0.3f, 0.1f, 0.9f};   // the result menu after a win
inline constexpr Color kLoseTint{0.35f, 0.05f, 0.05f, 0.9f};
inline constexpr Color kForwardButton{0.15f, 0.55f, 0.2f, 1};  // next level, retry
inline constexpr Color kBackButton{0.25f, 0.25f, 0.3f, 1};     // back to the garage
inline constexpr Color kLevelButton{0.15f, 0.4f, 0.75f, 0.95f};
inline constexpr Color kFreeDriveButton{0.85f, 0.45f, 0.1f, 0.95f};
inline constexpr Color kPauseButton{0, 0, 0, 0.55f};            // the HUD's pause button
inline constexpr Color kPauseTint{0.05f, 0.08f, 0.15f, 0.92f};  // the pause menu
inline constexpr Color kRewardButton{0.75f, 0.55f, 0.05f, 1};   // buttons that show an advert
inline constexpr Color kFuelGauge{0.95f, 0.7f, 0.1f, 1};
inline constexpr Color kWater{0.1f, 0.35f, 0.6f, 0.85f};
inline constexpr Color kLock{0.1f, 0.1f, 0.1f, 0.75f};  // over a locked level's button
inline constexpr Color kLoadingBack{0.05f, 0.05f, 0.07f, 1};

}  // namespace pitlane::scenes::colors
