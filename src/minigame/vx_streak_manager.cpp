/*
 * Counts points that arrive within TimeToCombo of each other and shows the count from 2 upwards.
 * Each point moves the deadline in time_, and a delayed call hides the display again.
 */
#include "minigame/vx_streak_manager.h"

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/text.h"

namespace pitlane::minigame {

using namespace Glintcube;

void vx_StreakManager::on_enable() {
    vx_Event::Global().AddListener(this, &vx_StreakManager::OnPickUp);
}

void vx_StreakManager::on_disable() {
    vx_Event::Global().RemoveListener(this, &vx_StreakManager::OnPickUp);
}

void vx_StreakManager::OnPickUp(const vx_GlobalEvents::OnPoint&) {
    const float now = static_cast<float>(time().time);
    // With a gap of 0.5, points at 10.0, 10.4 and 10.8 give 0, 1 and 2, so the third shows "COMBO
    // x2".
    Combo = time_ >= now ? Combo + 1 : 0;
    time_ = now + TimeToCombo;
    if (Combo >= 2) {
        // Drops the pending hide, so the display lasts TimeToHide from the newest point.
        cancel_invoke();
        if (ComboText) ComboText->set_text("COMBO x" + std::to_string(Combo));
        if (Anim) {
            Anim->set_bool("show", true);
            if (Combo != 2) Anim->play("Pum", 0, 0);
        }
        invoke("DisableCombo", TimeToHide, [this] { DisableCombo(); });
    } else if (Anim) {
        Anim->set_bool("show", false);
    }
}

void vx_StreakManager::DisableCombo() {
    if (Anim) Anim->set_bool("show", false);
}

}  // namespace pitlane::minigame
