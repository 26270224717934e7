/*
 * Each Move call turns the object towards a world-space vector and then steps it by its transform.
 * The step is a fixed length per call and not scaled by time, so the caller has to call at a
 * steady rate.
 */
#include "vehicles/third_person_character.h"

#include <cmath>

#include "platform/engine/core/engine.h"

namespace pitlane::vehicles {

namespace {

// Dividing by the squared length lets the normal have any length; a zero normal returns the vector
// unchanged.
Vec3 project_on_plane(const Vec3& v, const Vec3& normal) {
    const float n2 = glm::dot(normal, normal);
    if (n2 < 1e-12f) return v;
    return v - normal * (glm::dot(v, normal) / n2);
}

}  // namespace

void ThirdPersonCharacter::on_first_frame() {
    m_Animator = object().get<Animator>();
    m_Body = object().get<Rigidbody>();
    m_Capsule = object().get<CapsuleCollider>();
    if (CapsuleCollider* c = m_Capsule.get()) {
        m_CapsuleHeight = c->height;
        m_CapsuleCenter = c->center;
    }
    if (Rigidbody* rb = m_Body.get()) rb->set_freeze_rotation(true);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void ThirdPersonCharacter::Move(Vec3 move) {
    // Only longer vectors are shortened, so a half-pushed stick still walks slowly.
    if (glm::length(move) > 1) move = glm::normalize(move);
    move = transform().inverse_transform_direction(move);
    move = project_on_plane(move, m_GroundNormal);
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    const float dt = time().delta_time;
    // With the default rates, a forward amount of 0.5 turns at 270; the clamp holds 180 when the
    // input points backwards.
    const float rate = m_StationaryTurnSpeed +
                       (m_MovingTurnSpeed - m_StationaryTurnSpeed) * clamp01(m_ForwardAmount);
    transform().rotate({0, m_TurnAmount * rate * dt, 0});
    if (Animator* a = m_Animator.get()) a->set_float("Forward", m_ForwardAmount, 0.1f, dt);
    // Scaled by the forward amount, so input square to the facing only turns the figure.
    transform().translate(move * m_ForwardAmount * MoveSpeed, Space::Self);
}

}  // namespace pitlane::vehicles
