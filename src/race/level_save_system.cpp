#include "race/level_save_system.h"

#include "ads/admanager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane::race {
using pitlane::ads::Admanager;

void LevelSaveSystem::on_first_frame() {
    start_routine(StartLevelLayout());
}

TimedRoutine LevelSaveSystem::StartLevelLayout() {
    const int level = prefs().get_int(keys::kLevelId);
    // "maksLevel" is written by the level selection screen; a race scene opened before that
    // screen was ever shown (a direct start) bounds the index by its own layouts instead of
    // showing no level at all.
    int count = prefs().get_int(keys::kMaksLevel);
    if (count <= 0) count = static_cast<int>(_Levels.size());
    if (level >= 0 && level < count && level < static_cast<int>(_Levels.size())) {
        _Levels[static_cast<size_t>(level)]->set_active(true);
    } else {
        // A hand-edited or stale save: say which level was asked for, not a silent empty track.
        log_error("Level_ID " + std::to_string(level) + " is not one of this scene's " +
                  std::to_string(_Levels.size()) + " levels; no level is shown");
    }
    co_await wait_seconds(0.3);
}

void LevelSaveSystem::Continue() {
    const int level = prefs().get_int(keys::kLevelId);
    if (keys::count_up(level) >= prefs().get_int(keys::kMaksLevel)) {
        engine().load_scene(garageName);
        return;
    }
    prefs().set_int(keys::kLevelId, keys::count_up(level));
    engine().load_scene(engine().active_scene_name());
}

void LevelSaveSystem::ExitWin() {
    prefs().set_int(keys::kLevelId, keys::count_up(prefs().get_int(keys::kLevelId)));
    load_garage();
}

void LevelSaveSystem::Retry() {
    load_garage();
}

void LevelSaveSystem::Exit() {
    load_garage();
}

void LevelSaveSystem::load_garage() {
    Admanager* ads = Admanager::instance.get();
    if (ads && ads->loadingScreen) ads->loadingScreen->set_active(true);
    auto load = engine().load_scene_async(garageName);
    if (ads) {
        ads->async = std::move(load);
    } else {
        async_ = std::move(load);  // a race started on its own has no ad manager
    }
}

}  // namespace pitlane::race
