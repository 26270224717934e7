/*
 * Runs the three item panels through the same shared steps. The first frame finds the shop, writes
 * the price labels and sets the locks; a selection checks ownership, shows the item on the car's
 * holder, then either saves it as fitted or offers it for sale. The holder is searched for again
 * on each selection and lock refresh, because browsing changes which car is active. The panels
 * differ in where the car index comes from: rims use the holder's, neons and spoilers the stored
 * selection.
 */
#include "garage/item_selection.h"

#include "state/t_money.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane::garage {

namespace {

int selected_car(PrefsStore& prefs) {
    return prefs.get_int(keys::kSelectedPlayerCarIndex, 0);
}

bool owned(PrefsStore& prefs, int car, ItemType type, int id) {
    return prefs.get_int(keys::item(car, item_word(type), id), 0) == keys::kOwned;
}

// The panel's first frame: the shop found, each price label written, the locks refreshed.
T_Shop* first_frame(Engine& e, ItemType type) {
    T_Shop* shop = e.find_object_of_type<T_Shop>();
    if (!shop) return nullptr;
    const auto& prices = shop->prices(type);
    const auto& texts = shop->price_texts(type);
    // Labels and prices are separate lists that may differ in length; a label without a price
    // keeps its text.
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] && i < prices.size()) texts[i]->set_text(T_Money::BalanceText(prices[i]));
    }
    return shop;
}

void update_locks(PrefsStore& prefs, T_Shop* shop, ItemType type, int car) {
    if (!shop) return;
    auto& locks = shop->locks(type);
    for (size_t i = 0; i < shop->prices(type).size() && i < locks.size(); ++i) {
        if (!locks[i]) continue;
        // Each lock is put up before ownership is tested, so a refresh after a change of car also
        // restores locks that the last car had lifted.
        locks[i]->set_active(true);
        if (owned(prefs, car, type, static_cast<int>(i))) locks[i]->set_active(false);
    }
}

// Steps 4 and 5 of a selection, once the item is on the car.
void fit_or_offer(PrefsStore& prefs, T_Shop* shop, ItemType type, int car, int id, bool is_owned,
                  int holder_car) {
    // Only an owned item changes the fitted key: rim 4 on car 2 stores 4 under "2WheelID". One not
    // owned stays a preview, and the key still names the item fitted before.
    if (is_owned) {
        prefs.set_int(keys::item_id(car, item_word(type)), id);
        if (shop) shop->ShowWindow(false);
    } else if (shop) {
        shop->Offer(holder_car, id, type);
    }
}

}  // namespace

// ---- rims: the car index is the carID of the rim holder on show ----

void T_RingSelection::on_first_frame() {
    tShop = first_frame(engine(), ItemType::Wheel);
    UpdateLocks();
}

void T_RingSelection::UpdateLocks() {
    rings = engine().find_object_of_type<T_Rings>();
    // The car index comes from the holder here, so without one the locks stay as they were.
    if (rings) update_locks(prefs(), tShop.get(), ItemType::Wheel, rings->carID);
}

void T_RingSelection::SelectWheel(int id) {
    const bool is_owned = rings && owned(prefs(), rings->carID, ItemType::Wheel, id);
    rings = engine().find_object_of_type<T_Rings>();
    if (!rings) return;
    // Rims are switched one by one, so all kRims go off before the chosen one goes on.
    for (int i = 0; i < T_Rings::kRims; ++i) rings->SetWheel(i, false);
    rings->SetWheel(id, true);
    fit_or_offer(prefs(), tShop.get(), ItemType::Wheel, rings->carID, id, is_owned, rings->carID);
}

void T_RingSelection::wheelbackButtonpanel() {
    if (rings) rings->backsaveButton();
}

// ---- neons and spoilers: the car index is the stored selected car ----

void Tuning_Neon_Selection::on_first_frame() {
    tShop = first_frame(engine(), ItemType::Neon);
    UpdateLocks();
}

void Tuning_Neon_Selection::UpdateLocks() {
    neons = engine().find_object_of_type<Neons_Tuning>();
    update_locks(prefs(), tShop.get(), ItemType::Neon, selected_car(prefs()));
}

void Tuning_Neon_Selection::SelectNeon(int id) {
    const int car = selected_car(prefs());
    const bool is_owned = owned(prefs(), car, ItemType::Neon, id);
    neons = engine().find_object_of_type<Neons_Tuning>();
    if (!neons) return;
    // The neon is shown before ownership is acted on, so the player sees it on the car either way.
    neons->SetNeon(id, true);
    fit_or_offer(prefs(), tShop.get(), ItemType::Neon, car, id, is_owned, neons->carID);
}

void Tuning_Neon_Selection::Neonbackbutton() {
    if (neons) neons->backbuttonNeons();
}

void T_SpoilerSelection::on_first_frame() {
    tShop = first_frame(engine(), ItemType::Spoiler);
    UpdateLocks();
}

void T_SpoilerSelection::UpdateLocks() {
    spoilers = engine().find_object_of_type<Car_Spoiler>();
    update_locks(prefs(), tShop.get(), ItemType::Spoiler, selected_car(prefs()));
}

void T_SpoilerSelection::SelectSpoiler(int id) {
    const int car = selected_car(prefs());
    const bool is_owned = owned(prefs(), car, ItemType::Spoiler, id);
    spoilers = engine().find_object_of_type<Car_Spoiler>();
    if (!spoilers) return;
    spoilers->SetSpoiler(id, true);
    // The fitted key uses the stored car index, while the offer carries the holder's own carID.
    fit_or_offer(prefs(), tShop.get(), ItemType::Spoiler, car, id, is_owned, spoilers->carID);
}

void T_SpoilerSelection::spoilerbackbutton() {
    if (spoilers) spoilers->backbuttonspoiller();
}

}  // namespace pitlane::garage
