/*
 * Waits one second before the hide timer and the optional fade start together, so with Time at 1
 * the object goes about two seconds after being enabled.
 */
#include "minigame/vx_desactive_in_time.h"

#include "platform/engine/ui/image.h"

namespace pitlane::minigame {

void vx_DesactiveInTime::on_enable() {
    start_routine(Run(), "Run");
}

TimedRoutine vx_DesactiveInTime::Run() {
    Image* image = FadeImage ? object().get<Image>() : nullptr;
    if (image) image->set_alpha(1);
    co_await wait_seconds(1);
    invoke("Deactivate", Time, [this] { object().set_active(false); });
    if (image) image->cross_fade_alpha(0, Time, true);
}

}  // namespace pitlane::minigame
