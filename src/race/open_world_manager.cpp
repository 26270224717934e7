#include "race/open_world_manager.h"

#include "ads/admanager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "state/notice.h"

namespace pitlane::race {
using pitlane::ads::Admanager;
using pitlane::ads::RewardKind;

namespace {
constexpr int kGarageBuildIndex = 1;
}  // namespace

void OpenWorldManager::paused() {
    pausePanel->set_active(true);
    engine().set_time_scale(0);
}

void OpenWorldManager::Continue() {
    pausePanel->set_active(false);
    engine().set_time_scale(1);
}

void OpenWorldManager::settingButton() {
    pausePanel->set_active(false);
    SettingPanel->set_active(true);
}

void OpenWorldManager::settingBackButton() {
    pausePanel->set_active(true);
    SettingPanel->set_active(false);
}

void OpenWorldManager::SkipLevel() {}

void OpenWorldManager::FuelFull() {
    if (Admanager* ads = Admanager::instance.get()) {
        ads->ShowRewardedAd(static_cast<int>(RewardKind::FuelRefill));
    } else {
        Notice::Show(Admanager::kNoAdvertNotice);
    }
}

void OpenWorldManager::Racing() {
    if (Admanager* ads = Admanager::instance.get()) {
        ads->ShowRewardedAd(static_cast<int>(RewardKind::NextLevel));
    } else {
        Notice::Show(Admanager::kNoAdvertNotice);
    }
}

void OpenWorldManager::Retry() {
    load_behind_loading_screen(engine().load_scene_async(engine().active_scene_name()));
    engine().set_time_scale(1);
}

void OpenWorldManager::Exit() {
    load_behind_loading_screen(engine().load_scene_async(kGarageBuildIndex));
}

void OpenWorldManager::load_behind_loading_screen(std::shared_ptr<SceneLoad> load) {
    Admanager* ads = Admanager::instance.get();
    if (!ads) return;  // a level started on its own: the load goes on unwatched
    if (SceneObject* screen = ads->loadingScreen.get()) screen->set_active(true);
    ads->async = std::move(load);
}

// The back button: pauses a running level and resumes a paused one, from the pause menu only
// (a result menu or a game over has stopped time without the pause panel).
void OpenWorldManager::on_frame() {
    if (!input().key_down(Key::Escape) || !pausePanel) return;
    if (pausePanel->active_self()) {
        Continue();
    } else if (SettingPanel && SettingPanel->active_self()) {
        settingBackButton();
    } else if (time().time_scale > 0) {
        paused();
    }
}

}  // namespace pitlane::race
