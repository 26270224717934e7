/*
 * Interpolates a kept replay at the race clock and moves a see-through car copy to the result. The
 * first frame decides whether there is a ghost and fills best_ and ghost_; if either stays empty,
 * the late frame returns at once. Otherwise each late frame takes the clock from the running
 * RaceReplay and compares its splits and finish time with those in best_.
 */
#include "race/ghost_car.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "race/car_copy.h"
#include "race/race_replay.h"
#include "race/replay_store.h"
#include "state/saved_keys.h"

namespace pitlane::race {

ReplayPose ghost_pose(const Replay& r, double race_s) {
    if (r.frames.empty()) return {};
    // A finished run ends at its finish frame; whatever was recorded after it is not replayed.
    const size_t last = r.finished() ? static_cast<size_t>(r.finish_frame) : r.frames.size() - 1;
    // The first frame of the race proper: before it the ghost waits on the grid.
    size_t lo = 0;
    while (lo < last && r.frames[lo].race_s < 0) ++lo;
    // Past this return frame lo is not later than race_s, so later - 1 below is a valid frame.
    if (race_s <= r.frames[lo].race_s) return r.frames[lo].cars[0];
    auto later = std::upper_bound(r.frames.begin() + static_cast<long>(lo),
                                  r.frames.begin() + static_cast<long>(last) + 1, race_s,
                                  [](double t, const ReplayFrame& f) { return t < f.race_s; });
    if (later == r.frames.begin() + static_cast<long>(last) + 1) return r.frames[last].cars[0];
    const ReplayFrame& b = *later;
    const ReplayFrame& a = *(later - 1);
    const double span = b.race_s - a.race_s;
    // Between frames at 2.0 and 2.5 s, a race_s of 2.1 gives k = 0.2.
    const float k = span > 0 ? static_cast<float>((race_s - a.race_s) / span) : 1.0f;
    return {glm::mix(a.cars[0].position, b.cars[0].position, k),
            glm::slerp(a.cars[0].rotation, b.cars[0].rotation, k)};
}

void GhostCar::on_first_frame() {
    const auto& dir = engine().config().data_dir;
    const bool asked = engine().has_asset(kRaceTheGhost) && *engine().asset(kRaceTheGhost);
    // Cleared before the returns below, so the request is used up even when no ghost can be
    // loaded.
    if (asked) engine().set_asset(kRaceTheGhost, std::make_shared<bool>(false));  // this race only
    if (!dir || engine().has_asset(kReplayToDrive)) return;
    if (!asked && prefs().get_int(kGhostCarKey, 1) == 0) return;
    const int level = prefs().get_int(keys::kLevelId);
    const ReplayStore store(*dir);
    const std::optional<KeptReplay> kept = store.best(level);
    if (!kept) return;
    std::string why;
    std::optional<Replay> full = read_replay(kept->file, why);
    if (!full) {
        log_error(refused_line(kept->file, why));
        return;
    }
    // Set before the copy is built, because the options and the dress callback read best_->car.
    best_ = std::make_shared<Replay>(std::move(*full));
    ghost_ = build_car_copy(
        engine(), {.name = "GhostCar",
                   .template_name = best_->car.template_name,
                   .paint = {best_->car.paint[0], best_->car.paint[1], best_->car.paint[2], 1},
                   .alpha = kAlpha,
                   .dress = [this](SceneObject& source) {
                       if (dress) dress(source, best_->car);
                   }});
    car = ghost_;
    // Poses the copy right away instead of leaving it as built until the next late frame.
    if (ghost_) on_late_frame();
}

void GhostCar::show_split(double delta_s) {
    Text* t = split.get();
    if (!t) return;
    t->set_text(split_text(delta_s));
    // Ahead is green, behind is red, as split times read everywhere.
    t->color = delta_s < 0 ? Color(0.35f, 1, 0.45f, 1) : Color(1, 0.4f, 0.35f, 1);
    t->object().set_active(true);
    // A new split restarts the full 3 s.
    split_left_s_ = kSplitShownS;
}

void GhostCar::on_late_frame() {
    if (!ghost_ || !best_) return;
    RaceReplay* race = RaceReplay::instance.get();
    const double t = race ? race->race_s() : -1;
    const ReplayPose pose = ghost_pose(*best_, t);
    ghost_->transform().set_position_and_rotation(pose.position, pose.rotation);
    if (split_left_s_ > 0) {
        // Unscaled time, so the split also goes away while the time scale is 0.
        split_left_s_ -= time().unscaled_delta_time;
        if (split_left_s_ <= 0 && split) split->object().set_active(false);
    }
    if (!race) return;
    const Replay& now = race->recording();
    // Catches up on the splits recorded since the last frame; the index moves on even where the
    // best run has no matching split, so that one is skipped.
    while (splits_shown_ < now.splits_s.size()) {
        const size_t k = splits_shown_++;
        if (k < best_->splits_s.size()) show_split(now.splits_s[k] - best_->splits_s[k]);
    }
    if (now.finished() && !line_shown_) {
        line_shown_ = true;
        const double delta = now.finish_s - best_->finish_s;
        for (auto& line : line_texts) {
            if (Text* text = line.get()) {
                text->set_text(split_text(delta));
                text->color = delta < 0 ? Color(0.35f, 1, 0.45f, 1) : Color(1, 0.4f, 0.35f, 1);
            }
        }
    }
}

}  // namespace pitlane::race
