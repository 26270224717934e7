/*
 * Plays the part of an advertising network on the engine's own clock. Loads, shows and
 * initialisation become tasks queued by after(), and frame_begin runs those that are due before it
 * ticks the advert on the screen. Outcomes come from rolls of one shared generator, so the order
 * of calls decides what each gets. One full-screen advert shows at a time: open() sets showing_
 * and show_state_ together and close() moves both out. The advert and banner handles keep a plain
 * pointer to the network and reach the game through its tasks and their own events.
 */
#include "platform/ad_network/ad_network.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/engine/ui/wording.h"

namespace pitlane::ad_network {

// ---- the network ----

AdNetwork::AdNetwork(Engine& engine) : engine_(engine), rng_(engine.config().seed ^ 0x5eedad5ull) {
    if (auto s = engine.asset(AdNetworkSettings::kAsset)) settings = *s;
    // What a shown advert needs, made now rather than in the middle of a frame.
    engine.service<UiService>();
    engine.service<AudioMixer>();
}

AdNetwork::~AdNetwork() = default;

// Unscaled time, since open() holds game time and an advert's countdown must still run.
double AdNetwork::now() const {
    return engine_.time().unscaled_time;
}

float AdNetwork::roll() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

double AdNetwork::latency() {
    // A negative minimum counts as 0 and a maximum below the minimum counts as the minimum. With
    // 0.5 to 2 s, a roll of 0.5 gives 1.25 s.
    const float lo = std::max(0.0f, settings.latency_min_s);
    const float hi = std::max(lo, settings.latency_max_s);
    return lo + (hi - lo) * roll();
}

void AdNetwork::after(double after_s, std::function<void()> fn) {
    // The growing order number settles ties between tasks due at the same time. A task queued
    // while due ones run waits for a later frame, even with a delay of 0.
    tasks_.push_back({now() + after_s, ++task_order_, std::move(fn)});
}

void AdNetwork::run_guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log_error(std::string("An advertising callback failed: ") + e.what());
    } catch (...) {
        log_error("An advertising callback failed");
    }
}

void AdNetwork::frame_begin(Engine&) {
    if (!tasks_.empty()) {
        // The slack absorbs rounding in now() + after_s, which could otherwise put a task off by a
        // frame.
        const double t = now() + 1e-9;
        // Due tasks leave tasks_ before any runs, because a callback may call after(), and growing
        // the vector would invalidate the iterators of this loop.
        std::vector<Task> due;
        for (auto it = tasks_.begin(); it != tasks_.end();) {
            if (it->due <= t) {
                due.push_back(std::move(*it));
                it = tasks_.erase(it);
            } else {
                ++it;
            }
        }
        // std::sort does not keep equal elements in their sequence, so order is compared too.
        std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (const Task& task : due) run_guarded(task.fn);
    }
    if (showing_) tick_showing();
}

void AdNetwork::initialize(std::function<void(const InitializationStatus*)> done) {
    ++init_count_;
    init_started_ = true;
    const bool enabled = settings.enabled;
    after(settings.init_latency_s, [done = std::move(done), enabled] {
        if (!done) return;
        if (!enabled) {
            done(nullptr);
            return;
        }
        // A local of this task: the pointer given to done is good only until done returns.
        const InitializationStatus status{
            {"HouseAdapter", {AdapterState::Ready, "House adverts of this game", 12}},
            {"LocalNetwork", {AdapterState::Ready, "The local advertising service", 30}},
            {"PartnerNetwork", {AdapterState::NotReady, "No partner network on the desktop", 0}},
        };
        done(&status);
    });
}

void AdNetwork::request(AdFormat, std::function<void(const AdError*)> done) {
    ++loads_started_;
    // The outcome is drawn now and only delivered later. Rolls used: one when advertising is off,
    // two on a network error, three otherwise. With network_error 0.03 and fill 0.9, 0.97 * 0.9
    // gives about 87 filled requests in 100.
    const double delay = latency();
    std::optional<AdError> error;
    if (!settings.enabled) {
        error = AdError{ErrorKind::NotAvailable, "Advertising is switched off."};
    } else if (roll() < settings.network_error) {
        error = AdError{ErrorKind::NetworkError, "Network error."};
    } else if (roll() >= settings.fill) {
        error = AdError{ErrorKind::NoFill, "No fill."};
    }
    after(delay, [done = std::move(done), error] { done(error ? &*error : nullptr); });
}

int AdNetwork::next_poster() {
    // At least 1, which avoids a modulo by zero. Three posters give 0, 1, 2, 0; an empty list
    // gives 0 each time.
    const int count = std::max<int>(1, static_cast<int>(settings.posters.size()));
    return poster_turn_++ % count;
}

std::string AdNetwork::next_response_id() {
    return "house-" + std::to_string(++responses_);
}

AdValue AdNetwork::next_value() {
    const int64_t lo = settings.value_micros_min;
    const int64_t hi = std::max(lo, settings.value_micros_max);
    return {lo + static_cast<int64_t>(static_cast<double>(hi - lo) * roll()), settings.currency};
}

void AdNetwork::forget_banner(const BannerView* b) {
    std::erase_if(banners_, [b](const auto& p) { return p.get() == b; });
}

// ---- showing a full-screen advert ----

void AdNetwork::show(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> on_earned) {
    // Rolled at the call, while showing_ is tested when the task runs: of two adverts shown in the
    // same frame, the first to open makes the second fail.
    const bool fails = roll() < settings.open_failure;
    after(0, [this, ad, on_earned = std::move(on_earned), fails]() mutable {
        if (!fails && !showing_) {
            open(std::move(ad), std::move(on_earned));
            return;
        }
        if (ad->destroyed()) return;
        const AdError e =
            fails ? AdError{ErrorKind::FailedToOpen, "The advert could not be shown."}
                  : AdError{ErrorKind::FailedToOpen, "Another advert is on the screen."};
        ad->events.full_screen_content_failed.raise(e);
    });
}

void AdNetwork::open(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> on_earned) {
    // From here until close(), showing_ and show_state_ are both set; tick_showing() relies on it
    // when it reads show_state_.
    showing_ = std::move(ad);
    show_state_ = std::make_unique<Showing>();
    show_state_->opened_at = now();
    show_state_->on_earned = std::move(on_earned);
    AudioMixer& mixer = engine_.service<AudioMixer>();
    // Kept so that close() puts back a pause that was there before the advert instead of lifting
    // it.
    show_state_->audio_was_paused = mixer.paused;
    mixer.paused = true;  // the game's sound waits; its frame loop does not
    // Nor does game time run on under the advert: a race's countdown and clock, a tank's fuel
    // wait for the player to come back. The clock is held rather than its scale set to 0, so a
    // level that starts under the advert and sets its scale to 1 stands too, and keeps that
    // scale when the advert closes.
    engine_.hold_time(true);
    build_overlay();
    const auto ad_now = showing_;  // a handler may destroy it or show another
    // True when destroy() was called between show() and this task: the advert is up, but raises
    // nothing.
    if (ad_now->destroyed()) return;
    ad_now->events.full_screen_content_opened.raise();
    if (!ad_now->destroyed()) ad_now->events.impression_recorded.raise();
    if (!ad_now->destroyed()) ad_now->events.paid.raise(next_value());
}

void AdNetwork::tick_showing() {
    // s refers into show_state_, which close() destroys, so nothing may use s after a call to
    // close().
    Showing& s = *show_state_;
    const double shown = now() - s.opened_at;
    const AdFormat format = showing_->format();
    double close_after = settings.interstitial_close_after_s;
    double closes_by_itself = settings.interstitial_shown_s;
    if (format == AdFormat::AppOpen) {
        close_after = settings.app_open_close_after_s;
        closes_by_itself = settings.app_open_shown_s;
    } else if (format == AdFormat::Rewarded) {
        close_after = settings.rewarded_countdown_s;
        closes_by_itself = close_after + settings.rewarded_shown_after_reward_s;
        if (Text* t = s.countdown.get()) {
            // Rounds up, so a countdown of 8 s reads 8 at the start and 1 at 7.2 s shown. The
            // slack stops a rounding error at a whole second from showing one more.
            const int left = static_cast<int>(std::ceil(close_after - shown - 1e-9));
            const auto* rewarded = static_cast<const RewardedAd*>(showing_.get());
            const std::string earned =
                !rewarded->reward_label.empty()
                    ? rewarded->reward_label
                    : format::plain(static_cast<int64_t>(settings.reward.amount)) + " " +
                          settings.reward.type;
            t->text = engine_.service<Wording>()(
                left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned: " + earned);
        }
        // Goes before closable is set, so a close_showing() called from the reward callback does
        // nothing and s stays valid.
        if (shown + 1e-9 >= close_after) earn();
    }
    // Passed once per show. As X is tested in the else branch, it works from the next frame on,
    // not in the one that brings up the button.
    if (shown + 1e-9 >= close_after && !s.closable) {
        s.closable = true;
        if (SceneObject* b = s.close_button.get()) b->set_active(true);
    } else if (s.closable && engine_.input().key_down(Key::X)) {
        // The X key does what the X button does, once that is up.
        close();
        return;
    }
    if (engine_.headless() && shown + 1e-9 >= closes_by_itself) close();
}

void AdNetwork::earn() {
    Showing& s = *show_state_;
    if (s.earned) return;
    s.earned = true;  // once per show, whatever happens to the advert afterwards
    if (s.on_earned) {
        const Reward r = settings.reward;
        auto fn = std::move(s.on_earned);
        run_guarded([&] { fn(r); });
    }
}

void AdNetwork::close_showing() {
    if (showing_ && show_state_ && show_state_->closable) close();
}

void AdNetwork::close() {
    if (!showing_) return;
    // Both are moved out first, so a closed handler sees no advert showing, and the local ad keeps
    // the object alive until its handler returns. Sound and time are also restored before the
    // handler runs.
    std::unique_ptr<Showing> s = std::move(show_state_);
    std::shared_ptr<FullScreenAd> ad = std::move(showing_);
    engine_.service<AudioMixer>().paused = s->audio_was_paused;
    engine_.hold_time(false);
    if (SceneObject* o = s->overlay.get()) o->destroy();
    if (!ad->destroyed()) {
        run_guarded([&] { ad->events.full_screen_content_closed.raise(); });
    }
}

// ---- the handles ----

void initialize(Engine& engine, std::function<void(const InitializationStatus*)> done) {
    engine.service<AdNetwork>().initialize(std::move(done));
}

FullScreenAd::FullScreenAd(AdNetwork& n, AdFormat f, std::string unit)
    : network_(&n), format_(f), unit_(std::move(unit)) {}

void FullScreenAd::destroy() {
    destroyed_ = true;
    events.clear();
}

std::string FullScreenAd::response_info() const {
    return "Adapter: HouseAdapter, Response id: " + response_id_ +
           ", Format: " + std::string(format_name(format_)) + ", Unit: " + unit_;
}

void FullScreenAd::show_with(std::function<void(Reward)> on_earned) {
    if (destroyed_ || shown_) {
        // Asking twice is the caller's mistake; say so the way the network says everything.
        auto self = shared_from_this();
        const AdError e{destroyed_ ? ErrorKind::Destroyed : ErrorKind::AlreadyUsed,
                        destroyed_ ? "The advert was destroyed." : "The advert was already shown."};
        network_->after(0, [self, e] {
            if (!self->destroyed()) self->events.full_screen_content_failed.raise(e);
        });
        return;
    }
    // Set at the request and not taken back, so an advert that fails to open is used up and a new
    // one must be loaded.
    shown_ = true;
    network_->show(shared_from_this(), std::move(on_earned));
}

template <typename T, typename Done>
void load_full_screen(Engine& engine, std::string unit, AdFormat format, Done done) {
    AdNetwork& network = engine.service<AdNetwork>();
    auto ad = std::make_shared<T>(network, std::move(unit));
    network.request(format, [ad, done = std::move(done), &network](const AdError* error) {
        if (!done) return;
        if (error) {
            done(nullptr, error);
            return;
        }
        // Taken only on a fill, so failed requests use up no id and no poster turn.
        ad->filled(network.next_response_id(), network.next_poster());
        done(ad, nullptr);
    });
}

void InterstitialAd::load(Engine& engine, std::string unit_id, const AdRequest&,
                          LoadCallback done) {
    load_full_screen<InterstitialAd>(engine, std::move(unit_id), AdFormat::Interstitial,
                                     std::move(done));
}

void RewardedAd::load(Engine& engine, std::string unit_id, const AdRequest&, LoadCallback done) {
    load_full_screen<RewardedAd>(engine, std::move(unit_id), AdFormat::Rewarded, std::move(done));
}

void AppOpenAd::load(Engine& engine, std::string unit_id, ScreenOrientation, const AdRequest&,
                     LoadCallback done) {
    load_full_screen<AppOpenAd>(engine, std::move(unit_id), AdFormat::AppOpen, std::move(done));
}

// ---- banners ----

BannerView::BannerView(AdNetwork& n, std::string unit, AdSize size, AdPosition position)
    : network_(&n), unit_(std::move(unit)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::create(Engine& engine, std::string unit_id, AdSize size,
                                               AdPosition position) {
    AdNetwork& network = engine.service<AdNetwork>();
    auto b = std::make_shared<BannerView>(network, std::move(unit_id), size, position);
    network.adopt_banner(b);
    return b;
}

void BannerView::load_ad(const AdRequest&) {
    if (destroyed_) return;
    // Weak, so a load in flight does not keep alive a banner that has been dropped meanwhile.
    std::weak_ptr<BannerView> weak = weak_from_this();
    AdNetwork* network = network_;
    network_->request(AdFormat::Banner, [weak, network](const AdError* error) {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        if (error) {
            self->load_failed.raise(*error);
            return;
        }
        self->loaded_ = true;
        self->poster_ = network->next_poster();
        self->refresh_drawing();
        self->loaded_event.raise();
        // Asked after loaded_event, whose handler may hide or destroy the banner. A load that
        // completes while hidden brings no impression and no payment here.
        if (self->drawn()) {
            self->impression_recorded.raise();
            self->paid.raise(network->next_value());
        }
    });
}

void BannerView::show() {
    hidden_ = false;
    refresh_drawing();
}

void BannerView::hide() {
    hidden_ = true;
    refresh_drawing();
}

void BannerView::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (SceneObject* o = drawing_.get()) o->destroy();
    drawing_.reset();
    loaded_event.clear();
    load_failed.clear();
    paid.clear();
    impression_recorded.clear();
    clicked.clear();
    network_->forget_banner(this);  // may drop the last hold on this banner: nothing after it
}

Rect BannerView::canvas_rect() const {
    const float scale = network_->settings.dp_to_canvas;
    const float w = static_cast<float>(size_.width_dp) * scale;
    const float h = static_cast<float>(size_.height_dp) * scale;
    constexpr float kW = 1920, kH = 1080;
    // Centred unless a case below moves it; y grows upwards, so Top is the large y. A 320x50
    // banner at scale 2 is 640x100, and Top puts it at x 640, y 980.
    float x = (kW - w) * 0.5f, y = (kH - h) * 0.5f;
    switch (position_) {
        case AdPosition::Top:
            y = kH - h;
            break;
        case AdPosition::Bottom:
            y = 0;
            break;
        case AdPosition::TopLeft:
            x = 0;
            y = kH - h;
            break;
        case AdPosition::TopRight:
            x = kW - w;
            y = kH - h;
            break;
        case AdPosition::BottomLeft:
            x = 0;
            y = 0;
            break;
        case AdPosition::BottomRight:
            x = kW - w;
            y = 0;
            break;
        case AdPosition::Center:
            break;
    }
    return {x, y, w, h};
}

Vec2 BannerView::canvas_anchor() const {
    // Must agree with the switch in canvas_rect(): a new position needs a case in both, or the
    // banner drifts on other canvas shapes.
    switch (position_) {
        case AdPosition::Top:
            return {0.5f, 1};
        case AdPosition::Bottom:
            return {0.5f, 0};
        case AdPosition::TopLeft:
            return {0, 1};
        case AdPosition::TopRight:
            return {1, 1};
        case AdPosition::BottomLeft:
            return {0, 0};
        case AdPosition::BottomRight:
            return {1, 0};
        case AdPosition::Center:
            break;
    }
    return {0.5f, 0.5f};
}

Rect BannerView::canvas_rect(Vec2 canvas_size) const {
    Rect r = canvas_rect();
    const Vec2 a = canvas_anchor();
    // The size stays; the anchor's share of the extra canvas is added. On 2400x1080 a 640-wide
    // TopRight banner moves from x 1280 to 1760, so its right edge is at 2400.
    r.x += a.x * (canvas_size.x - 1920);
    r.y += a.y * (canvas_size.y - 1080);
    return r;
}

}  // namespace pitlane::ad_network
