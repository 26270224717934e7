#include "state/t_money.h"

#include "state/notice.h"

#include "platform/engine/core/format.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/core/single_instance.h"
#include "state/money.h"
#include "state/saved_keys.h"

namespace pitlane {

namespace {
constexpr int kFirstRunGrant = 10000;
constexpr int kTestTopUp = 1000000;
}  // namespace

void T_Money::on_create() {
    keep_single_instance(instance, *this);  // a later copy gives way to the live one
}

void T_Money::on_destroy() {
    release_single_instance(instance, *this);
}

void T_Money::on_first_frame() {
    audioSource = object().get<AudioSource>();
    if (testMoneyTake) {
        prefs().set_int(keys::kTotalMoney,
                        add_money(prefs().get_int(keys::kTotalMoney), kTestTopUp));
    } else if (prefs().get_int(keys::kFirstRunMoney) != keys::kOwned) {
        // totalMoney is still 0 here, so the stored balance becomes exactly the grant.
        ChangeMoney(kFirstRunGrant);
        prefs().set_int(keys::kFirstRunMoney, keys::kOwned);
    }
    totalMoney = prefs().get_int(keys::kTotalMoney);
    UpdateDisplay();
}

void T_Money::ChangeMoney(int amount) {
    totalMoney = add_money(totalMoney, amount);
    UpdateDisplay();
    prefs().set_int(keys::kTotalMoney, totalMoney);
}

bool T_Money::Buy(int price, const std::function<void()>& items) {
    const bool kept = prefs().batch([&] {
        ChangeMoney(-price);
        if (items) items();
    });
    if (!kept) {
        totalMoney = prefs().get_int(keys::kTotalMoney);
        UpdateDisplay();
    }
    return kept;
}

void T_Money::SetMoney(int amount) {
    ChangeMoney(amount);
}

std::string T_Money::BalanceText(int money) {
    return (money > 50 ? format::grouped(money) : format::plain(money)) + " $";
}

void T_Money::UpdateDisplay() {
    totalMoneyText->set_text(BalanceText(totalMoney));
}

void T_Money::PlayAudio(int id) {
    audioSource->play_one_shot(id == 0 ? buyClip : errorClip);
    // Every refusal the error sound stands for is a purchase the balance does not cover; a
    // sound alone is easy to miss (or muted), so the player is told in words too.
    if (id != 0) Notice::Show("NOT ENOUGH MONEY");
}

}  // namespace pitlane
