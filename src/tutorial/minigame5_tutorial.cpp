/*
 * Shares the first instance created and reads the saved finish mark, which holds back the
 * animations of later hints but not the opening one, played on creation.
 */
#include "tutorial/minigame5_tutorial.h"

#include "platform/engine/animation/animation.h"
#include "state/key_masters.h"

namespace pitlane::tutorial {

void Minigame5Tutorial::on_create() {
    if (!Instance) Instance = this;
    tutorialFinished = read_finished(*this, KeyMasters::MG5Tut);
    if (Animator* a = Anim()) a->play("Tut1MG5", 0, 0);
}

void Minigame5Tutorial::NextAnimation(std::string animName, float time) {
    start_routine(NextAnimationCoroutine(time, std::move(animName), tutorialFinished));
}

}  // namespace pitlane::tutorial
