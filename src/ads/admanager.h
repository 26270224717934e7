// Admanager: the game's one advertising component. It sits in the start-up scene and survives
// every later scene load; it starts the advertising network once per process, shows the shared
// loading screen while the garage loads, keeps an interstitial and a rewarded advert loaded
// (and an app-open advert once one was asked for), places banners on request, and pays the
// three rewards of rewarded adverts: money, the next race level and a fuel refill. Other
// components reach it through `instance` and use its loading screen and scene load.
#pragma once

#include <memory>
#include <string>

#include "ads/scene_load_slot.h"
#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace pitlane {
class VehicleController;
}  // namespace pitlane

namespace pitlane::ads {

// The reward kinds of ShowRewardedAd.
enum class RewardKind : int { Money = 0, NextLevel = 1, FuelRefill = 2 };

class Admanager : public Component {
  public:
    static inline Ref<Admanager> instance;
    static inline bool _isInitialized = false;  // the network was started; never cleared

    // Settings (filled by the scene)
    std::string _IntersititialAdUnitId = "house-interstitial";
    std::string _rewardedAdUnitId = "house-rewarded";
    std::string _AppOpenadUnitId = "house-app-open";

    // Wiring (references the scene sets)
    Ref<SceneObject> loadingScreen;  // the shared loading screen

    // State (written by this component; read by tests)
    std::shared_ptr<ad_network::RewardedAd> rewardedAd;
    std::shared_ptr<ad_network::BannerView> bannerView;        // top banner, top right
    std::shared_ptr<ad_network::BannerView> bannerViewx;       // bottom banner
    std::shared_ptr<ad_network::BannerView> bannerViewSmart;   // second bottom banner
    std::shared_ptr<ad_network::BannerView> bannerViewSmartt;  // second top banner, top right
    std::shared_ptr<ad_network::BannerView> bannerViewMiddle;  // medium rectangle, bottom left
    SceneLoadSlot async;  // the scene load most recently started; the level loaders fill it too
    std::shared_ptr<ad_network::InterstitialAd> interstitialAd;
    Ref<VehicleController> targetVehicle;  // the player's car, found when fuel is refilled
    std::shared_ptr<ad_network::AppOpenAd> appOpenAd;

    // Fixed with the banner operations: their units, and the one keyword of the full-screen
    // requests.
    static constexpr const char* kTopBannerUnit = "house-banner-top";
    static constexpr const char* kBottomBannerUnit = "house-banner-bottom";
    static constexpr const char* kMiddleBannerUnit = "house-medium-rectangle";
    static constexpr const char* kKeyword = "racing";
    // A failed load is tried again after a pause that doubles from the first to the last.
    static constexpr double kFirstRetryS = 4;
    static constexpr double kLastRetryS = 60;
    // What a rewarded button says when it is pressed while no advert is ready.
    static constexpr const char* kNoAdvertNotice = "NO ADVERT AVAILABLE";

    void ShowFullScreenAd();
    void ShowRewardedAd(int kind);
    void RequestBanner();
    void RequestBannerDown();
    void RequestBannerDown_Smart();
    void RequestBannerTop_Smart();
    void LoadMiddleBanner();
    void HideBanner();
    void HideDownBanner();
    void HideDownBannerSmart();
    void HideBannerTop_Smart();
    void HideMiddleBanner();
    void ShowAppOpenAd();
    void LoadAppOpenAd();
    void DestroInterstitialAd();
    void LoadInterstitialAd();
    void LoadRewardedAd();

    // Forgets the process-wide state (`instance`, `_isInitialized`), so that each test case is
    // a fresh start of the game. Never called by the game.
    static void reset_for_tests();

    std::string type_name() const override { return "Admanager"; }

  protected:
    void on_create() override;
    void on_first_frame() override;
    void on_destroy() override;

  private:
    void OnInitialized(const ad_network::InitializationStatus* status);
    void SplashStep();
    void OnInterstitialLoaded(std::shared_ptr<ad_network::InterstitialAd> ad);
    void OnRewardedLoaded(std::shared_ptr<ad_network::RewardedAd> ad);
    void OnAppOpenLoaded(std::shared_ptr<ad_network::AppOpenAd> ad);
    void RewardStep(int kind, const Ref<SceneObject>& asked_in, const ad_network::Reward& reward);
    void MoneyReward();
    void NextLevelReward();
    void FuelReward();
    TimedRoutine DestroyAtEndOfFrame(std::shared_ptr<ad_network::BannerView> banner);
    // The load is tried again once the pause is over, in real time (a paused game waits too).
    TimedRoutine RetryLater(double pause_s, bool rewarded);
    void ScheduleRetry(bool rewarded);
    double rewarded_retry_s_ = kFirstRetryS;
    double interstitial_retry_s_ = kFirstRetryS;
    std::shared_ptr<ad_network::BannerView> NewBanner(const char* unit, ad_network::AdSize size,
                                                      ad_network::AdPosition position);
};

// The five components without fields or operations of their own (odullu: rewarded, Reklam:
// advert); no scene places them.
class odullu : public Component {
  public:
    std::string type_name() const override { return "odullu"; }
};
class odulluWaitTime : public Component {
  public:
    std::string type_name() const override { return "odulluWaitTime"; }
};
class ReklamInterstitial : public Component {
  public:
    std::string type_name() const override { return "ReklamInterstitial"; }
};
class banner : public Component {
  public:
    std::string type_name() const override { return "banner"; }
};
class Admanager1 : public Component {
  public:
    std::string type_name() const override { return "Admanager1"; }
};

}  // namespace pitlane::ads
