/*
 * Eases the block's scale towards the target of its current state, a little more each frame. Init
 * must come first, since OnUpdate does nothing without a transform; without a game manager
 * DefaultScale keeps its preset value.
 */
#include "minigame/vx_player_scale.h"

#include "minigame/vx_changer_manager.h"
#include "minigame/vx_game_manager.h"
#include "minigame/vx_utils.h"

namespace pitlane::minigame {

void vx_PlayerScale::Init(Engine& engine, Transform& xform) {
    m_Xform = &xform;
    if (auto* gm = vx_GameManager::Instance(engine)) DefaultScale = gm->CacheDefaultPlayerScale;
    Changer = vx_ChangerManager::Instance(engine);
}

void vx_PlayerScale::OnUpdate(float delta_time) {
    if (!m_Xform) return;
    const bool vertical = Changer && Changer->IsVertical();
    Vec3 target = DefaultScale;
    float rate = Lerp;
    switch (m_State) {
        case State::Change:
            target = OnChangeSide;
            break;
        case State::Flip:
            target = vertical ? FlipScaleVertical : FlipScaleHorizontal;
            break;
        case State::Move:
            target = vertical ? OnMoveVertical : OnMoveHorizontal;
            rate = Lerp * 0.5f;
            break;
        case State::Death:
            target = OnDeath;
            break;
        default:
            break;
    }
    // The clamp keeps a long frame from overshooting: at k = 1 the scale lands on the target,
    // while k = 0.25 takes a scale of 1 a quarter of the way to 2, to 1.25.
    const float k = clamp01(delta_time * Glintcube::vx_Utils::EaseLerpExtreme(rate));
    const Vec3 s = m_Xform->lossy_scale();
    m_Xform->set_local_scale(s + (target - s) * k);
}

}  // namespace pitlane::minigame
