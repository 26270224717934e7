#include "ads/loading_bar.h"

#include "ads/admanager.h"

namespace pitlane::ads {

const SceneLoad* LoadingBar::followed() const {
    Admanager* ads = Admanager::instance.get();
    return ads ? ads->async.get() : nullptr;
}

void LoadingScreenHandOver::scene_unloaded(Engine&) {
    Admanager* ads = Admanager::instance.get();
    if (!ads || !ads->async || !ads->loadingScreen) return;
    // The load the screen follows is the one switching now: it has come to its end of
    // progress and may activate (a replaced load may not).
    const SceneLoad& load = *ads->async.get();
    if (load.allow_scene_activation && load.progress >= 0.9f - 1e-4f) {
        ads->loadingScreen->set_active(false);
    }
}

void LoadingBar::on_create() {
    engine().service<LoadingScreenHandOver>();
}

void LoadingBar::on_enable() {
    if (Slider* s = bar.get()) s->set_value(0);
}

void LoadingBar::on_frame() {
    if (const SceneLoad* load = followed(); load && bar) bar->set_value(load->progress);
}

void LoadingBar::on_late_frame() {
    const SceneLoad* load = followed();
    if (load && load->is_done) object().set_active(false);
}

}  // namespace pitlane::ads
