/*
 * Stores the number of lock icons as the level count and turns the saved unlocked count into
 * hidden icons and a limit for LoadLevel. The count is read once, on the first frame, after
 * on_create has made sure it exists.
 */
#include "race/level_select_scane.h"
#include "platform/engine/core/log.h"

#include "ads/admanager.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane::race {
using pitlane::ads::Admanager;

void LevelSelectScane::on_create() {
    prefs().set_int(keys::kMaksLevel, static_cast<int>(lock_Icons.size()));
    if (!prefs().has_key(keys::kLevelNum)) prefs().set_int(keys::kLevelNum, 1);
}

void LevelSelectScane::on_first_frame() {
    _currentlevel = prefs().get_int(keys::kLevelNum);
    // A saved count above the number of icons must not index past the vector.
    for (int i = 0; i < _currentlevel && i < static_cast<int>(lock_Icons.size()); ++i) {
        lock_Icons[static_cast<size_t>(i)]->set_active(false);
    }
}

void LevelSelectScane::LoadLevel(int id) {
    // Ids count from 0: with 3 levels unlocked, 2 loads and 3 is refused.
    if (id >= _currentlevel) return;  // a locked level
    log_info("0");
    prefs().set_int(keys::kLevelId, id);
    log_info("1");
    if (loadingScreen) loadingScreen->set_active(true);
    log_info("2");
    async = engine().load_scene_async(_Scenename);
    log_info("3");
}

void LevelSelectScane::OpenWorldLoadLevel(int id) {
    Admanager* ads = Admanager::instance.get();
    if (ads && ads->loadingScreen) ads->loadingScreen->set_active(true);
    auto load = engine().load_scene_async(id);
    if (ads) ads->async = std::move(load);
}

}  // namespace pitlane::race
