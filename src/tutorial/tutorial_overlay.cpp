/*
 * Runs a hint as a timed routine around one highlight image and one animator, either of which may
 * be absent. For a finished tutorial it still hides the highlight and waits, but plays nothing and
 * leaves the image hidden.
 */
#include "tutorial/tutorial_overlay.h"

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/image.h"

namespace pitlane::tutorial {

Image* TutorialOverlay::Highlight() const {
    if (transform().child_count() == 0) return nullptr;
    return transform().child(0)->object().get<Image>();
}

Animator* TutorialOverlay::Anim() const {
    return object().get<Animator>();
}

bool TutorialOverlay::read_finished(const Component& c, std::string_view key) {
    return c.prefs().has_key(key) && c.prefs().get_int(key, 0) == 1;
}

void TutorialOverlay::set_highlight(float alpha) {
    // Replaces the whole colour, so a tint on the image turns white.
    if (Image* img = Highlight()) img->color = Color{1, 1, 1, alpha};
}

void TutorialOverlay::TaskFinished() {
    log_info("TaskFinished");
    set_highlight(0);
}

// The name is held by value because the routine outlives the call that starts it.
TimedRoutine TutorialOverlay::NextAnimationCoroutine(float time, std::string animname,
                                                     bool finished) {
    set_highlight(0);
    log_info("NEXT ANIMACIJAAAAAA");
    if (!finished) {
        if (Animator* a = Anim()) a->play(animname, 0, 0);
    }
    co_await wait_seconds(time);
    if (!finished) set_highlight(1);
}

}  // namespace pitlane::tutorial
