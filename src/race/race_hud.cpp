/*
 * Builds the level caption from the saved index and ties the shared `instance` to the component's
 * life.
 */
#include "race/race_hud.h"

#include "platform/engine/core/format.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/core/single_instance.h"
#include "state/saved_keys.h"

namespace pitlane::race {

std::string RaceHud::level_caption(const PrefsStore& prefs) {
    // Widened before adding, so the largest 32-bit index cannot overflow.
    return "Level : " + format::plain(prefs.get_int(keys::kLevelId) + int64_t{1});
}

void RaceHud::on_create() {
    keep_single_instance(instance, *this);
}

void RaceHud::on_destroy() {
    release_single_instance(instance, *this);
}

}  // namespace pitlane::race
