/*
 * Runs one obstacle group from appearance to retirement. Enabling hides the variants and lets the
 * obstacles manager choose which to show; each frame then moves the group, measures its distance
 * from the camera and checks whether it has gone by, in that order. A passed group is deactivated
 * or destroyed, and a pooled one starts afresh at its next enable.
 */
#include "minigame/vx_obstacle_root.h"

#include "minigame/vx_game_manager.h"
#include "minigame/vx_obstacle.h"
#include "minigame/vx_obstacles_manager.h"
#include "platform/engine/render/render.h"

namespace pitlane::minigame {

void vx_ObstacleRoot::on_create() {
    m_GameManager = vx_GameManager::Instance(engine());
    OM = vx_ObstaclesManager::Instance(engine());
}

void vx_ObstacleRoot::on_enable() {
    DesactiveAll();
    SelectObstacle();
}

void vx_ObstacleRoot::on_frame() {
    Move();
    CalculateDistance();
    CalculateWhenPass();
}

void vx_ObstacleRoot::DesactiveAll() {
    for (auto& o : AllObstacles) {
        if (o) o->object().set_active(false);
    }
    if (PickupEffect) PickupEffect->set_active(false);
}

void vx_ObstacleRoot::SelectObstacle() {
    PassPlayer = false;
    // Without an obstacles manager the group stays empty, because on_enable has already hidden the
    // variants.
    if (!OM) return;
    variants_.clear();
    for (auto& o : AllObstacles) {
        if (o) variants_.push_back(o.get());
    }
    if (variants_.empty()) return;
    const int id = OM->SelectNext(variants_);
    for (vx_Obstacle* o : variants_) {
        const bool shown = o->ID == id;
        o->object().set_active(shown);
        if (shown) {
            OM->SetLastObstacle(o);
            ActiveObstacle = o;
        }
    }
}

void vx_ObstacleRoot::OnPickUp(Transform& item) {
    if (!PickupEffect) return;
    PickupEffect->transform().set_position(item.position());
    PickupEffect->set_active(true);
}

void vx_ObstacleRoot::Move() {
    const float speed = m_GameManager ? static_cast<float>(m_GameManager->ScrollSpeed()) : 1.0f;
    const float mult = OM ? OM->SpeedMultiplier : 2.0f;
    // With speed 2, multiplier 2 and a 0.02 s frame, the group moves 2 × 2 × 0.02 × 5 = 0.4 units
    // along its own negative z.
    transform().translate({0, 0, -mult * speed * time().delta_time * 5}, Space::Self);
}

void vx_ObstacleRoot::CalculateDistance() {
    if (!camera_) camera_ = Camera::main(engine());
    const Camera* cam = camera_.get();
    distance = transform().position().z - (cam ? cam->transform().position().z : 0.0f);
    if (distance < 10) PassPlayer = true;
}

void vx_ObstacleRoot::CalculateWhenPass() {
    // There are two thresholds: below 10 the group is marked as near, and below 1 it is finished,
    // with the Free mode's points added just before it is retired.
    if (!PassPlayer || distance >= 1) return;
    if (m_GameManager && m_GameManager->m_GameMode == GameMode::Free && OM) {
        m_GameManager->SetProgresivePoint(OM->ProgresivePointsPerObstacles);
    }
    Destroy();
}

void vx_ObstacleRoot::DoExplosion(Transform& target) {
    if (explosion.empty()) return;
    if (SceneObject* fx = engine().instantiate(explosion, target.position())) {
        // The effect removes itself after five seconds.
        Ref<SceneObject> ref(fx);
        // The timer runs on the game manager because this group may be retired before the five
        // seconds pass; the Ref test covers an effect that is already gone.
        if (m_GameManager) {
            m_GameManager->invoke("", 5, [ref] {
                if (ref) ref->destroy();
            });
        }
    }
}

void vx_ObstacleRoot::Destroy() {
    if (OM && OM->UsePoolMethod) {
        object().set_active(false);
    } else {
        object().destroy();
    }
}

}  // namespace pitlane::minigame
