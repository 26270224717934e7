/*
 * Animates obstacle parts between the pose they had when enabled and a far pose. Enabling records
 * each part's start pose, then one endless routine steps position, rotation and scale at the end
 * of every frame. A step closes a fraction of the remaining gap; once the gap is small, the record
 * reverses direction and holds until its delay has run out.
 */
#include "minigame/vx_obstacle_dynamic.h"

#include <glm/geometric.hpp>

#include "minigame/vx_utils.h"
#include "platform/engine/core/engine.h"

namespace pitlane::minigame {

using Glintcube::vx_Utils::EaseLerp;

namespace {

// The fraction of the gap to close this frame, capped at 1 so a slow frame cannot overshoot. If
// EaseLerp gave 5, a 0.02 s frame at time scale 1 would close 10% of it; at time scale 0 nothing
// moves.
float step_factor(const vx_MotionRecord& r, const Time& t) {
    return clamp01(t.delta_time * EaseLerp(r.Lerp) * t.time_scale);
}

// Picks the goal of the present leg; at its end turns round and waits out the delay.
void end_leg_if_near(vx_MotionRecord& r, const Vec3& now, const Time& t) {
    // Fractional steps approach the goal without quite landing on it, so being within 0.2 counts
    // as arrival.
    if (glm::distance(now, r.CurrentPosition) < 0.2f) {
        r.isForward = !r.isForward;
        r.rate = static_cast<float>(t.time) + r.Delay;
    }
}

}  // namespace

void vx_PositionDynamic::Init(Transform& part) {
    m_Xform = &part;
    defaultPosition = part.local_position();
}

void vx_PositionDynamic::OnUpdate(const Time& t) {
    if (!Enable || !m_Xform || t.time < rate) return;
    CurrentPosition = isForward ? To : defaultPosition;
    const Vec3 p = m_Xform->local_position();
    m_Xform->set_local_position(p + (CurrentPosition - p) * step_factor(*this, t));
    end_leg_if_near(*this, m_Xform->local_position(), t);
}

void vx_RotationDynamic::Init(Transform& part) {
    m_Xform = &part;
    defaultPosition = part.local_euler_angles();
}

void vx_RotationDynamic::OnUpdate(const Time& t) {
    if (!Enable || !m_Xform) return;
    if (AutoRotate) {
        // Spins without legs or delays: a To of (0, 0, 1) with Lerp 12 adds 12 degrees about z per
        // frame at time scale 1.
        m_Xform->rotate(To * Lerp * t.time_scale, Space::Self);
        return;
    }
    if (Delay > 0 && t.time < rate) return;
    CurrentPosition = isForward ? To : defaultPosition;
    // Slerp takes the shorter arc, so from 0 a To of 270 degrees turns back by 90 instead of going
    // round by 270.
    const Quat goal = euler_to_quat(CurrentPosition);
    m_Xform->set_local_rotation(glm::slerp(m_Xform->local_rotation(), goal, step_factor(*this, t)));
    // Compared as angles the short way round, so 359° and -1° count as the same.
    const Vec3 e = m_Xform->local_euler_angles();
    const Vec3 d{delta_angle(e.x, CurrentPosition.x), delta_angle(e.y, CurrentPosition.y),
                 delta_angle(e.z, CurrentPosition.z)};
    if (glm::length(d) < 0.2f) {
        isForward = !isForward;
        rate = static_cast<float>(t.time) + Delay;
    }
}

void vx_ScaleDynamic::Init(Transform& part) {
    m_Xform = &part;
    defaultPosition = part.local_scale();
}

void vx_ScaleDynamic::OnUpdate(const Time& t) {
    if (!Enable || !m_Xform || t.time < rate) return;
    CurrentPosition = isForward ? To : defaultPosition;
    const Vec3 s = m_Xform->local_scale();
    m_Xform->set_local_scale(s + (CurrentPosition - s) * step_factor(*this, t));
    end_leg_if_near(*this, m_Xform->local_scale(), t);
}

void vx_ObstacleDynamic::on_enable() {
    for (vx_DynamicInfo& info : Objects) {
        if (!info.PartXform) continue;
        info.Position.Init(*info.PartXform);
        info.Rotation.Init(*info.PartXform);
        info.Scale.Init(*info.PartXform);
    }
    start_routine(OnUpdate(), "OnUpdate");
}

TimedRoutine vx_ObstacleDynamic::OnUpdate() {
    for (;;) {
        co_await end_of_frame();
        for (vx_DynamicInfo& info : Objects) {
            if (!info.PartXform) continue;
            info.Position.OnUpdate(time());
            info.Rotation.OnUpdate(time());
            info.Scale.OnUpdate(time());
        }
    }
}

// Copies the chosen part's present pose into all three far poses; an index outside Objects or an
// unset part changes nothing.
void vx_ObstacleDynamic::GetTo() {
    if (IndexToTake < 0 || IndexToTake >= static_cast<int>(Objects.size())) return;
    vx_DynamicInfo& info = Objects[static_cast<size_t>(IndexToTake)];
    if (!info.PartXform) return;
    info.Position.To = info.PartXform->local_position();
    info.Rotation.To = info.PartXform->local_euler_angles();
    info.Scale.To = info.PartXform->local_scale();
}

}  // namespace pitlane::minigame
