/*
 * Keeps the first instance created as the shared one, reads the saved finish mark, and opens the
 * hint holder before starting a timed hint; without a canvas or holder the hint still runs.
 */
#include "tutorial/mini_game1_tutorial.h"

#include "platform/engine/core/engine.h"
#include "state/key_masters.h"

namespace pitlane::tutorial {

void MiniGame1Tutorial::on_create() {
    if (!Instance) Instance = this;
    tutorialFinished = read_finished(*this, KeyMasters::MG1Tut);
}

void MiniGame1Tutorial::NextAnimation(std::string animName, float time) {
    if (SceneObject* canvas = engine().find("Canvas")) {
        if (Transform* holder = canvas->transform().find("TutorialHolder")) {
            holder->object().set_active(true);
        }
    }
    start_routine(NextAnimationCoroutine(time, std::move(animName), tutorialFinished));
}

}  // namespace pitlane::tutorial
