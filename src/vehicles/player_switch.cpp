/*
 * Hands the camera and the walker's control over together, with the walker's enabled flag as the
 * record of who has them. The walker is switched off on the first frame, so the driver figure
 * begins.
 */
#include "vehicles/player_switch.h"

#include "platform/engine/core/engine.h"
#include "vehicles/cam_target.h"
#include "vehicles/player_tracker.h"
#include "vehicles/third_person_user_control.h"

namespace pitlane::vehicles {

bool PlayerSwitch::walking() const {
    ThirdPersonUserControl* w = walker.get();
    return w && w->enabled();
}

void PlayerSwitch::on_first_frame() {
    if (ThirdPersonUserControl* w = walker.get()) w->set_enabled(false);
}

void PlayerSwitch::toggle() {
    ThirdPersonUserControl* w = walker.get();
    if (!w) return;
    const bool to_walker = !w->enabled();
    w->set_enabled(to_walker);
    // The tracker rewrites the camera target every frame, so it must be off while the walker is
    // followed; once on again, it restores the target itself.
    if (PlayerTracker* t = tracker.get()) t->set_enabled(!to_walker);
    if (to_walker) {
        if (CamTarget* c = camTarget.get()) c->target = &w->object();
    }
}

void PlayerSwitch::on_frame() {
    const bool shoulder = input().gamepad().button(GamepadButton::RightShoulder);
    if (input().key_down(Key::Tab) || (shoulder && !shoulder_held_)) toggle();
    shoulder_held_ = shoulder;
}

}  // namespace pitlane::vehicles
