/*
 * Switches a list of item objects so that at most one is on, and reads which item a car has fitted
 * from its saved keys. An index outside the list is accepted by both functions: reading logs it
 * and switching shows nothing.
 */
#include "garage/item_holder.h"

#include <cctype>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane::garage::item_holder {

void show_only(const std::vector<Ref<SceneObject>>& items, int id, bool state) {
    // All go off first, so a bad index or a false state leaves none showing.
    for (const Ref<SceneObject>& item : items) {
        if (item) item->set_active(false);
    }
    if (id < 0 || id >= static_cast<int>(items.size())) return;
    if (SceneObject* item = items[static_cast<size_t>(id)].get()) item->set_active(state);
}

int fitted(const Component& holder, int car_id, ItemType type,
           const std::vector<Ref<SceneObject>>& items) {
    const std::string word(item_word(type));
    const int id = holder.prefs().get_int(keys::item_id(car_id, word), 0);
    // An empty list fails this test even for the default 0, and the logged range then reads "0 to
    // -1".
    if (id < 0 || id >= static_cast<int>(items.size())) {
        std::string kind = word;
        kind[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
        log_info(holder.type_name() + ": car " + std::to_string(car_id) + " has stored " + kind +
                 " " + std::to_string(id) + ", not one of 0 to " +
                 std::to_string(static_cast<int>(items.size()) - 1) + "; showing none");
    }
    return id;
}

}  // namespace pitlane::garage::item_holder
