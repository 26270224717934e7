// Small helpers of the mini-game: its easing curve, the platform switch, a real-time wait, and
// the pointer list that lets mouse and keys play the touch thirds on the desktop.
#pragma once

#include <vector>

#include "platform/engine/core/routine.h"
#include "platform/engine/input/input.h"

namespace pitlane {
class Engine;
}

namespace pitlane::minigame::Glintcube::vx_Utils {

// The game is laid out for the phone's touch thirds on every platform.
inline constexpr bool IsMobile = true;

// v × s(clamp01(v)) fed through the smooth step once more; v itself for v ≥ 1, 0 for v ≤ 0.
float EaseLerpExtreme(float v);
// v × s(clamp01(v))²: the obstacles' motion curve.
float EaseLerp(float v);
float SmoothStep01(float t);

// Waits `seconds` of real time, checked once per frame.
TimedRoutine WaitForRealSeconds(float seconds);

// This frame's touches, followed by the mouse (left button) and the keys as fingers: left and
// right arrows hold the left and right thirds, up or space taps the middle. Presses over the UI
// are left to the UI. The list's memory is reused from frame to frame.
const std::vector<Touch>& GatherTouches(Engine& engine);

}  // namespace pitlane::minigame::Glintcube::vx_Utils
