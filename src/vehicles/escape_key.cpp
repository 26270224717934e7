/*
 * Calls the callback once per press; Start is compared with its state in the previous frame
 * because it reads as held.
 */
#include "vehicles/escape_key.h"

#include "platform/engine/core/engine.h"

namespace pitlane::vehicles {

void EscapeKey::on_frame() {
    const bool start = input().gamepad().button(GamepadButton::Start);
    const bool pressed = input().key_down(Key::Escape) || (start && !start_held_);
    start_held_ = start;
    if (pressed && on_escape) on_escape();
}

}  // namespace pitlane::vehicles
