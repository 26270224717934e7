// MobileControls: the on-screen driving controls of the player's car. Four pressed-state flags
// that the touch backend, the UI buttons or a game controller set; the player's car reads them
// every frame through its PlayerDriver. The race HUD holder sits beside this component on the
// same object, which is why the controls are found through the scene rather than owned by a car.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane {

class MobileControls : public Component {
  public:
    bool throttle_pressed = false;  // accelerator pedal
    bool brake_pressed = false;     // brake pedal; held at a standstill it reverses
    bool left_pressed = false;      // steer left
    bool right_pressed = false;     // steer right

    // Button bindings: pointer down / up on each control.
    void set_throttle(bool pressed) { throttle_pressed = pressed; }
    void set_brake(bool pressed) { brake_pressed = pressed; }
    void set_left(bool pressed) { left_pressed = pressed; }
    void set_right(bool pressed) { right_pressed = pressed; }
    void release_all();

    // -1 (left) .. 1 (right), 0 when both or neither are held.
    float steer() const { return (right_pressed ? 1.0f : 0.0f) - (left_pressed ? 1.0f : 0.0f); }

    std::string type_name() const override { return "MobileControls"; }

  protected:
    // A game controller presses the controls from here on (GamepadControls).
    void on_create() override;
    // A hidden panel must not leave a pedal stuck down.
    void on_disable() override { release_all(); }
};

}  // namespace pitlane
