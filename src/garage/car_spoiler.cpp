#include "garage/car_spoiler.h"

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
    SetSpoiler(prefs().get_int(keys::item_id(carID, "Spoiler"), 0), true);
}

}  // namespace pitlane
