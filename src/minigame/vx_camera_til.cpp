/*
 * Writes one local rotation from two places. Each frame on_frame eases it towards a pure roll
 * taken from the player's MoveDirection, while a side change starts FallEffect, which pitches it
 * by DownAmount. The dip has no way back of its own: the roll goal holds no pitch, so on_frame
 * levels the view afterwards.
 */
#include "minigame/vx_camera_til.h"

#include <algorithm>

#include "minigame/vx_player_controller.h"
#include "minigame/vx_utils.h"

namespace pitlane::minigame {

using namespace Glintcube;

void vx_CameraTil::on_create() {
    PlayerC = vx_PlayerController::Instance(engine());
    m_Xform = &transform();
}

void vx_CameraTil::on_enable() {
    vx_Event::Global().AddListener(this, &vx_CameraTil::OnChange);
}

void vx_CameraTil::on_disable() {
    vx_Event::Global().RemoveListener(this, &vx_CameraTil::OnChange);
}

void vx_CameraTil::on_frame() {
    const float dir = PlayerC ? PlayerC->MoveDirection : 0.0f;
    // A direction of 0.5 with tiltAngle 6 leans 3 degrees. tiltAngle must not be negative, as
    // std::clamp needs its low bound first.
    const float angle = std::clamp(dir * tiltAngle, -tiltAngle, tiltAngle);
    const float k = clamp01(time().delta_time * vx_Utils::EaseLerpExtreme(smooth));
    const Quat goal = glm::angleAxis(glm::radians(angle), Vec3{0, 0, 1});
    // A linear blend of two quaternions is not of unit length, hence the normalize.
    m_Xform->set_local_rotation(glm::normalize(glm::lerp(m_Xform->local_rotation(), goal, k)));
}

void vx_CameraTil::OnChange(const vx_GlobalEvents::OnChangeSide&) {
    // Restarts the dip, so two of them never write the rotation in turn.
    stop_all_routines();
    if (object().active_in_hierarchy()) start_routine(FallEffect(), "FallEffect");
}

TimedRoutine vx_CameraTil::FallEffect() {
    co_await wait_seconds(DelayDown);
    const Quat from = m_Xform->local_rotation();
    const Quat to = from * glm::angleAxis(glm::radians(DownAmount), Vec3{1, 0, 0});
    const float rate = 1 / m_time;
    float t = 0;
    do {
        // With m_time 0.2 the rate is 5, so a 0.05 s frame advances t by a quarter.
        t += time().delta_time * rate;
        m_Xform->set_local_rotation(glm::slerp(from, to, clamp01(t)));
        co_await next_frame();
    } while (t < 1);
}

}  // namespace pitlane::minigame
