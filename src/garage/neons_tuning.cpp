/*
 * Leaves the work to item_holder: fitted supplies the index for this car, and show_only switches
 * the objects.
 */
#include "garage/neons_tuning.h"

#include "garage/item_holder.h"

namespace pitlane::garage {

void Neons_Tuning::SetNeon(int id, bool state) {
    item_holder::show_only(Neons, id, state);
}

void Neons_Tuning::backbuttonNeons() {
    for (int i = 0; i < 7; ++i) SetNeon(i, false);
    SetNeon(item_holder::fitted(*this, carID, ItemType::Neon, Neons), true);
}

}  // namespace pitlane::garage
