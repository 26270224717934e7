#include "garage/neons_tuning.h"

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
    SetNeon(prefs().get_int(keys::item_id(carID, "Neon"), 0), true);
}

}  // namespace pitlane
