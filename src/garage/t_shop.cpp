/*
 * Sells one cosmetic item at a time. Offer records the item and its kind and opens the window.
 * BuyItem then tries buy for each kind, of which only the offered one proceeds, and closes the
 * window whatever the outcome. Prices and locks are lists chosen by kind and indexed by item id,
 * while ownership and the fitted item are saved under the car's index.
 */
#include "garage/t_shop.h"

#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"
#include "state/t_money.h"

namespace pitlane::garage {

namespace {

const char* kind_name(ItemType t) {
    switch (t) {
        case ItemType::Spoiler:
            return "SPOILER";
        case ItemType::Wheel:
            return "RIM";
        case ItemType::Neon:
            return "NEON";
    }
    return "";
}

}  // namespace

void T_Shop::on_create() {
    tMoney = engine().find_object_of_type<T_Money>();
    const auto list = VehicleSceneManager::vehicle_list(engine());
    const int cars = list ? list->size() : 0;
    for (int i = 0; i < cars; ++i) {
        // Item 0 must count as owned because it is the fallback when nothing is stored, as in
        // T_Rings::backsaveButton.
        prefs().set_int(keys::item(i, "Wheel", 0), keys::kOwned);
        prefs().set_int(keys::item(i, "Spoiler", 0), keys::kOwned);
        prefs().set_int(keys::item(i, "Neon", 0), keys::kOwned);
    }
}

// Here and in the two selectors below, a kind that is neither spoiler nor wheel gets the neon
// list.
const std::vector<int>& T_Shop::prices(ItemType t) const {
    return t == ItemType::Spoiler ? spoilerPrice : t == ItemType::Wheel ? WheelPrice : NeonPrice;
}
std::vector<Ref<SceneObject>>& T_Shop::locks(ItemType t) {
    return t == ItemType::Spoiler ? spoilerLocks : t == ItemType::Wheel ? WheelLocks : NeonLocks;
}
const std::vector<Ref<Text>>& T_Shop::price_texts(ItemType t) const {
    return t == ItemType::Spoiler ? spoilerPriceTexts
           : t == ItemType::Wheel ? WheelPriceTexts
                                  : NeonPriceTexts;
}

void T_Shop::ShowWindow(bool state) {
    if (shopWindow) shopWindow->set_active(state);
}

void T_Shop::Offer(int car_id, int item_id, ItemType type) {
    carID = car_id;
    itemID = item_id;
    itemType = type;
    const auto& p = prices(type);
    // The window names the item as its tile does ("Gold Mesh"), and writes the price as the
    // balance is written.
    const auto& names = type == ItemType::Spoiler ? spoilerNames
                        : type == ItemType::Wheel ? WheelNames
                                                  : NeonNames;
    const bool named = item_id >= 0 && item_id < static_cast<int>(names.size());
    if (offerText) {
        offerText->set_text(named ? names[static_cast<size_t>(item_id)]
                                  : std::string(kind_name(type)) + " " + std::to_string(item_id));
    }
    // An id without a price leaves the old price text in place and the window still opens; buy
    // then refuses the sale.
    if (offerPriceText && item_id >= 0 && item_id < static_cast<int>(p.size())) {
        offerPriceText->set_text(T_Money::BalanceText(p[static_cast<size_t>(item_id)]));
    }
    ShowWindow(true);
}

void T_Shop::buy(ItemType type, int car) {
    // itemID is an index into the offered kind's list only, so calls for the other kinds must stop
    // here.
    if (itemType != type) return;
    const auto& p = prices(type);
    if (itemID < 0 || itemID >= static_cast<int>(p.size())) {
        log_info("T_Shop: no " + std::string(item_word(type)) + " " + std::to_string(itemID) +
                 " for sale");
        return;
    }
    if (!tMoney) return;
    const int price = p[static_cast<size_t>(itemID)];
    // A balance equal to the price is enough: 1500 buys an item at 1500.
    if (tMoney->totalMoney < price) {
        tMoney->PlayAudio(1);
        return;
    }
    // The callback captures locals by reference, so it must run before Buy returns and must not be
    // kept.
    const bool bought = tMoney->Buy(price, [&] {
        prefs().set_int(keys::item(car, item_word(type), itemID), keys::kOwned);
        prefs().set_int(keys::item_id(car, item_word(type)), itemID);
    });
    if (!bought) {
        tMoney->PlayAudio(1);
        return;
    }
    auto& l = locks(type);
    // The lock list may be shorter than the price list or hold empty references; the purchase
    // stands either way.
    if (itemID < static_cast<int>(l.size()) && l[static_cast<size_t>(itemID)]) {
        l[static_cast<size_t>(itemID)]->set_active(false);
    }
    tMoney->PlayAudio(0);
}

void T_Shop::BuyItem() {
    // The keys use the saved selection, not the carID that Offer recorded.
    const int car = prefs().get_int(keys::kSelectedPlayerCarIndex, 0);
    buy(ItemType::Spoiler, car);
    buy(ItemType::Neon, car);
    buy(ItemType::Wheel, car);
    ShowWindow(false);
}

}  // namespace pitlane::garage
