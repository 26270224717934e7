/*
 * Passes itself to vx_ChangerManager when a collider tagged Player enters, so other colliders
 * change nothing.
 */
#include "minigame/vx_change_detector.h"

#include "minigame/vx_changer_manager.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::minigame {

void vx_ChangeDetector::on_trigger_enter(Collider& other) {
    if (!other.compare_tag("Player")) return;
    vx_ChangerManager::Instance(engine())->Change(*this);
}

}  // namespace pitlane::minigame
