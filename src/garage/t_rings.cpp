#include "garage/t_rings.h"

#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane::garage {

void T_Rings::SetWheel(int id, bool state) {
    if (id < 0 || id >= kRims) return;
    for (const Ref<SceneObject>& model : Wheel_[static_cast<size_t>(id)]) {
        if (model) model->set_active(state);
    }
}

void T_Rings::backsaveButton() {
    for (int i = 0; i < kRims; ++i) SetWheel(i, false);
    int fitted = prefs().get_int(keys::item_id(carID, "Wheel"), 0);
    if (fitted < 0 || fitted >= kRims) {
        // A damaged save: a car without rims looks broken, so it shows the first rim until the
        // player fits another; the key stays as it is.
        log_info("T_Rings: car " + std::to_string(carID) + " has stored rim " +
                 std::to_string(fitted) + ", not one of 0 to " + std::to_string(kRims - 1) +
                 "; showing rim 0");
        fitted = 0;
    }
    SetWheel(fitted, true);
}

}  // namespace pitlane::garage
