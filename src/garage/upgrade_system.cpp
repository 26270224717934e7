/*
 * Sells engine, speed and brake upgrades for the selected car and keeps the levels in the saved
 * preferences. LoadUpgrade copies the saved levels into the members and labels; each upgrade
 * method then hands its own level, prices and labels to one shared purchase routine. That routine
 * starts from the member level, not the saved one, so the levels must be loaded again after the
 * selected car changes. Balance display and sounds go through T_Money, looked up on the first
 * frame.
 */
#include "garage/upgrade_system.h"

#include "garage/main_menu.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"
#include "state/t_money.h"

namespace pitlane::garage {

std::string UpgradeSystem::PriceText(int level, const std::vector<int>& prices) {
    // The completed test comes first, so level 4 is not looked up in the table, whatever its
    // length. With prices {1000, 1500}, level 1 gives the text for 1500 and level 2 an empty
    // string.
    if (level >= 4) return "Completed";
    if (level < 0 || level >= static_cast<int>(prices.size())) return "";
    // Written as the balance is, so that the two compare at a glance: "1,500 $".
    return T_Money::BalanceText(prices[static_cast<size_t>(level)]);
}

int UpgradeSystem::selected() const {
    return prefs().get_int(keys::kSelectedPlayerCarIndex, 0);
}

void UpgradeSystem::on_first_frame() {
    tMoney = engine().find_object_of_type<T_Money>();
    LoadUpgrade();
}

void UpgradeSystem::on_disable() {
    if (particleEffect) particleEffect->stop();
}

void UpgradeSystem::LoadUpgrade() {
    const int car = selected();
    const std::string of_max = " /" + std::to_string(maxUpgradeLevel);
    tEngine = prefs().get_int(keys::engine(car), 0);
    if (EngineTXT) EngineTXT->set_text(std::to_string(tEngine) + of_max);
    tSpeed = prefs().get_int(keys::speed(car), 0);
    if (SpeedTXT) SpeedTXT->set_text(std::to_string(tSpeed) + of_max);
    tBrake = prefs().get_int(keys::brake(car), 0);
    if (BrakeTXT) BrakeTXT->set_text(std::to_string(tBrake) + of_max);
    if (tMoney) tMoney->UpdateDisplay();
    if (enginePriceText) enginePriceText->set_text(PriceText(tEngine, enginePrice));
    if (speedPriceText) speedPriceText->set_text(PriceText(tSpeed, speedPrice));
    if (brakePriceText) brakePriceText->set_text(PriceText(tBrake, brakePrice));
}

void UpgradeSystem::buy(Track t) {
    if (t.level >= maxUpgradeLevel) return;
    // A level stored out of range (a hand-edited save) has no price: refuse rather than guess.
    if (t.level < 0 || t.level >= static_cast<int>(t.prices.size())) {
        log_info(std::string("UpgradeSystem: no price for ") + t.word + " level " +
                 std::to_string(t.level));
        return;
    }
    const int balance = prefs().get_int(keys::kTotalMoney, 0);
    const int price = t.prices[static_cast<size_t>(t.level)];
    if (balance < price) {
        if (tMoney) tMoney->PlayAudio(1);
        return;
    }
    // Runs as part of the purchase, while the member still holds the old level: buying at level 2
    // pays prices[2] and stores 3.
    const auto store_level = [&] { prefs().set_int(keys::join(t.word, selected()), t.level + 1); };
    const bool bought = tMoney ? tMoney->Buy(price, store_level) : prefs().batch(store_level);
    if (!bought) {
        if (tMoney) tMoney->PlayAudio(1);
        return;
    }
    // Reached only once the purchase has succeeded. The level is a reference, so this raises
    // tEngine, tSpeed or tBrake itself; a refused purchase leaves them as they were.
    ++t.level;
    if (tMoney) tMoney->UpdateDisplay();
    if (t.level_label) t.level_label->set_text(std::to_string(t.level) + " /4");
    if (t.price_label) t.price_label->set_text(PriceText(t.level, t.prices));
    if (tMoney) tMoney->PlayAudio(0);
    start_routine(PlayEffect(), "PlayEffect");
}

void UpgradeSystem::EngineUpgrade() {
    buy({tEngine, "Engine", enginePrice, EngineTXT, enginePriceText});
}
void UpgradeSystem::SpeedUpgrade() {
    buy({tSpeed, "Speed", speedPrice, SpeedTXT, speedPriceText});
}
void UpgradeSystem::BrakeUpgrade() {
    buy({tBrake, "Brake", brakePrice, BrakeTXT, brakePriceText});
}

TimedRoutine UpgradeSystem::PlayEffect() {
    if (particleEffect) particleEffect->play();
    co_await wait_seconds(1);
    if (particleEffect) particleEffect->stop();
}

void UpgradeSystem::ToggleUpgradeMenu(SceneObject* target) {
    // With a car that is not owned the panel stays as it is, open or closed.
    if (!target || prefs().get_int(keys::car(selected()), 0) != keys::kOwned) return;
    target->set_active(!target->active_self());
}

void UpgradeSystem::OpenUpgrade() {
    MainMenu* menu = MainMenu::Instance(engine());
    if (!menu) return;
    if (prefs().get_int(keys::car(menu->carIndex), 0) == keys::kOwned) LoadUpgrade();
}

}  // namespace pitlane::garage
