// ThirdPersonCharacter: turns and moves the walker from a movement vector and feeds the walk
// animation's "Forward". Its body's rotation is locked; it moves by its transform.
#pragma once

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::vehicles {

class ThirdPersonCharacter : public Component {
  public:
    static constexpr float k_Half = 0.5f;

    // Settings (filled by the scene)
    float MoveSpeed = 0.08f;  // metres per physics step at full forward input
    float m_MovingTurnSpeed = 360;
    float m_StationaryTurnSpeed = 180;
    float m_JumpPower = 12;
    float m_GravityMultiplier = 2;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.1f;
    bool m_IsGrounded = false;
    Vec3 m_GroundNormal{0, 0, 0};  // nothing sets it: the projection leaves the move as it is

    // State (written by this component; read by tests)
    Ref<Rigidbody> m_Body;
    Ref<Animator> m_Animator;
    float m_OrigGroundCheckDistance = 0;
    float m_TurnAmount = 0;  // radians
    float m_ForwardAmount = 0;
    float m_CapsuleHeight = 0;
    Vec3 m_CapsuleCenter{0, 0, 0};
    Ref<CapsuleCollider> m_Capsule;

    std::string type_name() const override { return "ThirdPersonCharacter"; }

    void Move(Vec3 move);

  protected:
    void on_first_frame() override;
};

}  // namespace pitlane::vehicles
