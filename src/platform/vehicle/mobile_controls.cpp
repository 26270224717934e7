/*
 * Lets go of all four on-screen driving buttons at once.
 */
#include "platform/vehicle/mobile_controls.h"

namespace pitlane {

void MobileControls::release_all() {
    throttle_pressed = false;
    brake_pressed = false;
    left_pressed = false;
    right_pressed = false;
}

}  // namespace pitlane
