/*
 * Shows a car's stored spoiler: switches entries 0 to 3 off, then turns on the one
 * item_holder::fitted gives.
 */
#include "garage/car_spoiler.h"

#include "garage/item_holder.h"

namespace pitlane::garage {

void Car_Spoiler::SetSpoiler(int id, bool state) {
    item_holder::show_only(Spoilers, id, state);
}

void Car_Spoiler::backbuttonspoiller() {
    for (int i = 0; i < 4; ++i) SetSpoiler(i, false);
    SetSpoiler(item_holder::fitted(*this, carID, ItemType::Spoiler, Spoilers), true);
}

}  // namespace pitlane::garage
