/*
 * Runs one slowdown of the game clock at a time. DoSlow replaces the running routine, and
 * WaitDuration sets the scale, waits and restores it, leaving the clock alone whenever the bus has
 * reported a pause.
 */
#include "minigame/vx_slow_motion.h"

#include "minigame/vx_shaker.h"
#include "platform/engine/audio/audio.h"

namespace pitlane::minigame {

using namespace Glintcube;

void vx_SlowMotion::on_enable() {
    vx_Event::Global().AddListener(this, &vx_SlowMotion::OnPause);
}

void vx_SlowMotion::on_disable() {
    vx_Event::Global().RemoveListener(this, &vx_SlowMotion::OnPause);
}

void vx_SlowMotion::DoSlow(float duration, float TimeScale, bool shake) {
    // Otherwise the end of an earlier slowdown would set the clock back to 1 in the middle of this
    // one.
    stop_all_routines();
    vx_GlobalEvents::OnSlowMotion{duration};
    if (object().active_in_hierarchy()) {
        start_routine(WaitDuration(duration, TimeScale, shake), "WaitDuration");
    }
}

TimedRoutine vx_SlowMotion::WaitDuration(float duration, float TimeScale, bool shake) {
    isAuto = true;
    if (Source && SlowInAudio) Source->play_one_shot(SlowInAudio);
    if (!paused) engine().set_time_scale(TimeScale);
    // Game seconds would stretch with the slowdown: at scale 0.3, 2 seconds would last about 6.7.
    co_await wait_real_seconds(duration);
    // The pause owns the clock while it lasts; resuming sets normal speed.
    if (!paused) engine().set_time_scale(1);
    if (Source && SlowOutAudio) Source->play_one_shot(SlowOutAudio);
    isAuto = false;
    if (shake) {
        if (auto* s = vx_Shaker::Instance(engine())) s->Do(3);
    }
}

}  // namespace pitlane::minigame
