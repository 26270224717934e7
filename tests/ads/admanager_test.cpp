// The ad manager: start-up once per process with its splash step, the single instance, the
// interstitial and rewarded cycles with their log lines, the three rewards and their faults
// (a reward after its scene has gone, a close for a destroyed advert, a replaced scene load).
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/loading_bar.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "state/notice.h"
#include "state/t_money.h"

namespace pitlane::ads {
using pitlane::testing::AdsFixture;
using pitlane::testing::reliable_network;

namespace {

// A start-up scene with the ad manager and its loading screen, a garage with a balance, and a
// level scene; each records how often it was built.
struct Game : AdsFixture {
    explicit Game(ad_network::AdNetworkSettings s = reliable_network()) : AdsFixture(s) {
        engine.register_scene("Startup", [this](Engine& e) {
            ++builds["Startup"];
            e.begin_creation_batch();
            loading = e.create_object("LoadingScreen");
            loading->set_tag("Loading");
            e.keep_across_loads(*loading);
            loading->set_active(false);
            e.create_object("Admanager")->add_configured<Admanager>([this](Admanager& a) {
                a.loadingScreen = loading;
            });
            e.end_creation_batch();
        });
        engine.register_scene("0bMainMenu", [this](Engine& e) {
            ++builds["0bMainMenu"];
            e.begin_creation_batch();
            SceneObject* m = e.create_object("T_Money");
            m->add<AudioSource>();
            money_text = e.create_object("Money")->add<Text>();
            m->add_configured<T_Money>([this](T_Money& t) { t.totalMoneyText = money_text; });
            // A second ad manager in a later scene gives way to the first.
            e.create_object("Admanager")->add<Admanager>();
            e.end_creation_batch();
        });
        engine.register_scene("Level", [this](Engine& e) {
            ++builds["Level"];
            SceneObject* car = e.create_object("Car");
            car->set_tag("Player");
            vehicle = car->add<VehicleController>();
            vehicle->fuel_tank_capacity = 5;
            vehicle->fuel_tank = 1;
        });
        engine.load_scene_now(0);
    }
    Admanager& ads() { return *Admanager::instance; }
    void until_scene(const char* name) {
        for (int i = 0; i < 600 && engine.active_scene_name() != name; ++i) engine.frame();
        ASSERT_EQ(engine.active_scene_name(), name);
    }
    // Shows the rewarded advert with `kind` and waits until its reward was paid.
    void watch_rewarded(int kind) {
        ASSERT_TRUE(ads().rewardedAd && ads().rewardedAd->can_show_ad());
        ads().ShowRewardedAd(kind);
        run_seconds(8.2);
    }

    std::map<std::string, int> builds;
    SceneObject* loading = nullptr;
    Text* money_text = nullptr;
    VehicleController* vehicle = nullptr;
};

TEST(Admanager, AFreshStartShowsTheLoadingScreenAndLoadsTheGarageOnce) {
    Game g;
    g.engine.frame();
    EXPECT_TRUE(g.loading->active_self());
    for (const char* line :
         {"853", "RequestBanner TOP", "Loading the interstitial ad.", "Loading the rewarded ad."}) {
        EXPECT_EQ(g.count(line), 1) << line;
    }
    g.until_scene("0bMainMenu");
    g.run_seconds(2);
    // The garage's own copy said "853" and went; the network was started once.
    EXPECT_EQ(g.count("853"), 2);
    EXPECT_EQ(g.engine.find_objects_of_type<Admanager>().size(), 1u);
    EXPECT_EQ(g.network().initialization_count(), 1);
    EXPECT_EQ(g.builds["0bMainMenu"], 1);
    EXPECT_TRUE(g.engine.find("Admanager")->persistent());
    EXPECT_TRUE(g.count("Adapter HouseAdapter is Ready"));
    EXPECT_TRUE(g.ads().interstitialAd);
    EXPECT_TRUE(g.ads().rewardedAd);
    EXPECT_TRUE(g.ads().bannerView && g.ads().bannerView->drawn());
    // Back to the start-up scene in the same process: the survivor stays, nothing restarts.
    g.engine.load_scene_now(0);
    g.run_seconds(2);
    EXPECT_EQ(g.network().initialization_count(), 1);
    EXPECT_EQ(g.builds["0bMainMenu"], 1);
    EXPECT_EQ(g.engine.active_scene_name(), "Startup");
}

TEST(Admanager, WithoutANetworkItSaysSoOnceAndTheGameGoesOn) {
    ad_network::AdNetworkSettings off = reliable_network();
    off.enabled = false;
    Game g(off);
    g.until_scene("0bMainMenu");
    g.run_seconds(2);
    Log& log = Log::get();
    EXPECT_EQ(log.count("The advertising SDK failed to initialize."), 1);
    EXPECT_FALSE(g.ads().interstitialAd);
    g.ads().ShowFullScreenAd();
    EXPECT_EQ(log.count("Interstitial ad is not ready yet."), 1);
    const size_t lines = log.captured().size();
    g.ads().ShowRewardedAd(0);  // nothing, and the press is told so
    EXPECT_EQ(log.captured().size(), lines + 1);
    EXPECT_EQ(log.count("Notice: NO ADVERT AVAILABLE"), 1);
    EXPECT_EQ(g.engine.prefs().get_int("totalMoneyKey"), 10000);
}

TEST(Admanager, TheInterstitialIsShownAndTheNextOneLoadedAtOnce) {
    Game g;
    g.until_scene("0bMainMenu");
    g.run_seconds(2);
    auto shown = g.ads().interstitialAd;
    g.ads().ShowFullScreenAd();
    EXPECT_EQ(g.count("Showing interstitial ad."), 1);
    EXPECT_EQ(g.count("Loading the interstitial ad."), 2);
    EXPECT_NE(g.ads().interstitialAd, shown);
    EXPECT_TRUE(shown->destroyed());  // the close of this one reaches nobody
    g.run_seconds(6);
    EXPECT_FALSE(g.network().showing());
    EXPECT_EQ(g.count("Interstitial Ad full screen content closed."), 0);
    ASSERT_TRUE(g.ads().interstitialAd);
    EXPECT_TRUE(g.ads().interstitialAd->can_show_ad());
}

TEST(Admanager, MoneyRewardAddsFiveThousandInTheStoreAndOnScreen) {
    Game g;
    g.until_scene("0bMainMenu");
    g.run_seconds(2);
    T_Money::instance->ChangeMoney(1200 - T_Money::instance->totalMoney);
    g.watch_rewarded(static_cast<int>(RewardKind::Money));
    EXPECT_EQ(g.engine.prefs().get_int("totalMoneyKey"), 6200);
    EXPECT_EQ(T_Money::instance->totalMoney, 6200);
    EXPECT_EQ(g.money_text->text, "6,200 $");
    EXPECT_EQ(g.count("6200"), 2);
    EXPECT_EQ(g.count("Rewarded ad rewarded the user. Type: coins, amount: 10."), 1);
    EXPECT_EQ(g.count("HideMiddleBanner"), 1);
    // Closing after the reward pays nothing more, and a new rewarded advert is on its way.
    g.run_seconds(3);
    EXPECT_EQ(g.engine.prefs().get_int("totalMoneyKey"), 6200);
    EXPECT_TRUE(g.ads().rewardedAd && g.ads().rewardedAd->can_show_ad());
}

TEST(Admanager, MoneyRewardHoldsAtTheLimit) {
    Game g;
    g.until_scene("0bMainMenu");
    g.run_seconds(2);
    T_Money::instance->ChangeMoney(2147483647 - 10000);
    g.watch_rewarded(0);
    EXPECT_EQ(g.engine.prefs().get_int("totalMoneyKey"), 2147483647);
}

TEST(Admanager, NextLevelRewardMovesLevelIdOrGoesToTheGarage) {
    struct Case {
        int level, maks;
        int level_after;
        const char* scene_after;
    };
    // A hand-edited Level_ID at the largest int stays there (no overflow past it).
    for (const Case& c : {Case{3, 10, 4, "Level"}, Case{9, 10, 9, "0bMainMenu"},
                          Case{2147483647, 10, 2147483647, "0bMainMenu"}}) {
        SCOPED_TRACE(c.level);
        Game g;
        g.until_scene("0bMainMenu");
        g.run_seconds(2);
        g.engine.prefs().set_int("Level_ID", c.level);
        g.engine.prefs().set_int("maksLevel", c.maks);
        g.engine.load_scene(g.engine.build_index("Level"));
        g.until_scene("Level");
        const int level_builds = g.builds["Level"];
        g.watch_rewarded(static_cast<int>(RewardKind::NextLevel));
        g.run_seconds(0.2);
        EXPECT_EQ(g.engine.prefs().get_int("Level_ID"), c.level_after);
        EXPECT_EQ(g.engine.active_scene_name(), c.scene_after);
        EXPECT_EQ(g.count("Racing Next Level Odul"), 1);
        if (c.level_after != c.level) {
            EXPECT_EQ(g.builds["Level"], level_builds + 1);  // reloaded
            EXPECT_TRUE(g.loading->active_self());           // the level's panels take it down
        }
    }
}

TEST(Admanager, FuelRewardFillsTheTankAtOnceAndReloadsTheScene) {
    Game g;
    g.until_scene("0bMainMenu");
    g.run_seconds(2);
    g.engine.load_scene(g.engine.build_index("Level"));
    g.until_scene("Level");
    VehicleController* car = g.vehicle;
    const SceneLoad* load_before = g.ads().async.get();
    ASSERT_TRUE(g.ads().rewardedAd && g.ads().rewardedAd->can_show_ad());
    g.ads().ShowRewardedAd(static_cast<int>(RewardKind::FuelRefill));
    float fuel_at_reward = -1;
    for (int i = 0; i < 600 && g.count("free drive yakıt fuelle Odul") == 0; ++i) g.engine.frame();
    if (g.ads().targetVehicle) fuel_at_reward = car->fuel_tank;
    EXPECT_EQ(fuel_at_reward, 5);
    g.run_seconds(0.2);
    EXPECT_EQ(g.builds["Level"], 2);
    EXPECT_EQ(g.ads().async.get(), load_before);  // a refill is not the loading screen's load
}

TEST(Admanager, ARewardAfterItsSceneHasGonePaysOnceAndMovesNothing) {
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        Game g;
        g.until_scene("0bMainMenu");
        g.run_seconds(2);
        g.engine.prefs().set_int("Level_ID", 2);
        g.engine.prefs().set_int("maksLevel", 10);
        g.ads().ShowRewardedAd(kind);
        g.engine.load_scene(g.engine.build_index("Level"));  // the garage goes under the advert
        g.run_seconds(8.5);
        EXPECT_EQ(g.engine.active_scene_name(), "Level");
        EXPECT_EQ(g.builds["Level"], 1);
        EXPECT_EQ(g.engine.prefs().get_int("Level_ID"), 2);
        EXPECT_EQ(g.engine.prefs().get_int("totalMoneyKey"), kind == 0 ? 15000 : 10000);
        EXPECT_EQ(g.vehicle->fuel_tank, 1);
        EXPECT_EQ(g.count("Rewarded ad rewarded the user. Type: coins, amount: 10."), 1);
    }
}

// A press before any advert is ready gives nothing, and says so on the screen for a moment.
TEST(Admanager, ARewardedAdvertNotLoadedYetGivesNothingAndSaysSo) {
    ad_network::AdNetworkSettings slow = reliable_network();
    slow.latency_min_s = slow.latency_max_s = 100;
    Game g(slow);
    SceneObject* holder = g.engine.create_object("Notice");
    g.engine.keep_across_loads(*holder);
    SceneObject* panel = g.engine.create_object("NoticePanel", &holder->transform());
    Text* line = panel->add<Text>();
    holder->add_configured<Notice>([&](Notice& n) {
        n.panel = panel;
        n.message = line;
    });
    g.run_seconds(1);
    EXPECT_FALSE(panel->active_self());
    const int money = g.engine.prefs().get_int("totalMoneyKey");
    const size_t lines = Log::get().captured().size();
    g.ads().ShowRewardedAd(0);
    EXPECT_TRUE(panel->active_self());
    EXPECT_EQ(line->text, "NO ADVERT AVAILABLE");
    EXPECT_EQ(Log::get().captured().size(), lines + 1);
    EXPECT_EQ(g.count("Notice: NO ADVERT AVAILABLE"), 1);
    g.run_seconds(Notice::kShownSeconds + 0.1);
    EXPECT_FALSE(panel->active_self());
    EXPECT_FALSE(g.network().showing());
    EXPECT_EQ(g.engine.prefs().get_int("totalMoneyKey"), money);
}

// One failed load used to leave every rewarded button dead until a restart: a failure is tried
// again after a pause that doubles up to a minute, and once the network fills again the reward
// is there to earn. The interstitial comes back the same way.
TEST(Admanager, AFailedLoadIsTriedAgainWithGrowingPausesUntilAnAdvertComes) {
    ad_network::AdNetworkSettings dry = reliable_network();
    dry.fill = 0;
    Game g(dry);
    g.until_scene("0bMainMenu");
    auto starting = [](const char* prefix) {
        int n = 0;
        for (const LogLine& l : Log::get().captured()) n += l.text.rfind(prefix, 0) == 0;
        return n;
    };
    auto failures = [&] { return starting("Rewarded ad failed to load an ad with error : "); };
    g.run_seconds(1);
    ASSERT_EQ(failures(), 1);
    // Each failure is followed by a pause of 4, 8, 16, 32, 60, 60 s and a half-second load.
    for (double pause : {4.0, 8.0, 16.0, 32.0, 60.0, 60.0}) {
        SCOPED_TRACE(pause);
        const int before = failures();
        int frames = 0;
        while (failures() == before && frames < 60 * 70) {
            g.engine.frame();
            ++frames;
        }
        ASSERT_EQ(failures(), before + 1) << "not tried again";
        // Counted from somewhere in the second after the last failure.
        EXPECT_GE(frames / 60.0, pause + 0.5 - 1.0) << "tried again too soon";
        EXPECT_LE(frames / 60.0, pause + 0.5 + 0.1) << "tried again too late";
    }
    EXPECT_EQ(g.count("Rewarded ad: trying again in 60 s"), 3);
    EXPECT_GE(starting("interstitial ad failed to load an ad with error : "), 6);
    g.network().settings.fill = 1;
    g.run_seconds(61);
    ASSERT_TRUE(g.ads().rewardedAd && g.ads().rewardedAd->can_show_ad());
    ASSERT_TRUE(g.ads().interstitialAd && g.ads().interstitialAd->can_show_ad());
    T_Money::instance->ChangeMoney(-T_Money::instance->totalMoney);
    g.watch_rewarded(static_cast<int>(RewardKind::Money));
    EXPECT_EQ(g.engine.prefs().get_int("totalMoneyKey"), 5000);
    // Once one loaded, the pause starts from the first again: the load after the next reward
    // fails and is tried again in 4 s.
    g.network().settings.fill = 0;
    g.run_seconds(1);  // the load asked for at the reward, while the network still filled
    g.watch_rewarded(static_cast<int>(RewardKind::Money));
    EXPECT_EQ(g.engine.prefs().get_int("totalMoneyKey"), 10000);
    g.run_seconds(1);
    EXPECT_GE(g.count("Rewarded ad: trying again in 4 s"), 2);
}

// The card names the reward the game pays, not the network's generic one; the X key closes the
// advert once its X button is up, and the game's clock stands under it.
TEST(Admanager, TheRewardCardNamesTheRealRewardAndTheClockStandsUnderTheAdvert) {
    struct Case {
        RewardKind kind;
        const char* says;
    };
    for (const Case& c : {Case{RewardKind::Money, "Reward earned: +5,000 $"},
                          Case{RewardKind::FuelRefill, "Reward earned: a full tank"},
                          Case{RewardKind::NextLevel, "Reward earned: the next level"}}) {
        SCOPED_TRACE(c.says);
        Game g;
        g.until_scene("0bMainMenu");
        g.run_seconds(2);
        ASSERT_TRUE(g.ads().rewardedAd && g.ads().rewardedAd->can_show_ad());
        g.ads().ShowRewardedAd(static_cast<int>(c.kind));
        g.engine.frame();
        ASSERT_TRUE(g.network().showing());
        const double game_time = g.engine.time().time;
        g.run_seconds(8.05);
        SceneObject* countdown = g.engine.find("AdCountdown");
        ASSERT_NE(countdown, nullptr);
        EXPECT_EQ(countdown->get<Text>()->text, c.says);
        EXPECT_NEAR(g.engine.time().time, game_time, 1e-6) << "game time ran under the advert";
        if (c.kind != RewardKind::Money) break;  // the other two move on to another scene
        g.engine.set_input_script([](Engine& e) { e.input().press_key(Key::X); });
        g.engine.frame();
        g.engine.set_input_script([](Engine& e) { e.input().release_key(Key::X); });
        g.engine.frame();
        g.engine.set_input_script({});
        EXPECT_FALSE(g.network().showing()) << "the X key did not close it";
        EXPECT_EQ(g.engine.time().time_scale, 1.0f);
    }
}

TEST(Admanager, AReplacedSceneLoadEndsInTheSceneAskedForLast) {
    Game g;
    g.until_scene("0bMainMenu");
    g.run_seconds(1);
    g.ads().async = g.engine.load_scene_async(g.engine.build_index("Level"));
    g.engine.frame();
    g.ads().async = g.engine.load_scene_async(0);  // asked again before the first finished
    g.run_seconds(1);
    EXPECT_EQ(g.engine.active_scene_name(), "Startup");
    EXPECT_EQ(g.builds["Level"], 0);
}

TEST(Admanager, TheLoadingBarFollowsTheLoadAndComesDownAsTheSceneSwitches) {
    Game g;
    auto* bar_obj = g.engine.create_object("Bar", &g.loading->transform());
    Slider* bar = bar_obj->add<Slider>();
    g.loading->add_configured<LoadingBar>([&](LoadingBar& b) { b.bar = bar; });
    g.engine.frame();
    float last = -1;
    bool rose = true;
    bool shown_while_loading = true;
    for (int i = 0; i < 10 && g.engine.active_scene_name() != "0bMainMenu"; ++i) {
        shown_while_loading &= g.loading->active_self();
        g.engine.frame();
        rose &= bar->value() >= last;
        last = bar->value();
    }
    EXPECT_TRUE(rose);
    EXPECT_TRUE(shown_while_loading);
    EXPECT_GT(last, 0.5f);
    // Down before the garage's first frame: a touch in it reaches the garage.
    EXPECT_EQ(g.engine.active_scene_name(), "0bMainMenu");
    EXPECT_FALSE(g.loading->active_self());
    // A load replaced before it finished does not take the screen down at its own switch.
    g.loading->set_active(true);
    auto replaced = g.engine.load_scene_async(g.engine.build_index("Level"));
    g.ads().async = replaced;
    g.ads().async = nullptr;  // the one followed now is no load at all
    for (int i = 0; i < 5; ++i) g.engine.frame();
    EXPECT_TRUE(g.loading->active_self());
}

TEST(Admanager, BannersAndTheirLogLines) {
    Game g;
    g.until_scene("0bMainMenu");
    g.run_seconds(1);
    g.ads().RequestBannerDown();
    g.ads().LoadMiddleBanner();
    g.ads().RequestBannerDown_Smart();
    g.ads().RequestBannerTop_Smart();
    g.run_seconds(1);
    EXPECT_EQ(g.count("Request Banner Down"), 1);
    EXPECT_EQ(g.ads().bannerViewMiddle->size(), ad_network::AdSize::medium_rectangle());
    EXPECT_EQ(g.ads().bannerViewMiddle->position(), ad_network::AdPosition::BottomLeft);
    EXPECT_EQ(g.ads().bannerViewSmartt->position(), ad_network::AdPosition::TopRight);
    EXPECT_TRUE(g.ads().bannerViewSmart->drawn());
    g.ads().HideDownBanner();
    g.ads().HideMiddleBanner();
    g.ads().HideDownBannerSmart();
    g.ads().HideBannerTop_Smart();
    EXPECT_EQ(g.count("Bannerx Hide"), 1);
    EXPECT_EQ(g.count("HideMiddleBanner"), 1);
    for (auto* b : {&g.ads().bannerViewx, &g.ads().bannerViewMiddle, &g.ads().bannerViewSmart,
                    &g.ads().bannerViewSmartt}) {
        EXPECT_FALSE((*b)->drawn());
    }
    auto top = g.ads().bannerView;
    g.ads().HideBanner();
    EXPECT_FALSE(top->destroyed());  // at the end of the frame
    g.engine.frame();
    EXPECT_TRUE(top->destroyed());
    EXPECT_EQ(g.count("top Banner Hide"), 1);
    bool middle_logged = false;
    for (const LogLine& l : Log::get().captured()) {
        middle_logged |= l.text.rfind("LoadMiddleBanner yüklendi ve gösterillllllldi", 0) == 0;
    }
    EXPECT_TRUE(middle_logged);
}

TEST(Admanager, AppOpenLoadsWhenAskedAndRetriesAFailureAtOnce) {
    ad_network::AdNetworkSettings no_fill = reliable_network();
    no_fill.fill = 0;
    Game g(no_fill);
    g.run_seconds(1);
    g.ads().ShowAppOpenAd();  // nothing held: it loads
    g.run_seconds(2.1);
    int failures = 0;
    for (const LogLine& l : Log::get().captured()) {
        failures += l.text.rfind("app open ad failed to load an ad with error : ", 0) == 0;
    }
    EXPECT_EQ(failures, 4);  // one every half second
}

TEST(Admanager, AnAppOpenAdvertIsShownAndReloadedAfterItCloses) {
    Game g;
    g.run_seconds(1);
    g.ads().LoadAppOpenAd();
    g.run_seconds(1);
    EXPECT_EQ(g.count("App open ad loaded with Load"), 1);
    g.ads().ShowAppOpenAd();
    g.run_seconds(5);
    EXPECT_EQ(g.count("App open ad full screen content opened."), 1);
    EXPECT_EQ(g.count("App open ad recorded an impression."), 1);
    EXPECT_EQ(g.count("App open ad full screen content closed."), 1);
    g.run_seconds(1);
    EXPECT_EQ(g.count("App open ad loaded with Load"), 2);
}

TEST(Admanager, TheFiveEmptyComponentsExist) {
    Game g;
    SceneObject* o = g.engine.create_object("Empties");
    o->add<odullu>();
    o->add<odulluWaitTime>();
    o->add<ReklamInterstitial>();
    o->add<banner>();
    o->add<Admanager1>();
    g.engine.frame();
    EXPECT_EQ(o->components().size(), 5u);
}

}  // namespace

}  // namespace pitlane::ads
