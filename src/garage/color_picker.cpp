/*
 * Saves the picked colour index for the selected car and recolours the car on show at once. The
 * paint loader comes from the showroom's current car and is looked up again every frame and before
 * each pick, so it follows the player's browsing.
 */
#include "garage/color_picker.h"

#include "garage/main_menu.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane::garage {

void ColorPicker::find_loader() {
    if (!mainmenu) mainmenu = MainMenu::Instance(engine());
    if (mainmenu && mainmenu->currentCar) {
        colorloader = mainmenu->currentCar->object().get_in_children<ColorLoader>();
    }
}

void ColorPicker::on_frame() {
    find_loader();
}

void ColorPicker::SetColor(int id) {
    prefs().set_int(keys::car_color(prefs().get_int(keys::kSelectedPlayerCarIndex, 0)), id);
    find_loader();
    if (id < 0 || id >= static_cast<int>(Colors.size())) {
        log_info("ColorPicker: colour " + std::to_string(id) + " is not in the list");
        return;
    }
    // The loader takes its material on its first frame, so a car that has just appeared may have
    // none yet.
    if (colorloader && colorloader->material) {
        colorloader->material->set_color(Colors[static_cast<size_t>(id)]);
    }
}

void ColorPicker::ShowBackAds() {
    if (showFullScreenAd) showFullScreenAd();
}

}  // namespace pitlane::garage
