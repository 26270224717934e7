/*
 * Reduces the pad's axes to four on/off controls, then passes them to every MobileControls each
 * frame, using last frame's state to spot releases.
 */
#include "platform/car_physics/gamepad_controls.h"

#include "platform/car_physics/mobile_controls.h"

namespace pitlane {

GamepadPedals gamepad_pedals(const Gamepad& pad) {
    GamepadPedals p;
    // A pad unplugged mid-press reads as nothing held, so its controls get released.
    if (!pad.connected) return p;
    const float x = pad.axis(GamepadAxis::LeftX);
    const float y = pad.axis(GamepadAxis::LeftY);
    p.throttle =
        pad.axis(GamepadAxis::RightTrigger) > kGamepadTriggerPress || y > kGamepadStickPress;
    p.brake = pad.axis(GamepadAxis::LeftTrigger) > kGamepadTriggerPress || y < -kGamepadStickPress;
    p.left = x < -kGamepadStickPress;
    p.right = x > kGamepadStickPress;
    return p;
}

void GamepadControls::frame_begin(Engine& engine) {
    const GamepadPedals now = gamepad_pedals(engine.input().gamepad());
    if (now.any() || held_.any()) {
        for (MobileControls* mc : engine.find_objects_of_type<MobileControls>()) {
            // Held now sends true; held only last frame sends false once; otherwise the flag is
            // left to other inputs.
            if (now.throttle || held_.throttle) mc->set_throttle(now.throttle);
            if (now.brake || held_.brake) mc->set_brake(now.brake);
            if (now.left || held_.left) mc->set_left(now.left);
            if (now.right || held_.right) mc->set_right(now.right);
        }
    }
    held_ = now;
}

}  // namespace pitlane
