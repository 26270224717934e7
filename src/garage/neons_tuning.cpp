#include "garage/neons_tuning.h"

#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane {

void Neons_Tuning::SetNeon(int id, bool state) {
    for (const Ref<SceneObject>& item : Neons) {
        if (item) item->set_active(false);
    }
    if (id < 0 || id >= static_cast<int>(Neons.size())) return;
    if (SceneObject* item = Neons[static_cast<size_t>(id)].get()) item->set_active(state);
}

void Neons_Tuning::backbuttonNeons() {
    for (int i = 0; i < 7; ++i) SetNeon(i, false);
    const int fitted = prefs().get_int(keys::item_id(carID, "Neon"), 0);
    if (fitted < 0 || fitted >= static_cast<int>(Neons.size())) {
        // A damaged save: none of this kind shows, and the key stays as it is.
        log_info("Neons_Tuning: car " + std::to_string(carID) + " has stored neon " +
                 std::to_string(fitted) + ", not one of 0 to " +
                 std::to_string(static_cast<int>(Neons.size()) - 1) + "; showing none");
    }
    SetNeon(fitted, true);
}

}  // namespace pitlane
