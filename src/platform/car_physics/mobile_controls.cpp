/*
 * Starts the gamepad service along with the on-screen controls, and clears all four pressed flags
 * together when asked to release them.
 */
#include "platform/car_physics/mobile_controls.h"

#include "platform/car_physics/gamepad_controls.h"
#include "platform/engine/core/engine.h"

namespace pitlane {

void MobileControls::on_create() {
    engine().service<GamepadControls>();
}

void MobileControls::release_all() {
    throttle_pressed = false;
    brake_pressed = false;
    left_pressed = false;
    right_pressed = false;
}

}  // namespace pitlane
