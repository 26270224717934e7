// T_Shop: the purchase window of the cosmetic items. A selection panel opens it for an item that
// is not owned (the item stays on the car as a preview); BUY takes the price and fits it.
#pragma once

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
}  // namespace pitlane

namespace pitlane::garage {

class T_Shop : public Component {
  public:
    // Settings (filled by the scene)
    int carID = 0;                  // car id of the item offered (not used for keys)
    std::vector<int> spoilerPrice;  // settings, by item index; the three of a kind equally long
    std::vector<int> WheelPrice;
    std::vector<int> NeonPrice;

    // Wiring (references the scene sets)
    Ref<SceneObject> shopWindow;  // setting: the purchase window
    std::vector<Ref<SceneObject>> spoilerLocks;
    std::vector<Ref<Text>> spoilerPriceTexts;
    std::vector<Ref<SceneObject>> WheelLocks;
    std::vector<Ref<Text>> WheelPriceTexts;
    std::vector<Ref<SceneObject>> NeonLocks;
    std::vector<Ref<Text>> NeonPriceTexts;
    Ref<Text> offerText;       // setting, optional: the window's "RIM 3 — 1500 $"
    Ref<Text> offerPriceText;  // setting, optional

    // State (written by this component; read by tests)
    int itemID = 0;  // the item offered
    ItemType itemType = ItemType::Spoiler;
    Ref<T_Money> tMoney;  // found in the scene when the window is created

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

}  // namespace pitlane::garage
