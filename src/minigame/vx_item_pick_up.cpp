/*
 * Scores one point when a collider whose name contains "Player" touches the item, then retires the
 * item.
 */
#include "minigame/vx_item_pick_up.h"

#include "minigame/vx_game_manager.h"
#include "minigame/vx_obstacle_root.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::minigame {

void vx_ItemPickUp::on_trigger_enter(Collider& other) {
    if (other.name().find("Player") == std::string::npos) return;
    auto* gm = vx_GameManager::Instance(engine());
    if (gm) gm->set_point(gm->point() + 1);
    // The group root is the grandparent: the item hangs under a variant, and the variant under the
    // root.
    Transform* parent = transform().parent();
    Transform* group = parent ? parent->parent() : nullptr;
    if (group) {
        if (auto* root = group->object().get<vx_ObstacleRoot>()) root->OnPickUp(transform());
    }
    if (pooled) {
        object().set_active(false);
    } else {
        object().destroy();
    }
}

}  // namespace pitlane::minigame
