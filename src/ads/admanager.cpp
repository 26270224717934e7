/*
 * Starts the advertising network, keeps interstitial and rewarded adverts loaded ahead of need,
 * places banners and pays rewards. The first frame starts the network and goes straight on to
 * SplashStep, which begins the garage load and the first advert requests. Requests answer later
 * through callbacks: a loaded advert is stored and given handlers that ask for its successor,
 * while a failed interstitial or rewarded load goes through ScheduleRetry. Callbacks that use the
 * component hold a Ref and test it first, because the answer can come after the component has
 * gone. A reward travels from ShowRewardedAd through RewardStep to one of three payers, which work
 * on the saved preferences and on scene loads.
 */
#include "ads/admanager.h"

#include <algorithm>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/core/single_instance.h"
#include "state/money.h"
#include "state/names.h"
#include "state/notice.h"
#include "state/saved_keys.h"
#include "state/t_money.h"

namespace pitlane::ads {

namespace {

// Feeds both the card's label and the payment in MoneyReward, so the amount promised and the
// amount paid cannot drift apart.
constexpr int kMoneyReward = 5000;

// Used for interstitial and rewarded loads; banners and app-open adverts are requested with an
// empty request instead.
ad_network::AdRequest keyword_request() {
    return {.keywords = {Admanager::kKeyword}};
}

// "{0:0.##}"-free seconds for the log, as the phone's float text reads.
std::string seconds_text(double s) {
    return format::up_to_two_decimals(s);
}

}  // namespace

// ---- life ----

void Admanager::on_create() {
    keep_single_instance(instance, *this);  // a later copy removes itself, saying "853" too
    log_info("853");
}

void Admanager::on_destroy() {
    release_single_instance(instance, *this);
}

// Clears the statics alone. A component that is still alive keeps its adverts, banners and grown
// retry pauses, so a test needs a new component as well.
void Admanager::reset_for_tests() {
    instance.reset();
    _isInitialized = false;
}

// Keeping the object across loads comes before the early return, so it happens even when the
// network was started earlier in the process. In that case SplashStep is skipped too: no garage
// load and no advert requests come from here.
void Admanager::on_first_frame() {
    engine().keep_across_loads(object());
    if (_isInitialized) return;
    const Ref<Admanager> self(this);
    ad_network::initialize(engine(), [self](const ad_network::InitializationStatus* status) {
        if (self) self->OnInitialized(status);
    });
    // Set as soon as the start has been asked for, without waiting for OnInitialized. It therefore
    // says that initialize was called, not that it succeeded.
    _isInitialized = true;
    SplashStep();
}

// Reports the outcome and changes no state; the advert requests do not wait for it. A null status
// means the start failed, and it must be ruled out before the adapters are walked.
void Admanager::OnInitialized(const ad_network::InitializationStatus* status) {
    if (!status) {
        log_error("The advertising SDK failed to initialize.");
        return;
    }
    for (const auto& [name, adapter] : *status) {
        log_info("Adapter " + name + " is " +
                 std::string(ad_network::adapter_state_name(adapter.state)));
    }
    log_info("The advertising SDK initialization is complete.");
}

// The loading screen goes up before the scene load begins, so it covers the whole wait. The
// adverts are requested while the garage is still loading; their answers still find this component
// because on_first_frame has already made it outlive scene loads.
void Admanager::SplashStep() {
    if (loadingScreen) loadingScreen->set_active(true);
    async = engine().load_scene_async(names::kGarageScene);
    RequestBanner();
    LoadInterstitialAd();
    LoadRewardedAd();
}

// ---- banners ----

std::shared_ptr<ad_network::BannerView> Admanager::NewBanner(const char* unit,
                                                             ad_network::AdSize size,
                                                             ad_network::AdPosition position) {
    // Creation and loading go together, so a caller gets a view whose request is already under way
    // and only has to store it in the member its hide method uses.
    auto view = ad_network::BannerView::create(engine(), unit, size, position);
    view->load_ad({});
    return view;
}

void Admanager::RequestBanner() {
    bannerView =
        NewBanner(kTopBannerUnit, ad_network::AdSize::banner(), ad_network::AdPosition::TopRight);
    log_info("RequestBanner TOP");
}

void Admanager::RequestBannerDown() {
    bannerViewx =
        NewBanner(kBottomBannerUnit, ad_network::AdSize::banner(), ad_network::AdPosition::Bottom);
    log_info("Request Banner Down");
}

// Same unit, size and place as RequestBannerDown, but held in a pointer of its own, so
// HideDownBannerSmart and HideDownBanner each act on one view and leave the other alone.
void Admanager::RequestBannerDown_Smart() {
    bannerViewSmart =
        NewBanner(kBottomBannerUnit, ad_network::AdSize::banner(), ad_network::AdPosition::Bottom);
}

void Admanager::RequestBannerTop_Smart() {
    bannerViewSmartt = NewBanner(kBottomBannerUnit, ad_network::AdSize::banner(),
                                 ad_network::AdPosition::TopRight);
}

void Admanager::LoadMiddleBanner() {
    log_info("LoadMiddleBanner yüklendi ve gösterillllllldi" + seconds_text(time().unscaled_time));
    bannerViewMiddle = NewBanner(kMiddleBannerUnit, ad_network::AdSize::medium_rectangle(),
                                 ad_network::AdPosition::BottomLeft);
}

void Admanager::HideBanner() {
    if (!bannerView) return;  // nothing was requested yet
    bannerView->hide();
    // The view leaves the screen at once and is destroyed at the end of the frame. The routine is
    // handed this particular view, so a RequestBanner later in the same frame can fill bannerView
    // anew without the new banner being the one destroyed.
    start_routine(DestroyAtEndOfFrame(bannerView));
}

// The pointer is taken by value on purpose: the coroutine keeps its own copy across the wait,
// which holds the view alive. A reference could dangle by the time the routine resumes.
TimedRoutine Admanager::DestroyAtEndOfFrame(std::shared_ptr<ad_network::BannerView> view) {
    co_await end_of_frame();
    view->destroy();
    log_info("top Banner Hide");
}

// Hides without destroying, unlike HideBanner, so the view stays in its pointer. The log line is
// written even when there was no banner to hide.
void Admanager::HideDownBanner() {
    if (bannerViewx) bannerViewx->hide();
    log_info("Bannerx Hide");
}

void Admanager::HideDownBannerSmart() {
    if (bannerViewSmart) bannerViewSmart->hide();
}

void Admanager::HideBannerTop_Smart() {
    if (bannerViewSmartt) bannerViewSmartt->hide();
}

void Admanager::HideMiddleBanner() {
    log_info("HideMiddleBanner");
    // The null test matters beyond direct calls: ShowRewardedAd comes here each time it shows an
    // advert, whether or not a middle banner was ever requested.
    if (bannerViewMiddle) bannerViewMiddle->hide();
}

// ---- interstitial ----

void Admanager::LoadInterstitialAd() {
    // The stored advert is dropped before the new request, so from here until a load succeeds
    // interstitialAd is empty and ShowFullScreenAd only logs that nothing is ready. Calling this
    // while a good advert waits throws that advert away.
    if (interstitialAd) {
        interstitialAd->destroy();
        interstitialAd.reset();
    }
    log_info("Loading the interstitial ad.");
    const Ref<Admanager> self(this);
    ad_network::InterstitialAd::load(
        engine(), _IntersititialAdUnitId, keyword_request(),
        [self](std::shared_ptr<ad_network::InterstitialAd> ad, const ad_network::AdError* error) {
            if (!self) return;
            // A missing advert counts as a failure even without an error object, which is why the
            // text below falls back to "no ad" instead of reading through a null error.
            if (error || !ad) {
                log_error("interstitial ad failed to load an ad with error : " +
                          (error ? error->text() : std::string("no ad")));
                self->ScheduleRetry(false);
                return;
            }
            // A success ends the run of failures, so the next failure waits the short first pause
            // again and not the one the last run had grown to.
            self->interstitial_retry_s_ = kFirstRetryS;
            self->OnInterstitialLoaded(std::move(ad));
        });
}

// Stores the advert, then wires its events. The handlers capture the component and never the
// advert itself: an advert held by its own handlers would keep itself alive.
void Admanager::OnInterstitialLoaded(std::shared_ptr<ad_network::InterstitialAd> ad) {
    log_info("Interstitial ad loaded with response : " + ad->response_info());
    interstitialAd = ad;
    ad_network::FullScreenEvents& ev = ad->events;
    ev.paid.subscribe([](ad_network::AdValue v) {
        log_info("Interstitial ad paid " + std::to_string(v.value) + " " + v.currency_code + ".");
    });
    ev.impression_recorded.subscribe([] { log_info("Interstitial ad recorded an impression."); });
    ev.clicked.subscribe([] { log_info("Interstitial ad was clicked."); });
    ev.full_screen_content_opened.subscribe(
        [] { log_info("Interstitial ad full screen content opened."); });
    ev.full_screen_content_closed.subscribe(
        [] { log_info("Interstitial ad full screen content closed."); });
    ev.full_screen_content_failed.subscribe([](ad_network::AdError e) {
        log_error("Interstitial ad failed to open full screen content with error : " + e.text());
    });
    // The reload handlers.
    const Ref<Admanager> self(this);
    ev.full_screen_content_closed.subscribe([self] {
        log_info("Interstitial Ad full screen content closed.");
        if (self) self->LoadInterstitialAd();
    });
    ev.full_screen_content_failed.subscribe([self](ad_network::AdError e) {
        log_error("Interstitial ad failed to open full screen content with error : " + e.text());
        if (self) self->LoadInterstitialAd();
    });
}

void Admanager::ShowFullScreenAd() {
    if (interstitialAd && interstitialAd->can_show_ad()) {
        log_info("Showing interstitial ad.");
        interstitialAd->show();
        LoadInterstitialAd();
    } else {
        log_error("Interstitial ad is not ready yet.");
    }
}

void Admanager::DestroInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
}

// ---- rewarded ----

void Admanager::LoadRewardedAd() {
    // Follows the same steps as LoadInterstitialAd, but with its own pause and routine name, so
    // failures of one kind do not lengthen or cancel the wait of the other.
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    log_info("Loading the rewarded ad.");
    const Ref<Admanager> self(this);
    ad_network::RewardedAd::load(
        engine(), _rewardedAdUnitId, keyword_request(),
        [self](std::shared_ptr<ad_network::RewardedAd> ad, const ad_network::AdError* error) {
            if (!self) return;
            if (error || !ad) {
                log_error("Rewarded ad failed to load an ad with error : " +
                          (error ? error->text() : std::string("no ad")));
                self->ScheduleRetry(true);
                return;
            }
            self->rewarded_retry_s_ = kFirstRetryS;
            self->OnRewardedLoaded(std::move(ad));
        });
}

// Wires logging and reloading only. The reward does not arrive through these events but through
// the callback that ShowRewardedAd passes to show.
void Admanager::OnRewardedLoaded(std::shared_ptr<ad_network::RewardedAd> ad) {
    log_info("Rewarded ad loaded with response : " + ad->response_info());
    rewardedAd = ad;
    ad_network::FullScreenEvents& ev = ad->events;
    const Ref<Admanager> self(this);
    ev.paid.subscribe([](ad_network::AdValue v) {
        log_info("Rewarded ad paid " + std::to_string(v.value) + " " + v.currency_code + ".");
    });
    ev.impression_recorded.subscribe([] { log_info("Rewarded ad recorded an impression."); });
    ev.clicked.subscribe([self] {
        log_info("Rewarded ad was clicked.");
        if (self) self->LoadRewardedAd();
    });
    ev.full_screen_content_opened.subscribe(
        [] { log_info("Rewarded ad full screen content opened."); });
    ev.full_screen_content_closed.subscribe([self] {
        log_info("Rewarded ad full screen content closed.");
        if (self) self->LoadRewardedAd();
    });
    ev.full_screen_content_failed.subscribe([](ad_network::AdError e) {
        log_error("Rewarded ad failed to open full screen content with error : " + e.text());
    });
    // The reload handlers.
    ev.full_screen_content_closed.subscribe([self] {
        log_info("Rewarded Ad full screen content closed.");
        if (self) self->LoadRewardedAd();
    });
    ev.full_screen_content_failed.subscribe([self](ad_network::AdError e) {
        log_error("Rewarded ad failed to open full screen content with error : " + e.text());
        if (self) self->LoadRewardedAd();
    });
}

// Binds a reference to the pause of the kind that failed, so the doubling at the end is written
// back to that member.
void Admanager::ScheduleRetry(bool rewarded) {
    double& pause_s = rewarded ? rewarded_retry_s_ : interstitial_retry_s_;
    const char* routine = rewarded ? "RetryRewarded" : "RetryInterstitial";
    // A retry of this kind that is still waiting is stopped first, so repeated failures leave one
    // pending wait and not several.
    stop_routine(routine);
    start_routine(RetryLater(pause_s, rewarded), routine);
    log_info(std::string(rewarded ? "Rewarded" : "Interstitial") + " ad: trying again in " +
             seconds_text(pause_s) + " s");
    // Doubled only after the routine and the log line have used the present value. Successive
    // failures wait 4, 8, 16, 32 and then 60 seconds, since 64 is cut to kLastRetryS, and stay at
    // 60 until a load succeeds.
    pause_s = std::min(pause_s * 2, kLastRetryS);
}

// Loads only if there is still no advert that can be shown. Without that test a retry would
// destroy a good advert, because both load methods drop the stored one before asking for another.
TimedRoutine Admanager::RetryLater(double pause_s, bool rewarded) {
    co_await wait_real_seconds(pause_s);
    // A load started meanwhile (after a reward, an advert shown) may have brought one.
    if (rewarded && !(rewardedAd && rewardedAd->can_show_ad())) LoadRewardedAd();
    if (!rewarded && !(interstitialAd && interstitialAd->can_show_ad())) LoadInterstitialAd();
}

namespace {

// What the card names once the reward is earned: the game's reward, not the network's.
std::string reward_label(int kind) {
    switch (static_cast<RewardKind>(kind)) {
        case RewardKind::Money:
            return "+" + format::grouped(kMoneyReward) + " $";
        case RewardKind::NextLevel:
            return "the next level";
        case RewardKind::FuelRefill:
            return "a full tank";
    }
    // Reached when the plain int matches no RewardKind; the label is then empty, and RewardStep
    // has no payer for such a kind.
    return {};
}

}  // namespace

void Admanager::ShowRewardedAd(int kind) {
    if (!rewardedAd || !rewardedAd->can_show_ad()) {
        // Nothing to show yet (a load failed or is under way): the press is not lost in silence.
        Notice::Show(kNoAdvertNotice);
        return;
    }
    // Set before show, so the label is in place when the advert appears.
    rewardedAd->reward_label = reward_label(kind);
    // A marker in the scene that asked: a reward that arrives after that scene has gone pays
    // what it can without touching the next scene's objects.
    SceneObject* marker = engine().create_object("RewardAskedHere");
    // A Ref and not a plain pointer, because it turns empty once the marker is destroyed along
    // with its scene; RewardStep reads exactly that.
    const Ref<SceneObject> asked_in(marker);
    const Ref<Admanager> self(this);
    // The kind is captured by value, so the payment follows the button that was pressed, whatever
    // reward type the network reports.
    rewardedAd->show([self, kind, asked_in](ad_network::Reward reward) {
        if (self) self->RewardStep(kind, asked_in, reward);
    });
    // Done only when an advert is shown; the path that ends in the notice leaves the middle banner
    // where it is.
    HideMiddleBanner();
}

// Money is paid whether or not the asking scene is still there, since MoneyReward can work from
// the saved balance alone. The other two act on the running scene, so a late one is dropped with a
// log line. The network's own type and amount are logged and decide nothing.
void Admanager::RewardStep(int kind, const Ref<SceneObject>& asked_in,
                           const ad_network::Reward& reward) {
    // Must be read before the marker is destroyed on the next line; afterwards the Ref could be
    // empty for a scene that is still there, and the reward would be taken for a late one.
    const bool scene_gone = !asked_in;
    if (SceneObject* marker = asked_in.get()) marker->destroy();
    if (kind == static_cast<int>(RewardKind::Money)) {
        MoneyReward();
    } else if (kind == static_cast<int>(RewardKind::NextLevel) && !scene_gone) {
        NextLevelReward();
    } else if (kind == static_cast<int>(RewardKind::FuelRefill) && !scene_gone) {
        FuelReward();
    } else if (scene_gone) {
        log_info("The reward arrived after its scene had gone; nothing to move on from");
    }
    LoadRewardedAd();
    log_info("Rewarded ad rewarded the user. Type: " + reward.type +
             ", amount: " + format::up_to_two_decimals(reward.amount) + ".");
}

void Admanager::MoneyReward() {
    T_Money* money = T_Money::instance.get();
    if (!money) {
        // The garage that offered it has gone: the player watched the advert, so the money
        // still reaches the balance, once.
        prefs().set_int(keys::kTotalMoney,
                        add_money(prefs().get_int(keys::kTotalMoney), kMoneyReward));
        log_info(format::plain(prefs().get_int(keys::kTotalMoney)));
        return;
    }
    // Counts from the component's own total, not the saved one, then reads the saved value back so
    // that field and save agree. With 12000 in totalMoney, add_money is given 12000 and 5000. The
    // display is refreshed last, once the field holds the new total.
    prefs().set_int(keys::kTotalMoney, add_money(money->totalMoney, kMoneyReward));
    money->totalMoney = prefs().get_int(keys::kTotalMoney);
    log_info(format::plain(money->totalMoney));
    money->UpdateDisplay();
    log_info(format::plain(money->totalMoney));
}

void Admanager::NextLevelReward() {
    const int level = prefs().get_int(keys::kLevelId);
    // The comparison is strict. With a saved maximum of 10, and if count_up adds one, level 8
    // moves on to 9, but from level 9 the next would be 10, so the player goes to the garage and
    // the saved level stays 9.
    if (keys::count_up(level) < prefs().get_int(keys::kMaksLevel)) {
        // Saved before the active scene is loaded again, so the reloaded scene finds the new
        // level.
        prefs().set_int(keys::kLevelId, keys::count_up(level));
        if (loadingScreen) loadingScreen->set_active(true);
        async = engine().load_scene_async(engine().active_scene_name());
    } else {
        engine().load_scene(names::kGarageScene);
    }
    log_info("Racing Next Level Odul");
}

void Admanager::FuelReward() {
    engine().load_scene_async(engine().active_scene_name());
    log_info("free drive yakıt fuelle Odul");
    SceneObject* player = engine().find_with_tag(names::kPlayerTag);
    // Cleared when no object bears the player tag, so a car remembered from an earlier refill is
    // not filled in its place.
    targetVehicle = player ? player->get<VehicleController>() : nullptr;
    if (VehicleController* car = targetVehicle.get()) car->fuel_tank = car->fuel_tank_capacity;
}

// ---- app-open ----

void Admanager::LoadAppOpenAd() {
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
    const Ref<Admanager> self(this);
    ad_network::AppOpenAd::load(
        engine(), _AppOpenadUnitId, ad_network::ScreenOrientation::LandscapeLeft, {},
        [self](std::shared_ptr<ad_network::AppOpenAd> ad, const ad_network::AdError* error) {
            if (!self) return;
            if (error || !ad) {
                log_error("app open ad failed to load an ad with error : " +
                          (error ? error->text() : std::string("no ad")));
                self->LoadAppOpenAd();
                return;
            }
            self->OnAppOpenLoaded(std::move(ad));
        });
}

// Closing the advert or failing to open it asks for the next one, so after the first load this
// kind keeps itself supplied.
void Admanager::OnAppOpenLoaded(std::shared_ptr<ad_network::AppOpenAd> ad) {
    log_info("App open ad loaded with Load");
    appOpenAd = ad;
    ad_network::FullScreenEvents& ev = ad->events;
    const Ref<Admanager> self(this);
    ev.paid.subscribe([](ad_network::AdValue v) {
        log_info("App open ad paid " + std::to_string(v.value) + " " + v.currency_code + ".");
    });
    ev.impression_recorded.subscribe([] { log_info("App open ad recorded an impression."); });
    ev.clicked.subscribe([self] {
        if (self) self->LoadAppOpenAd();
        log_info("App open ad was clicked.");
    });
    ev.full_screen_content_opened.subscribe(
        [] { log_info("App open ad full screen content opened."); });
    ev.full_screen_content_closed.subscribe([self] {
        if (self) self->LoadAppOpenAd();
        log_info("App open ad full screen content closed.");
    });
    ev.full_screen_content_failed.subscribe([self](ad_network::AdError e) {
        if (self) self->LoadAppOpenAd();
        log_error("App open ad failed to open full screen content with error : " + e.text());
    });
}

// With nothing ready, the call only starts a load. The advert is not shown when it arrives, so the
// caller has to ask again.
void Admanager::ShowAppOpenAd() {
    if (appOpenAd && appOpenAd->can_show_ad()) {
        appOpenAd->show();
    } else {
        LoadAppOpenAd();
    }
}

}  // namespace pitlane::ads
