// vx_PlayerScale: the player block's squash and stretch. A state other than Idle picks a target
// scale for a while; every frame the block eases towards the target of its state.
#pragma once

#include <cstdint>

#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"

namespace pitlane {
class Engine;
}  // namespace pitlane
namespace pitlane::minigame {

class vx_ChangerManager;

struct vx_PlayerScale {
    enum class State : int32_t { Idle = 0, Change = 1, Flip = 2, Move = 3, Death = 4 };

    Vec3 FlipScaleVertical{1, 1, 1};    // Flip while on Up or Down
    Vec3 FlipScaleHorizontal{1, 1, 1};  // Flip while on Left or Right
    Vec3 OnChangeSide{1, 1, 1};
    Vec3 OnMoveHorizontal{1, 1, 1};
    Vec3 OnMoveVertical{1, 1, 1};
    Vec3 OnDeath{1, 1, 1};
    float Lerp = 8;              // approach rate towards the target
    float TimeMaintain = 2.5f;   // seconds a state other than Idle lasts
    Vec3 DefaultScale{1, 1, 1};  // the Idle target, from the manager's cached player scale
    Ref<Transform> m_Xform;
    State m_State = State::Idle;
    Ref<vx_ChangerManager> Changer;

    void Init(Engine& engine, Transform& xform);
    void OnUpdate(float delta_time);
    void ChangeState(State s) { m_State = s; }
};

}  // namespace pitlane::minigame
