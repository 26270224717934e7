#include "race/water_car_touch.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "race/game_manager.h"
#include "state/names.h"

namespace pitlane::race {

namespace {

// A car's colliders sit on its body parts; the tag is on the car, which carries the body.
bool is_player(Collider& c) {
    if (c.compare_tag(names::kPlayerTag)) return true;
    Rigidbody* body = c.attached_rigidbody();
    return body && body->compare_tag(names::kPlayerTag);
}

}  // namespace

void WaterCarTouch::on_trigger_stay(Collider& other) {
    if (!water || !is_player(other)) return;
    water = false;
    log_info("suyadüştü");
    if (GameManager* gm = GameManager::instance.get()) {
        if (SceneObject* panel = gm->GameOverPanel.get()) panel->set_active(true);
    }
    engine().set_time_scale(0);
}

}  // namespace pitlane::race
