/*
 * Ends the run when a collider whose name contains "Player" enters; the group's explosion is
 * started at the player's position before GameOver is called.
 */
#include "minigame/vx_obstacle_collision.h"

#include "minigame/vx_game_manager.h"
#include "minigame/vx_obstacle_root.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::minigame {

void vx_ObstacleCollision::on_trigger_enter(Collider& other) {
    if (other.name().find("Player") == std::string::npos) return;
    if (auto* root = object().get_in_parent<vx_ObstacleRoot>()) {
        root->DoExplosion(other.transform());
    }
    if (auto* gm = vx_GameManager::Instance(engine())) gm->GameOver();
}

}  // namespace pitlane::minigame
