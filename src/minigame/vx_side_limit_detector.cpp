/*
 * Turns a touch held in an outer third of the screen into a face change while a "Player" collider
 * stays inside the trigger. Each stay callback reads the gathered touches afresh, and the current
 * side decides which direction counts.
 */
#include "minigame/vx_side_limit_detector.h"

#include "minigame/vx_changer_manager.h"
#include "minigame/vx_utils.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::minigame {

void vx_SideLimitDetector::on_create() {
    CM = vx_ChangerManager::Instance(engine());
}

void vx_SideLimitDetector::on_trigger_stay(Collider& other) {
    if (other.compare_tag("Player")) HandleStay();
}

void vx_SideLimitDetector::HandleStay() {
    // At a width of 1920 this is 640: left is x below 640, right starts at 1280.
    const float third = static_cast<float>(input().screen_width() / 3);
    for (const Touch& t : Glintcube::vx_Utils::GatherTouches(engine())) {
        if (t.phase != TouchPhase::Began && t.phase != TouchPhase::Moved &&
            t.phase != TouchPhase::Stationary) {
            continue;
        }
        const float x = t.position.x;
        if (CM->Side() == LeftChange && x >= 2 * third) {
            if (CM->Side() == RightChange) return;
            CM->Change(RightChange, false, false);
        }
        if (CM->Side() == RightChange && x >= 0 && x < third) {
            if (CM->Side() == LeftChange) return;
            CM->Change(LeftChange, false, false);
        }
    }
}

}  // namespace pitlane::minigame
