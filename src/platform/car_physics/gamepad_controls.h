// GamepadControls: a game controller on the on-screen driving controls. A trigger, or the left
// stick pushed far enough, presses the matching control of every MobileControls in the scene.
// Held controls are pressed every frame (a new scene's controls pick them up); a control the pad
// lets go of is released once, so the touch buttons keep working alongside the pad.
//
// It reads the controller from the engine's input after the backend has written it, before any
// component's frame. MobileControls makes it on creation; an engine without driving controls
// never has one.
#pragma once

#include "platform/engine/core/engine.h"
#include "platform/engine/input/gamepad.h"

namespace pitlane {

// How far a trigger or the stick must go to press a control.
inline constexpr float kGamepadTriggerPress = 0.25f;
inline constexpr float kGamepadStickPress = 0.4f;

// The four controls a controller holds down.
struct GamepadPedals {
    bool throttle = false, brake = false, left = false, right = false;
    bool operator==(const GamepadPedals&) const = default;
    bool any() const { return throttle || brake || left || right; }
};

// Right trigger or stick up: throttle; left trigger or stick down: brake; stick left / right.
GamepadPedals gamepad_pedals(const Gamepad& pad);

class GamepadControls : public EngineService {
  public:
    explicit GamepadControls(Engine&) {}
    void frame_begin(Engine& engine) override;

  private:
    GamepadPedals held_;  // as pressed last frame
};

}  // namespace pitlane
