/*
 * Looks the day-night clock up once at creation and sets both hands from it every frame.
 */
#include "world/visual_clock_controller.h"

#include <cmath>

#include "platform/engine/core/engine.h"

namespace pitlane::world {

void VisualClockController::on_create() {
    if (SceneObject* o = engine().find("Day and Night Controller")) {
        controller = o->get<DayAndNightControl>();
    }
}

void VisualClockController::on_frame() {
    // The time is a fraction of a day: 0.40625 gives 9.75 hours, hence 45 minutes.
    const float h = controller->currentTime * 24;
    hourHand->transform().set_local_euler_angles({0, 0, h * hoursToDegrees});
    const float m = (h - std::floor(h)) * 60;
    minuteHand->transform().set_local_euler_angles({0, 0, m * minsToDegrees});
}

}  // namespace pitlane::world
