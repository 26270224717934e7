// The local advertising network: loads with latency and fill, each kind of failure, what a shown
// advert raises and when, the reward granted once, closing by itself headless and by its button,
// the game's sound paused meanwhile, banners in their places, and the --ads option.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/ads_fixture.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane::ads {
using pitlane::testing::AdsFixture;
using pitlane::testing::reliable_network;

namespace {

// What one load's completion delivered. With neither an advert nor an error, and `at` still -1,
// the completion did not come while the frames ran.
struct LoadResult {
    std::shared_ptr<ad_network::InterstitialAd> ad;
    std::optional<ad_network::AdError> error;
    double at = -1;  // real seconds when the completion came
};

// Starts a load and runs frames until `run_s` real seconds have passed. The completion writes into
// the local `r` by reference, so `run_s` must outlast the latency; the shorter calls with 1 s
// still leave room for a latency of 0.5 s.
LoadResult load_interstitial(AdsFixture& f, double run_s = 3) {
    LoadResult r;
    Engine* e = &f.engine;
    ad_network::InterstitialAd::load(f.engine, "unit", {},
                                     [&r, e](auto ad, const ad_network::AdError* err) {
                                         r.ad = ad;
                                         if (err) r.error = *err;
                                         // Unscaled time, because a test may slow the game's clock
                                         // before it loads, and the latency is counted in real
                                         // seconds.
                                         r.at = e->time().unscaled_time;
                                     });
    f.run_seconds(run_s);
    return r;
}

TEST(AdNetwork, LoadsCompleteAfterTheirLatencyOnTheFrameLoop) {
    AdsFixture f;
    const LoadResult r = load_interstitial(f);
    ASSERT_TRUE(r.ad);
    EXPECT_FALSE(r.error);
    // At 60 frames a second 0.5 s is 30 frames. The window lets the completion land one frame to
    // either side, from about 0.483 to 0.517 s.
    EXPECT_NEAR(r.at, 0.5, 1.0 / 60 + 1e-6);  // not at once, and not a frame late either
    EXPECT_TRUE(r.ad->can_show_ad());
}

TEST(AdNetwork, EachKindOfLoadFailure) {
    struct Case {
        const char* name;
        float fill;
        float network_error;
        bool enabled;
        ad_network::ErrorKind kind;
    };
    // Each case leaves one possible cause: the network error comes with a fill of 1, so it cannot
    // be a missing fill, and the switched-off network has a full fill and no errors.
    for (const Case& c : {Case{"no fill", 0, 0, true, ad_network::ErrorKind::NoFill},
                          Case{"network error", 1, 1, true, ad_network::ErrorKind::NetworkError},
                          Case{"off", 1, 0, false, ad_network::ErrorKind::NotAvailable}}) {
        SCOPED_TRACE(c.name);
        ad_network::AdNetworkSettings s = reliable_network();
        s.fill = c.fill;
        s.network_error = c.network_error;
        s.enabled = c.enabled;
        // A new fixture for each case starts the clock again, so `at` measures this load alone.
        AdsFixture f(s);
        const LoadResult r = load_interstitial(f);
        EXPECT_FALSE(r.ad);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->kind, c.kind);
        EXPECT_GT(r.at, 0.4);  // a failure takes its time too
    }
}

TEST(AdNetwork, TheSameSeedGivesTheSameFills) {
    // Asks for 24 rewarded adverts at once and writes '1' for each that came and '0' for each
    // failure of whatever kind, in the order the completions arrive. The string therefore captures
    // both the draws and their order for one seed.
    auto fills = [](uint64_t seed) {
        ad_network::AdNetworkSettings s;  // the realistic defaults, with their failures
        // With about half of the loads filled, the strings of two different seeds are very
        // unlikely to agree. A fill near 0 or 1 would make them look alike.
        s.fill = 0.5f;
        Admanager::reset_for_tests();
        pitlane::ScopedLogCapture quiet;
        Engine e(EngineConfig{.seed = seed});
        e.set_asset(ad_network::AdNetworkSettings::kAsset,
                    std::make_shared<ad_network::AdNetworkSettings>(s));
        std::string got;
        for (int i = 0; i < 24; ++i) {
            ad_network::RewardedAd::load(
                e, "u", {}, [&got](auto ad, const ad_network::AdError*) { got += ad ? '1' : '0'; });
        }
        // 180 frames are 3 s at 60 a second. All the completions must come within them, since they
        // append to `got`, which is gone once the lambda returns.
        e.run_frames(180);
        return got;
    };
    EXPECT_EQ(fills(11), fills(11));
    EXPECT_NE(fills(11), fills(12));
    // Without this, two empty or half-finished strings would also pass as equal.
    EXPECT_EQ(fills(11).size(), 24u);
}

TEST(AdNetwork, InitialisationReportsAdaptersOrNothingWhenOff) {
    for (bool enabled : {true, false}) {
        ad_network::AdNetworkSettings s = reliable_network();
        s.enabled = enabled;
        AdsFixture f(s);
        bool called = false;
        size_t adapters = 0;
        bool any_ready = false;
        ad_network::initialize(f.engine, [&](const ad_network::InitializationStatus* status) {
            called = true;
            // A null status, like an empty one, leaves `adapters` at 0 and `any_ready` false,
            // which is what the switched-off round expects below.
            if (!status) return;
            adapters = status->size();
            for (const auto& [name, a] : *status)
                any_ready |= a.state == ad_network::AdapterState::Ready;
        });
        EXPECT_FALSE(called);  // never from inside the call
        f.run_seconds(1);
        EXPECT_TRUE(called);
        EXPECT_EQ(adapters > 0, enabled);
        EXPECT_EQ(any_ready, enabled);
    }
}

// What a shown interstitial raised, in order.
struct Recorder {
    std::vector<std::string> events;
    // The handlers keep this recorder's address, so it has to stay in place, neither moved nor
    // copied, for as long as the advert may raise events.
    void watch(ad_network::FullScreenAd& ad) {
        ad.events.paid.subscribe([this](ad_network::AdValue v) {
            // A payment with no value or in another currency is written as "paid?", so the tests
            // that compare the whole list fail on it without a check of their own.
            events.push_back(v.value > 0 && v.currency_code == "USD" ? "paid" : "paid?");
        });
        ad.events.impression_recorded.subscribe([this] { events.push_back("impression"); });
        ad.events.clicked.subscribe([this] { events.push_back("clicked"); });
        ad.events.full_screen_content_opened.subscribe([this] { events.push_back("opened"); });
        ad.events.full_screen_content_closed.subscribe([this] { events.push_back("closed"); });
        ad.events.full_screen_content_failed.subscribe(
            [this](ad_network::AdError) { events.push_back("failed"); });
    }
};

TEST(AdNetwork, AShownInterstitialCoversTheScreenPausesTheSoundAndClosesByItselfHeadless) {
    AdsFixture f;
    // A scale other than 1 shows at the end whether the advert gave back the game's own scale or
    // merely set it to 1.
    f.engine.set_time_scale(0.5f);
    LoadResult r = load_interstitial(f, 1);
    ASSERT_TRUE(r.ad);
    Recorder rec;
    rec.watch(*r.ad);
    r.ad->show();
    EXPECT_FALSE(r.ad->can_show_ad());  // shown once only
    f.engine.frame();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"opened", "impression", "paid"}));
    ASSERT_TRUE(f.engine.find("AdOverlay"));
    EXPECT_EQ(f.engine.find("AdOverlay")->get<Canvas>()->sort_order, 1000);
    EXPECT_FALSE(f.engine.find("AdOverlay")->get<Canvas>()->in_game_pictures);
    EXPECT_FALSE(f.engine.find("AdClose"));  // not closable yet
    EXPECT_TRUE(f.engine.service<AudioMixer>().paused);
    // The game's frames go on underneath, its clock stands: a race's countdown and time limit
    // wait for the player (they used to run on under the advert).
    const double game_time = f.engine.time().time;
    const int64_t frames = f.engine.time().frame_count;
    f.run_seconds(3.1);
    EXPECT_EQ(f.engine.time().time, game_time);
    // 3.1 s are about 186 frames, so more than 180 must have been counted while the game's time
    // did not move at all.
    EXPECT_GT(f.engine.time().frame_count, frames + 180);
    EXPECT_TRUE(f.engine.find("AdClose"));
    f.run_seconds(2);
    EXPECT_FALSE(f.network().showing());
    EXPECT_EQ(rec.events.back(), "closed");
    EXPECT_FALSE(f.engine.service<AudioMixer>().paused);
    EXPECT_EQ(f.engine.time().time_scale, 0.5f) << "the game's own time scale is back";
    // The overlay object may outlast `showing()` by a frame, so one more runs before it is looked
    // for.
    f.engine.frame();
    EXPECT_FALSE(f.engine.find("AdOverlay"));
}

TEST(AdNetwork, TheCloseButtonClosesOnceItIsUpAndThePosterIsAClick) {
    AdsFixture f;
    f.engine.set_headless(false);  // windowed: only the player closes it
    LoadResult r = load_interstitial(f, 1);
    Recorder rec;
    rec.watch(*r.ad);
    r.ad->show();
    f.engine.frame();
    f.engine.find("AdPoster")->get<Button>()->press();
    EXPECT_EQ(rec.events.back(), "clicked");
    f.network().close_showing();  // too early: nothing
    EXPECT_TRUE(f.network().showing());
    // Far longer than the 5.1 s by which the headless advert above had closed itself.
    f.run_seconds(30);
    EXPECT_TRUE(f.network().showing());  // windowed it waits for the player
    // No frame runs between the press and the two checks, so the close and its event must happen
    // inside the press itself.
    ASSERT_TRUE(f.engine.find("AdClose")->get<Button>()->press());
    EXPECT_FALSE(f.network().showing());
    EXPECT_EQ(rec.events.back(), "closed");
}

TEST(AdNetwork, ARewardedAdvertGrantsItsRewardOnceAfterTheCountdown) {
    AdsFixture f;
    std::shared_ptr<ad_network::RewardedAd> ad;
    ad_network::RewardedAd::load(f.engine, "u", {},
                                 [&](auto a, const ad_network::AdError*) { ad = a; });
    f.run_seconds(1);
    ASSERT_TRUE(ad);
    std::vector<ad_network::Reward> rewards;
    ad->show([&](ad_network::Reward r) { rewards.push_back(r); });
    // The countdown lasts about 8 s. After 2 s slightly more than 6 remain, and the text rounds
    // up, hence 7. The 6.1 s run further down then carries it just past the end.
    f.run_seconds(2);
    Text* countdown = f.engine.find("AdCountdown")->get<Text>();
    EXPECT_EQ(countdown->text, "Reward in 7 s");  // 6.0x seconds left
    EXPECT_TRUE(rewards.empty());
    EXPECT_FALSE(f.engine.find("AdClose"));
    f.run_seconds(6.1);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].type, "coins");
    EXPECT_EQ(rewards[0].amount, 10);
    EXPECT_TRUE(f.engine.find("AdClose"));
    // Long enough for the advert to close by itself, so that the count can be checked again:
    // closing must not grant the reward a second time.
    f.run_seconds(3);
    EXPECT_FALSE(f.network().showing());
    EXPECT_EQ(rewards.size(), 1u);
}

TEST(AdNetwork, ADestroyedAdvertStaysOnScreenButItsEventsReachNobody) {
    AdsFixture f;
    LoadResult r = load_interstitial(f, 1);
    Recorder rec;
    rec.watch(*r.ad);
    r.ad->show();
    // No frame has run since `show()`, so even the opening events are still to come and must be
    // dropped with the rest.
    r.ad->destroy();  // as the ad manager does when it loads the next one at once
    f.run_seconds(6);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_FALSE(f.network().showing());
    EXPECT_FALSE(f.engine.service<AudioMixer>().paused);
    r.ad.reset();  // nobody holds it any more; the network let it go too
    f.run_seconds(1);
}

TEST(AdNetwork, ShowingTwiceOrWhileAnotherIsUpFailsToOpen) {
    AdsFixture f;
    LoadResult a = load_interstitial(f, 1);
    LoadResult b = load_interstitial(f, 1);
    Recorder ra, rb;
    ra.watch(*a.ad);
    rb.watch(*b.ad);
    // Three calls before any frame: the first opens, `b` is refused because `a` is up, and `a` is
    // refused because it was already shown. Its "failed" comes last in its list, so the refusal
    // takes nothing from the showing under way.
    a.ad->show();
    b.ad->show();
    a.ad->show();
    f.engine.frame();
    EXPECT_EQ(ra.events, (std::vector<std::string>{"opened", "impression", "paid", "failed"}));
    EXPECT_EQ(rb.events, (std::vector<std::string>{"failed"}));
}

TEST(AdNetwork, AnAdvertThatFailsToOpenNeverCoversTheScreen) {
    ad_network::AdNetworkSettings s = reliable_network();
    // Loading still succeeds; only the opening fails. The list must then hold "failed" alone, with
    // no impression or payment.
    s.open_failure = 1;
    AdsFixture f(s);
    LoadResult r = load_interstitial(f, 1);
    Recorder rec;
    rec.watch(*r.ad);
    r.ad->show();
    f.engine.frame();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"failed"}));
    EXPECT_FALSE(f.engine.find("AdOverlay"));
    EXPECT_FALSE(f.engine.service<AudioMixer>().paused);
}

TEST(AdNetwork, BannersSitInTheirPlacesInTheirSizesUntilHidden) {
    AdsFixture f;
    struct Case {
        ad_network::AdSize size;
        ad_network::AdPosition position;
        Rect rect;  // on the 1920x1080 canvas, points × 2
    };
    // A banner is 640 by 100 here, so at the top right x = 1920 - 640 = 1280 and y = 1080 - 100 =
    // 980: y counts up from the bottom edge. At the bottom it is centred, x = (1920 - 640) / 2 =
    // 640.
    const std::vector<Case> cases{
        {ad_network::AdSize::banner(), ad_network::AdPosition::TopRight, {1280, 980, 640, 100}},
        {ad_network::AdSize::banner(), ad_network::AdPosition::Bottom, {640, 0, 640, 100}},
        {ad_network::AdSize::medium_rectangle(),
         ad_network::AdPosition::BottomLeft,
         {0, 0, 600, 500}},
    };
    std::vector<std::shared_ptr<ad_network::BannerView>> views;
    for (const Case& c : cases) {
        views.push_back(ad_network::BannerView::create(f.engine, "b", c.size, c.position));
        views.back()->load_ad({});
        // The rectangle follows from size and position alone, before the load has completed or a
        // frame has run.
        EXPECT_EQ(views.back()->canvas_rect(), c.rect);
    }
    EXPECT_FALSE(views[0]->drawn());  // not before it loaded
    f.run_seconds(1);
    for (auto& v : views) EXPECT_TRUE(v->drawn());
    EXPECT_TRUE(f.engine.find("AdBanner"));
    views[1]->hide();
    EXPECT_FALSE(views[1]->drawn());
    views[1]->show();
    EXPECT_TRUE(views[1]->drawn());
    views[2]->destroy();
    // `views` still holds the destroyed banner, so the count falls because of `destroy()`, not
    // because the last handle went.
    EXPECT_EQ(f.network().banners().size(), 2u);
    // Drawn, each keeps to its corner or edge of a screen of any shape.
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // One shape is narrower than the 16:9 canvas (about 1.33) and one wider (about 2.37). The
        // frame after it must run before the canvas size and the drawn rectangles are read.
        f.engine.input().set_screen_size(w, h);
        f.engine.frame();
        const Vec2 canvas = f.engine.service<UiService>().canvas_size();
        const Rect corner = views[0]->canvas_rect(canvas);
        EXPECT_NEAR(corner.x_max(), canvas.x, 0.5f);
        EXPECT_NEAR(corner.y_max(), canvas.y, 0.5f);
        EXPECT_NEAR(views[1]->canvas_rect(canvas).center().x, canvas.x * 0.5f, 0.5f);
        std::vector<Rect> drawn;
        for (RectTransform* rt : f.engine.find_objects_of_type<RectTransform>()) {
            if (rt->object().name() == "AdBanner") drawn.push_back(rt->canvas_rect());
        }
        ASSERT_EQ(drawn.size(), 2u);
        // Compares the object really drawn with the computed rectangle. It relies on the first
        // banner made also being the first one found.
        EXPECT_NEAR(drawn[0].x, corner.x, 0.5f);
        EXPECT_NEAR(drawn[0].y, corner.y, 0.5f);
    }
    // Banners survive scene changes, as a phone's do.
    f.engine.register_scene("Other", [](Engine&) {});
    f.engine.load_scene_now(0);
    f.engine.frame();
    ASSERT_TRUE(f.engine.find("AdBanners"));
    // Over the game, not in it: the game's own pictures (a shared one) are drawn without them.
    EXPECT_FALSE(f.engine.find("AdBanners")->get<Canvas>()->in_game_pictures);
}

TEST(AdsOption, ParsesOffFillLatencyAndErrorsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        // The refused cases leave these out, which makes them 0 and false; the loop moves on
        // before comparing them.
        float fill, latency;
        bool enabled;
    };
    // A setting the text doesn't name keeps its default, fill 0.9 and latency 0.5. Among the
    // refusals, "nan" matters because it compares false with both ends of a range, so a plain test
    // for too small or too large would let it in.
    const std::vector<Case> cases{
        {"off", true, 0.9f, 0.5f, false},
        {"fill=0", true, 0, 0.5f, true},
        {"fill=0.25,latency=3", true, 0.25f, 3, true},
        {"latency=1,fill=1", true, 1, 1, true},
        {"errors=0,fill=1", true, 1, 0.5f, true},
        {"", false},
        {"fill", false},
        {"fill=", false},
        {"fill=1.5", false},
        {"fill=-0.1", false},
        {"latency=x", false},
        {"latency=-1", false},
        {"fill=1,fill=0", false},
        {"fill=1,", false},
        {"speed=3", false},
        {"OFF", false},
        {"fill=nan", false},
        {"fill=0.5 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto s = ad_network::parse_ads_option(c.text, error);
        // Must stop the test on a mismatch, since the checks after the refusals read through `s`.
        ASSERT_EQ(s.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos);
            continue;
        }
        EXPECT_EQ(s->enabled, c.enabled);
        EXPECT_FLOAT_EQ(s->fill, c.fill);
        EXPECT_FLOAT_EQ(s->latency_min_s, c.latency);
    }
}

}  // namespace

}  // namespace pitlane::ads
