/*
 * Moves a camera rig each late frame towards a goal that depends on whether a run is on. At
 * creation the rig's scene pose gives both the offset from Target and the resting pose. Bus events
 * then only change flags and timers: start and fail switch isPlay, a side change sets the two hold
 * times, and slow motion starts a routine that holds inZoom up. Follow reads all of this and eases
 * position, roll and field of view.
 */
#include "minigame/vx_camera_controller.h"

#include <glm/gtc/quaternion.hpp>

#include "minigame/vx_changer_manager.h"
#include "minigame/vx_game_manager.h"
#include "minigame/vx_utils.h"
#include "platform/engine/render/render.h"

namespace pitlane::minigame {

using namespace Glintcube;

void vx_CameraController::on_create() {
    ChangerManager = vx_ChangerManager::Instance(engine());
    // The offset is measured once, so where the scene places the rig relative to Target decides
    // the framing for good.
    if (Target) {
        distance = transform().position().z - Target->position().z;
        verticalDif = transform().position().y - Target->position().y;
    }
    m_Camera = object().get_in_children<Camera>(true);
    if (m_Camera) DefaultFoV = m_Camera->field_of_view;
    defaultPosition = transform().position();
    defaultRotation = transform().euler_angles();
}

void vx_CameraController::on_enable() {
    auto& bus = vx_Event::Global();
    bus.AddListener(this, &vx_CameraController::OnChange);
    bus.AddListener(this, &vx_CameraController::OnSlowMo);
    bus.AddListener(this, &vx_CameraController::OnStartPlay);
    bus.AddListener(this, &vx_CameraController::OnFail);
}

// Mirrors on_enable pair by pair, because the bus finds a handler by its owner and member
// together.
void vx_CameraController::on_disable() {
    auto& bus = vx_Event::Global();
    bus.RemoveListener(this, &vx_CameraController::OnChange);
    bus.RemoveListener(this, &vx_CameraController::OnSlowMo);
    bus.RemoveListener(this, &vx_CameraController::OnStartPlay);
    bus.RemoveListener(this, &vx_CameraController::OnFail);
}

void vx_CameraController::on_late_frame() {
    if (Target) Follow();
}

// Roll in degrees that puts the current face at the bottom of the screen; without a manager the
// side counts as Down.
float vx_CameraController::GetRotAngle() const {
    switch (ChangerManager ? ChangerManager->Side() : LevelSides::Down) {
        case LevelSides::Left:
            return -90;
        case LevelSides::Right:
            return 90;
        case LevelSides::Up:
            return 180;
        case LevelSides::Down:
            return 0;
    }
    return 0;
}

// Shifts p along the rolled camera's own up axis. On Left the roll of -90 turns up into +x, so a
// verticalDif of 3 adds 3 to x.
void vx_CameraController::SetVerticalDif(Vec3& p) const {
    switch (ChangerManager ? ChangerManager->Side() : LevelSides::Down) {
        case LevelSides::Left:
            p.x += verticalDif;
            break;
        case LevelSides::Right:
            p.x -= verticalDif;
            break;
        case LevelSides::Up:
            p.y -= verticalDif;
            break;
        case LevelSides::Down:
            p.y += verticalDif;
            break;
    }
}

void vx_CameraController::Follow() {
    const float now = static_cast<float>(time().time);
    const float dt = time().delta_time;
    // Position and roll have separate holds; the zoom below waits for neither.
    if (RateWaitFollow < now) {
        Vec3 goal = defaultPosition;
        if (isPlay) {
            goal = Target->position();
            goal.z += distance;
            SetVerticalDif(goal);
        }
        const Vec3 p = transform().position();
        const float k = clamp01(dt * vx_Utils::EaseLerpExtreme(LerpFollow));
        transform().set_position(p + (goal - p) * k);
    }
    if (RateWaitRot < now) {
        Vec3 goal = defaultRotation;
        if (isPlay) {
            const Vec3 e = transform().euler_angles();
            // Only the roll is steered during a run; pitch and yaw keep their present values.
            goal = {e.x, e.y, GetRotAngle()};
        }
        const float k = clamp01(dt * vx_Utils::EaseLerpExtreme(LerpRot));
        transform().set_rotation(glm::slerp(transform().rotation(), euler_to_quat(goal), k));
    }
    ZoomControl();
}

void vx_CameraController::ZoomControl() {
    if (!m_Camera) return;
    auto* gm = vx_GameManager::Instance(engine());
    const float unscaled = gm ? gm->deltaTime() : time().unscaled_delta_time;
    // Widening closes the gap at rate 1 and returning at rate 4, in real time. With a 0.02 s step,
    // 60 heading for 160 gains 2 degrees, while 160 heading for 60 loses 8.
    const float u = clamp01(inZoom ? unscaled : 4 * unscaled);
    const float target = inZoom ? FoVTarget : DefaultFoV;
    m_Camera->field_of_view += (target - m_Camera->field_of_view) * u;
}

void vx_CameraController::OnChange(const vx_GlobalEvents::OnChangeSide&) {
    const float now = static_cast<float>(time().time);
    // Movement resumes halfway through the hold: a change at 10 s with RateChange 0.05 frees
    // position after 10.025 s and roll after 10.05 s.
    RateWaitFollow = now + RateChange * 0.5f;
    RateWaitRot = now + RateChange;
}

void vx_CameraController::OnSlowMo(const vx_GlobalEvents::OnSlowMotion& e) {
    // An earlier routine left running would clear inZoom in the middle of the new slow motion.
    stop_all_routines();
    if (object().active_in_hierarchy()) start_routine(DoZoomEffect(e.Duration), "DoZoomEffect");
}

TimedRoutine vx_CameraController::DoZoomEffect(float duration) {
    inZoom = true;
    co_await vx_Utils::WaitForRealSeconds(duration);
    inZoom = false;
}

}  // namespace pitlane::minigame
