/*
 * Keeps a single entry of the camera list active and re-aims the car cameras each frame. Key
 * presses and changes in the driver's seat state both go through show, which wraps the index and
 * records it in current.
 */
#include "vehicles/camera_switch.h"

#include "platform/engine/core/engine.h"
#include "vehicles/cam_target.h"
#include "vehicles/car_camera.h"
#include "vehicles/car_camera2.h"
#include "vehicles/physics_character_controller.h"

namespace pitlane::vehicles {

void CameraSwitch::show(int index) {
    const int n = static_cast<int>(cameras.size());
    if (n == 0) return;
    // The second modulo handles negatives: with 3 cameras, -1 becomes (-1 + 3) % 3 = 2, and 3
    // becomes 0.
    current = ((index % n) + n) % n;
    for (int i = 0; i < n; ++i) {
        if (SceneObject* c = cameras[static_cast<size_t>(i)].get()) c->set_active(i == current);
    }
}

void CameraSwitch::on_first_frame() {
    show(current);
}

void CameraSwitch::on_frame() {
    const bool pad_button = input().gamepad().button(GamepadButton::Y);
    if (input().key_down(Key::C) || (pad_button && !was_pad_held_)) next();
    was_pad_held_ = pad_button;
    if (PhysicsCharacterController* d = driver.get()) {
        // Only a change of seat state switches, so a camera picked by hand stays until the driver
        // gets in or out.
        if (d->insideVehicle != was_inside_) show(d->insideVehicle ? chase_index : follow_index);
        was_inside_ = d->insideVehicle;
    }
    if (CamTarget* t = camTarget.get()) {
        if (CarCamera2* c = chase.get()) c->target = t->target;
        if (CarCamera* c = rigid.get()) c->cameraTarget = t->target;
    }
}

}  // namespace pitlane::vehicles
