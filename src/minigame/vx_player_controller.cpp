/*
 * Turns touches into movement of the player's block and ties the block to the course of a run.
 * While CanControll is set, each frame reads the touches into MoveDirection, slides the block
 * along its current face and then clamps it; the squash effect in m_Scale is updated with or
 * without control. OnStartPlay takes control away until the WaitInit routine has finished, and
 * OnFailGame switches the object off. The side reported by ChangerManager decides which axis is
 * the slide and which holds the distance to the face.
 */
#include "minigame/vx_player_controller.h"

#include <glm/geometric.hpp>

#include "minigame/vx_changer_manager.h"
#include "minigame/vx_utils.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/render/render.h"

namespace pitlane::minigame {

using namespace Glintcube;
using State = vx_PlayerScale::State;

void vx_PlayerController::on_instance_create() {
    m_Anim = object().get<Animator>();
    m_Xform = &transform();
    ChangerManager = vx_ChangerManager::Instance(engine());
    engine().service<RenderSettings>().anti_aliasing = 1;
}

void vx_PlayerController::on_first_frame() {
    m_Scale.Init(engine(), transform());
}

// The listeners stay registered while the object is switched off, which OnFailGame does, and are
// removed only on destruction. Without isRegister, the next enable would add them a second time.
void vx_PlayerController::on_enable() {
    if (isRegister) return;
    auto& bus = vx_Event::Global();
    bus.AddListener(this, &vx_PlayerController::OnStartPlay);
    bus.AddListener(this, &vx_PlayerController::OnFailGame);
    bus.AddListener(this, &vx_PlayerController::OnPoint);
    bus.AddListener(this, &vx_PlayerController::OnChangeSide);
    isRegister = true;
}

void vx_PlayerController::on_instance_destroy() {
    auto& bus = vx_Event::Global();
    bus.RemoveListener(this, &vx_PlayerController::OnStartPlay);
    bus.RemoveListener(this, &vx_PlayerController::OnFailGame);
    bus.RemoveListener(this, &vx_PlayerController::OnPoint);
    bus.RemoveListener(this, &vx_PlayerController::OnChangeSide);
}

void vx_PlayerController::on_frame() {
    if (CanControll) {
        MoveControl();
        Move();
        ClampPosition();
    } else {
        MoveDirection = 0;
    }
    if (UseScale) m_Scale.OnUpdate(time().delta_time);
}

void vx_PlayerController::MoveControl() {
    const float third = static_cast<float>(input().screen_width() / 3);
    const float now = static_cast<float>(time().time);
    // MoveDirection keeps its value between frames until a touch ends. Touches are handled in
    // order and the last one to set a direction wins. On a screen 900 wide, x below 300 is left
    // and from 600 on is right.
    for (const Touch& t : vx_Utils::GatherTouches(engine())) {
        const float x = t.position.x;
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved ||
            t.phase == TouchPhase::Stationary) {
            if (x >= 0 && x < third) {
                MoveDirection = -1;
            } else if (x >= third && x < 2 * third) {
                // A finger held in the middle flips again and again, at most once per 0.2 seconds:
                // after a flip at 3.0 the next needs a time past 3.2.
                if (buttonRate < now) {
                    buttonRate = now + 0.2f;
                    Flip();
                }
            } else if (x >= 2 * third) {
                MoveDirection = 1;
            }
        } else if (t.phase == TouchPhase::Ended) {
            MoveDirection = 0;
        }
    }
}

void vx_PlayerController::Move() {
    if (MoveDirection == 0 || !ChangerManager) return;
    // The time scale slows the slide in slow motion and stops it at 0. Opposite faces use opposite
    // signs: direction -1, speed 2 and scale 0.5 give a step of -1, which raises y on Left and
    // lowers it on Right.
    const float step = MoveDirection * MoveSpeed * time().time_scale;
    Vec3 p = transform().position();
    switch (ChangerManager->Side()) {
        case LevelSides::Left:
            p.y -= step;
            break;
        case LevelSides::Right:
            p.y += step;
            break;
        case LevelSides::Up:
            p.x -= step;
            break;
        case LevelSides::Down:
            p.x += step;
            break;
    }
    transform().set_position(p);
}

// Limits both axes, so a face's YOffSet must lie within the clamps too; otherwise each frame pulls
// the block back and SetYOffSetSmooth never arrives. In each clamp x must not exceed y, as
// std::clamp requires.
void vx_PlayerController::ClampPosition() {
    Vec3 p = transform().position();
    p.x = std::clamp(p.x, HorizontalClamp.x, HorizontalClamp.y);
    p.y = std::clamp(p.y, VerticalClamp.x, VerticalClamp.y);
    transform().set_position(p);
}

void vx_PlayerController::Flip() {
    if (auto* cm = vx_ChangerManager::Instance(engine())) cm->Flip();
    ChangeScaleState(State::Flip);
}

void vx_PlayerController::DoChanger(bool smooth) {
    if (!ChangerManager) ChangerManager = vx_ChangerManager::Instance(engine());
    if (!ChangerManager) return;
    const float y = ChangerManager->GetSideInfo().YOffSet;
    if (!smooth) {
        SetYOffSet(y);
        return;
    }
    stop_all_routines();
    if (object().active_in_hierarchy()) start_routine(SetYOffSetSmooth(y), "SetYOffSetSmooth");
}

void vx_PlayerController::SetYOffSet(float v) {
    Vec3 p = transform().position();
    if (ChangerManager && ChangerManager->IsVertical()) {
        p.y = v;
    } else {
        p.x = v;
    }
    transform().set_position(p);
}

// Moves in a straight line at constant speed towards a target fixed at the start. With FlipLerp 6
// and frames of 0.02 seconds a step is 0.12, so a distance of 1 takes nine frames, the last
// landing exactly on the target. The break at 0.005 also keeps the division away from a zero
// length.
TimedRoutine vx_PlayerController::SetYOffSetSmooth(float v) {
    Vec3 target = transform().position();
    if (ChangerManager && ChangerManager->IsVertical()) {
        target.y = v;
    } else {
        target.x = v;
    }
    for (;;) {
        const Vec3 p = transform().position();
        const Vec3 d = target - p;
        const float dist = glm::length(d);
        if (dist <= 0.005f) break;
        const float max_step = time().delta_time * FlipLerp;
        transform().set_position(dist <= max_step ? target : p + d / dist * max_step);
        co_await next_frame();
    }
    transform().set_position(target);
}

void vx_PlayerController::ChangeScaleState(State state) {
    if (state == State::Move) return;
    // Ends the previous timer, which would otherwise return the new state to Idle too early: with
    // 2.5 seconds each, a state set at 1 would end at 2.5 instead of 3.5.
    stop_routine("ChangeScaleStateIE");
    if (object().active_in_hierarchy())
        start_routine(ChangeScaleStateIE(state), "ChangeScaleStateIE");
}

TimedRoutine vx_PlayerController::ChangeScaleStateIE(State state) {
    m_Scale.m_State = state;
    co_await wait_seconds(m_Scale.TimeMaintain);
    m_Scale.m_State = State::Idle;
}

// The object must be active when this is called: otherwise WaitInit does not start and control
// stays off.
void vx_PlayerController::InitSequence() {
    CanControll = false;
    if (m_Anim) m_Anim->set_enabled(true);
    stop_routine("WaitInit");
    if (object().active_in_hierarchy()) start_routine(WaitInit(), "WaitInit");
}

TimedRoutine vx_PlayerController::WaitInit() {
    co_await wait_seconds(0.5);
    float wait = 1;
    if (m_Anim) {
        m_Anim->play("InitGame", 0, 0);
        wait = static_cast<float>(m_Anim->current_clip_count(0));
    }
    co_await wait_seconds(wait);
    if (m_Anim) m_Anim->set_enabled(false);
    CanControll = true;
}

void vx_PlayerController::OnStartPlay(const vx_GlobalEvents::OnStartPlay&) {
    stop_all_routines();
    CanControll = true;
    InitSequence();
}

void vx_PlayerController::OnFailGame(const vx_GlobalEvents::OnFailGame&) {
    MoveDirection = 0;
    CanControll = false;
    object().set_active(false);
}

void vx_PlayerController::OnPoint(const vx_GlobalEvents::OnPoint&) {}

void vx_PlayerController::OnChangeSide(const vx_GlobalEvents::OnChangeSide& e) {
    // A flip has already chosen its own state in Flip, which Change would replace.
    if (!e.byFlip) ChangeScaleState(State::Change);
}

}  // namespace pitlane::minigame
