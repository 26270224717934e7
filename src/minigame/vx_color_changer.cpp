/*
 * Runs a repeating timer that picks a random TargetColor and a routine that eases the material
 * towards it at each frame's end. The two share only TargetColor, which is white until the first
 * pick.
 */
#include "minigame/vx_color_changer.h"

#include "platform/engine/core/engine.h"

namespace pitlane::minigame {

void vx_ColorChanger::on_enable() {
    m_MeshRender = object().get<MeshRenderer>();
    if (!StartInAwake) return;
    invoke_repeating("NextColor", 1, ColorRate, [this] { NextColor(); });
    start_routine(ColorBeteewn(), "ColorBeteewn");
}

void vx_ColorChanger::on_disable() {
    cancel_invoke();
}

void vx_ColorChanger::NextColor() {
    if (ColorArray.empty()) return;
    TargetColor = ColorArray[static_cast<size_t>(
        engine().random().range(0, static_cast<int>(ColorArray.size())))];
}

TimedRoutine vx_ColorChanger::ColorBeteewn() {
    while (m_MeshRender) {
        // Waiting first keeps the continue below from spinning when there is no material. The
        // renderer is tested again because it may vanish during the wait.
        co_await end_of_frame();
        if (!m_MeshRender) break;
        auto m = m_MeshRender->material();
        if (!m) continue;
        const Color c =
            lerp(m->get_color("_Color"), TargetColor, clamp01(time().delta_time * Lerp));
        m->set_color("_Color", c);
        m->set_color("_RimColor", c);
    }
}

}  // namespace pitlane::minigame
