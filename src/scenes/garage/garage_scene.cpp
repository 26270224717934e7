#include "scenes/garage/garage_scene.h"

#include "ads/admanager.h"
#include "ads/in_app_review.h"
#include "garage/garage_screens.h"
#include "garage/main_menu.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "race/level_select_scane.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/kit/loading_screen.h"
#include "scenes/kit/widgets.h"
#include "state/notice.h"

namespace pitlane::scenes {
using pitlane::ads::Admanager;
using pitlane::ads::InAppReview;
using pitlane::garage::GarageScreens;
using pitlane::race::LevelSelectScane;

void build_garage(Engine& e) {
    // Only the car on show is active, and it is the one the tuning screen works on.
    SceneObject* vehicles = e.create_object("VehicleSceneManager");
    vehicles->add_configured<VehicleSceneManager>(
        [](VehicleSceneManager& m) { m.active_car_is_player = true; });
    garage::Garage g{.e = e};
    garage::build_stage(g);
    g.canvas = kit::canvas(e, {.name = "GarageUI"});
    g.screens = e.create_object("GarageScreens")->add<GarageScreens>();
    garage::build_money_panel(e, g.canvas);
    garage::build_nickname_panel(g);
    garage::build_showroom(g);
    garage::build_upgrade_screen(g);
    garage::build_tuning_screen(g);
    garage::build_item_screens(g);
    garage::build_paint_screen(g);
    SceneObject* levels = garage::screen(g, garage::kLevelsScreen, "SELECT LEVEL");
    LevelSelectScane* select = garage::build_level_grid(e, levels, g.screens);
    garage::build_settings_screen(g);
    garage::build_map_screen(g);
    garage::build_credits_screen(g);
    // Each garage visit counts towards the review prompt.
    e.create_object("InAppReview")->add<InAppReview>();
    kit::notice(e);
    // Made last so that it covers everything while the race loads.
    const kit::LoadingScreen loading = kit::loading_screen(e, g.canvas, {});
    select->loadingScreen = loading.root;
    if (g.menu) {
        g.menu->loadingScreen = loading.root;
        g.menu->loadingBar = loading.bar;
        // The +5,000 $ button: the ad manager's rewarded advert with the money reward.
        g.menu->showRewardedAd = [](int kind) {
            if (Admanager* ads = Admanager::instance.get()) {
                ads->ShowRewardedAd(kind);
            } else {
                Notice::Show(Admanager::kNoAdvertNotice);
            }
        };
    }
    // On the showroom only: the other screens have their BACK button in that corner.
    garage::build_minigame_button(e, g.screens->screens.front().root.get(), loading.root);
}

}  // namespace pitlane::scenes
