// T_Money: the money balance on screen. "totalMoneyKey" is the one source of truth (race
// rewards and rewarded adverts write it directly); this keeps a working copy, shows it and
// plays the purchase and error sounds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/text.h"

namespace pitlane {

class T_Money : public Component {
  public:
    // Settings (filled by the scene)
    std::shared_ptr<AudioClip> buyClip;    // after a successful purchase
    std::shared_ptr<AudioClip> errorClip;  // when money is short
    bool testMoneyTake = false;            // developer top-up: +1,000,000 at every start

    // Wiring (references the scene sets)
    Ref<Text> totalMoneyText;      // where the balance is shown
    Ref<AudioSource> audioSource;  // taken from this object on the first frame

    // State (written by this component; read by tests)
    int totalMoney = 0;  // working copy of the balance; the ad manager reloads it after a reward

    static inline Ref<T_Money> instance;

    // Adds `amount` (negative to pay), refreshes the display and stores the balance.
    void ChangeMoney(int amount);
    // The same as ChangeMoney: it adds, it does not assign. Purchases pass the negative price.
    void SetMoney(int amount);
    int GetMoney() const { return totalMoney; }
    // A purchase: pays `price` and stores what `items` sets as one commit, so a kill or a full
    // disk never keeps the price without the item. False when the save refused it; the balance
    // is then the stored one again and nothing of the purchase is kept.
    bool Buy(int price, const std::function<void()>& items);
    void UpdateDisplay();
    // 0: the purchase sound; anything else: the error sound.
    void PlayAudio(int id);

    // "0 $", "50 $", "10,000 $".
    static std::string BalanceText(int money);

    std::string type_name() const override { return "T_Money"; }

  protected:
    void on_create() override;
    void on_first_frame() override;
    void on_destroy() override;
};

}  // namespace pitlane
