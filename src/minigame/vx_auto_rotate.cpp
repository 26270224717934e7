/*
 * Turns the object at the end of each frame while enabled, scaled by frame time so the speed
 * ignores frame rate.
 */
#include "minigame/vx_auto_rotate.h"

#include "platform/engine/core/engine.h"

namespace pitlane::minigame {

void vx_AutoRotate::on_enable() {
    start_routine(Spin(), "Spin");
}

TimedRoutine vx_AutoRotate::Spin() {
    for (;;) {
        co_await end_of_frame();
        if (!m_Xform) m_Xform = &transform();
        m_Xform->rotate({0, 0, Speed * time().delta_time}, Space::World);
    }
}

}  // namespace pitlane::minigame
