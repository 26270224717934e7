#include "race/game_manager.h"

#include "ads/admanager.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/core/single_instance.h"
#include "race/race_hud.h"
#include "state/money.h"
#include "state/names.h"
#include "state/saved_keys.h"
#include "state/t_money.h"

namespace pitlane::race {
using pitlane::ads::Admanager;

void GameManager::on_create() {
    keep_single_instance(instance, *this);  // a later copy removes itself
}

void GameManager::on_destroy() {
    release_single_instance(instance, *this);
}

void GameManager::on_first_frame() {
    take_down_loading_screen();
    if (gametype == GameType::FreeDrive) {
        SceneObject* player = engine().find_with_tag(names::kPlayerTag);
        targetVehicle = player ? player->get<VehicleController>() : nullptr;
        if (VehicleController* car = targetVehicle.get()) {
            // The package keeps the fuel level within the capacity from its next fuel step on.
            car->fuel_tank_capacity /= kFreeDriveTankDivisor;
        } else {
            log_error("GameManager: free drive without a player car; fuel is not watched");
        }
    }
    GameOverPanel = engine().find_with_tag(names::kGameOverPanelTag);
    PausePanel = engine().find_with_tag(names::kPausePanelTag);
    FinishPanel = engine().find_with_tag(names::kFinishPanelTag);
    if (gametype == GameType::Racing) label_race_hud();
    for (const Ref<SceneObject>* panel : {&FinishPanel, &PausePanel, &GameOverPanel}) {
        if (SceneObject* p = panel->get()) p->set_active(false);
    }
    log_info(" Full screen gösterildi: ");
    if (Admanager* ads = Admanager::instance.get()) ads->ShowFullScreenAd();
}

// The overlay still up from the scene change that led here becomes the ad manager's loading
// screen. When none is up (the garage's level buttons show an overlay of the garage's own,
// gone with it) the ad manager keeps the one it has: storing nothing would leave the pause
// menu's exits without a loading screen. A level started on its own (a test, --scene) may
// have neither.
void GameManager::take_down_loading_screen() {
    SceneObject* loading = engine().find_with_tag(names::kLoadingTag);
    if (!loading) return;
    if (Admanager* ads = Admanager::instance.get()) ads->loadingScreen = loading;
    loading->set_active(false);
}

void GameManager::label_race_hud() {
    RaceHud* hud = RaceHud::instance.get();
    if (!hud) return;
    const std::string label = RaceHud::level_caption(prefs());
    hud->Levelname_finish->set_text(label);
    hud->Levelname_gameover->set_text(label);
    hud->LevelNameGamePlay->set_text(label);
}

void GameManager::on_frame() {
    if (gametype != GameType::FreeDrive) return;
    VehicleController* car = targetVehicle.get();
    // Over when the tank is dry, where the gauge reads empty; the half litre the game used to
    // stop at still showed a seventh of the gauge.
    if (!car || car->fuel_tank > 0) return;
    if (fuelbool) fuel_out();
    log_info(std::string("fuelbool : ") + (fuelbool ? "True" : "False"));
}

void GameManager::fuel_out() {
    log_info("dhhf1");
    fuelbool = false;
    if (RaceHud* hud = RaceHud::instance.get()) {
        // The balance, as the garage writes it: running dry pays nothing.
        hud->Level_GameOverScore->set_text(
            T_Money::BalanceText(prefs().get_int(keys::kTotalMoney)));
    }
    if (SceneObject* panel = GameOverPanel.get()) panel->set_active(true);
    log_info(" Full screen gösterildi: ");
    engine().set_time_scale(0);
    if (Admanager* ads = Admanager::instance.get()) ads->ShowFullScreenAd();
}

}  // namespace pitlane::race
