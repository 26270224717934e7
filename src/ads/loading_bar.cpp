#include "ads/loading_bar.h"

#include "ads/admanager.h"

namespace pitlane {

const SceneLoad* LoadingBar::followed() const {
    Admanager* ads = Admanager::instance.get();
    return ads ? ads->async.get() : nullptr;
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

}  // namespace pitlane
