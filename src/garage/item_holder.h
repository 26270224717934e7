// What the spoiler and neon holders on a car template share: one object per item, at most one
// shown, and the fitted one read from the car's saved keys.
#pragma once

#include <vector>

#include "garage/item_type.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane::garage::item_holder {

// Every item off, then the one at `id` (if it holds an object) to `state`.
void show_only(const std::vector<Ref<SceneObject>>& items, int id, bool state);

// The item stored as fitted on car `car_id`. A value outside `items` is a damaged save: it is
// returned as it is (so none shows, and the key stays), with one line naming `holder`.
int fitted(const Component& holder, int car_id, ItemType type,
           const std::vector<Ref<SceneObject>>& items);

}  // namespace pitlane::garage::item_holder
