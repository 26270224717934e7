/*
 * Hands out slots, most recently freed first, and retires them in two steps: invalidate empties
 * the handles at once, release makes the index reusable.
 */
#include "platform/engine/core/ref.h"

namespace pitlane {

HandleTable* HandleTable::create() {
    auto* table = new HandleTable;
    table->retain();
    return table;
}

void HandleTable::release_user() {
    if (--users_ == 0) delete this;
}

Handle HandleTable::acquire(void* target) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.target = target;
    s.live = true;
    return {index, s.generation};
}

void HandleTable::invalidate(Handle h) {
    if (h.index >= slots_.size()) return;
    Slot& s = slots_[h.index];
    // A repeat call, such as ~Referable after invalidate_handle, stops here.
    if (s.generation != h.generation) return;
    s.target = nullptr;
    // Zero marks an empty handle, so 0xFFFFFFFF wraps to 1.
    if (++s.generation == 0) s.generation = 1;
}

void HandleTable::release(Handle h) {
    if (h.index >= slots_.size()) return;
    Slot& s = slots_[h.index];
    // Queuing an index twice would give two targets the same slot.
    if (!s.live) return;
    s.live = false;
    s.target = nullptr;
    free_.push_back(h.index);
}

}  // namespace pitlane
