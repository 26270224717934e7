/*
 * Keeps the record of the current face and runs each change in a fixed order: look up the record,
 * store it, raise the event, then move the player through DoChanger. Handlers that ask Side()
 * during the event therefore get the new face already.
 */
#include "minigame/vx_changer_manager.h"

#include "minigame/vx_change_detector.h"
#include "minigame/vx_global_events.h"
#include "minigame/vx_player_controller.h"

namespace pitlane::minigame {

void vx_ChangerManager::on_instance_create() {
    if (Sides.size() < 4) {
        log_error("vx_ChangerManager needs four side records, the scene has " +
                  std::to_string(Sides.size()));
        // A blank record keeps front() valid when the scene supplies none.
        if (Sides.empty()) Sides.push_back({});
        CurrentSide = Sides.front();
        return;
    }
    CurrentSide = Sides[3];
}

const vx_SidesInfo& vx_ChangerManager::GetSide(LevelSides side) const {
    for (const vx_SidesInfo& s : Sides) {
        if (s.Side == side) return s;
    }
    // An unlisted side falls back to the first record, so callers get a valid reference even from
    // an empty list.
    return Sides.empty() ? CurrentSide : Sides.front();
}

const vx_SidesInfo& vx_ChangerManager::GetSide(const vx_ChangeDetector& detector) const {
    return GetSide(detector.Side);
}

void vx_ChangerManager::Change(const vx_ChangeDetector& detector) {
    CurrentSide = GetSide(detector);
    Glintcube::vx_GlobalEvents::OnChangeSide(CurrentSide.Side, false);
    if (auto* player = vx_PlayerController::Instance(engine())) player->DoChanger(false);
}

void vx_ChangerManager::Change(LevelSides side, bool isFlip, bool smooth) {
    CurrentSide = GetSide(side);
    Glintcube::vx_GlobalEvents::OnChangeSide(side, isFlip);
    if (auto* player = vx_PlayerController::Instance(engine())) player->DoChanger(smooth);
}

// Takes the opposite face from the current record, so that record's Oposite field decides where a
// flip lands.
void vx_ChangerManager::Flip() {
    Change(CurrentSide.Oposite, true, true);
}

}  // namespace pitlane::minigame
