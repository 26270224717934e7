// T_Shop: the purchase window of the cosmetic items. A selection panel opens it for an item that
// is not owned (the item stays on the car as a preview); BUY takes the price and fits it.
#pragma once

#include <string>
#include <vector>

#include "garage/item_type.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane {

class T_Money;

class T_Shop : public Component {
  public:
    Ref<SceneObject> shopWindow;  // setting: the purchase window
    int carID = 0;                // car id of the item offered (not used for keys)
    int itemID = 0;               // the item offered
    ItemType itemType = ItemType::Spoiler;
    std::vector<int> spoilerPrice;  // settings, by item index; the three of a kind equally long
    std::vector<Ref<SceneObject>> spoilerLocks;
    std::vector<Ref<Text>> spoilerPriceTexts;
    std::vector<int> WheelPrice;
    std::vector<Ref<SceneObject>> WheelLocks;
    std::vector<Ref<Text>> WheelPriceTexts;
    std::vector<int> NeonPrice;
    std::vector<Ref<SceneObject>> NeonLocks;
    std::vector<Ref<Text>> NeonPriceTexts;
    Ref<T_Money> tMoney;         // found in the scene when the window is created
    std::vector<std::string> spoilerNames;  // settings, optional: what each item's tile says
    std::vector<std::string> WheelNames;
    std::vector<std::string> NeonNames;
    Ref<Text> offerText;         // setting, optional: the item's name, as its tile says it
    Ref<Text> offerPriceText;    // setting, optional

    void ShowWindow(bool state);
    void BuyItem();
    // What a panel does for an item not owned: remembers it and opens the window.
    void Offer(int car_id, int item_id, ItemType type);

    const std::vector<int>& prices(ItemType type) const;
    std::vector<Ref<SceneObject>>& locks(ItemType type);
    const std::vector<Ref<Text>>& price_texts(ItemType type) const;

    std::string type_name() const override { return "T_Shop"; }

  protected:
    void on_create() override;

  private:
    void buy(ItemType type, int car);
};

}  // namespace pitlane
