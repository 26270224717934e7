/*
 * Merges keyboard and gamepad into one DriveKeys value, where one active source is enough to set a
 * flag. The stick and triggers become on or off by comparison with kStickHeld. Opposite directions
 * are tested separately, so left and right, or up and down, can both be set; nothing here cancels
 * them.
 */
#include "vehicles/drive_keys.h"

namespace pitlane::vehicles {

DriveKeys read_drive_keys(const Input& input) {
    const Gamepad& pad = input.gamepad();
    const float stick_x = pad.axis(GamepadAxis::LeftX);
    DriveKeys k;
    k.left = input.key(Key::Left) || input.key(Key::A) || stick_x < -kStickHeld ||
             pad.button(GamepadButton::DPadLeft);
    k.right = input.key(Key::Right) || input.key(Key::D) || stick_x > kStickHeld ||
              pad.button(GamepadButton::DPadRight);
    k.up = input.key(Key::Up) || input.key(Key::W) ||
           pad.axis(GamepadAxis::RightTrigger) > kStickHeld || pad.button(GamepadButton::A) ||
           pad.button(GamepadButton::DPadUp);
    k.down = input.key(Key::Down) || input.key(Key::S) ||
             pad.axis(GamepadAxis::LeftTrigger) > kStickHeld || pad.button(GamepadButton::DPadDown);
    k.handbrake = input.key(Key::B) || pad.button(GamepadButton::LeftShoulder);
    k.flip = input.key(Key::Space) || pad.button(GamepadButton::X);
    return k;
}

}  // namespace pitlane::vehicles
