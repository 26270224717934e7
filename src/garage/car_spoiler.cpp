#include "garage/car_spoiler.h"

#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane {

void Car_Spoiler::SetSpoiler(int id, bool state) {
    for (const Ref<SceneObject>& item : Spoilers) {
        if (item) item->set_active(false);
    }
    if (id < 0 || id >= static_cast<int>(Spoilers.size())) return;
    if (SceneObject* item = Spoilers[static_cast<size_t>(id)].get()) item->set_active(state);
}

void Car_Spoiler::backbuttonspoiller() {
    for (int i = 0; i < 4; ++i) SetSpoiler(i, false);
    const int fitted = prefs().get_int(keys::item_id(carID, "Spoiler"), 0);
    if (fitted < 0 || fitted >= static_cast<int>(Spoilers.size())) {
        // A damaged save: none of this kind shows, and the key stays as it is.
        log_info("Car_Spoiler: car " + std::to_string(carID) + " has stored spoiler " +
                 std::to_string(fitted) + ", not one of 0 to " +
                 std::to_string(static_cast<int>(Spoilers.size()) - 1) + "; showing none");
    }
    SetSpoiler(fitted, true);
}

}  // namespace pitlane
