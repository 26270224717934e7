#include "garage/t_rings.h"

#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane {

void T_Rings::SetWheel(int id, bool state) {
    if (id < 0 || id >= kRims) return;
    for (const Ref<SceneObject>& model : Wheel_[static_cast<size_t>(id)]) {
        if (model) model->set_active(state);
    }
}

void T_Rings::backsaveButton() {
    for (int i = 0; i < kRims; ++i) SetWheel(i, false);
    SetWheel(prefs().get_int(keys::item_id(carID, "Wheel"), 0), true);
}

}  // namespace pitlane
