/*
 * Turns the player's arrival at the finish into one race result. The place is read from the
 * position label's text at that moment; a match sets one of three flags, marks the level finished
 * and switches the trigger off.
 */
#include "race/checkpoint_finish.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/text.h"
#include "race/car_tags.h"
#include "race/level_manager.h"
#include "state/names.h"

namespace pitlane::race {

void CheckpointFinish::on_create() {
    levelmanager = object().get_in_parent<LevelManager>();
    firstWin = twoWin = losegame = false;
}

void CheckpointFinish::on_trigger_enter(Collider& other) {
    // A car may enter with several colliders; once isFinished is set, later entries change
    // nothing, so the first judged place stands.
    if (!car_tag_is(other, names::kPlayerTag) || levelmanager->isFinished) return;
    log_info("finish0");
    SceneObject* label = engine().find(names::kPlayerPosition);
    const std::string position = label && label->get<Text>() ? label->get<Text>()->text : "";
    // Any other text (no position step yet) finishes nothing; a later entry is judged again.
    if (position == "3/1st") {
        log_info("finish1");
        firstWin = true;
        levelmanager->isFinished = true;
        object().set_active(false);
    }
    if (position == "3/2nd") {
        log_info("finish2");
        twoWin = true;
        levelmanager->isFinished = true;
        object().set_active(false);
    }
    if (position == "3/3rd") {
        log_info("finish3");
        losegame = true;
        levelmanager->isFinished = true;
        object().set_active(false);
    }
}

}  // namespace pitlane::race
