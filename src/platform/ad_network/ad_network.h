// The advertising network the game calls, and the local service we ship behind it: house
// adverts (posters of the game's own cars, levels and mini-game, drawn by the renderer, never
// downloaded). Loads complete after a latency and fill with a probability; initialisation,
// loads and shows fail now and then as a real network does. Everything is decided by the
// network's own generator, seeded from the run's seed, so a run repeats exactly.
//
// Every completion, event and reward reaches the game on the main thread in the frame loop:
// due work runs at the start of a frame (the network is an engine service), and the close
// button is an ordinary UI button. A full-screen advert pauses the game's audio while it shows
// and never stops the frame loop or touches the time scale. Headless, a shown advert closes by
// itself after its shown time, so an unattended run goes on.
//
//   initialize(engine, [](const InitializationStatus* status) { ... });
//   InterstitialAd::load(engine, unit, request, [](std::shared_ptr<InterstitialAd> ad,
//                                                  const AdError* error) { ... });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ad_network/ad_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/rect.h"
#include "platform/engine/core/ref.h"

namespace pitlane {
class Text;
}

namespace pitlane::ad_network {

class AdNetwork;

// One house advert: a headline over a line of text on a coloured poster.
struct HousePoster {
    std::string headline;
    std::string line;
    Color color{0.15f, 0.3f, 0.6f, 1};
};

// How the local network behaves. Defaults are those of a decent mobile connection.
struct AdNetworkSettings {
    bool enabled = true;                   // false (--ads off): no network at all
    float fill = 0.9f;                     // chance that a request that got through is filled
    float latency_min_s = 0.5f;            // a load completes this long after it was asked for...
    float latency_max_s = 2.0f;            // ...at most this long
    float network_error = 0.03f;           // chance that a request does not get through at all
    float open_failure = 0.02f;            // chance that a loaded full-screen advert fails to open
    float init_latency_s = 0.3f;           // initialisation reports back after this long
    float interstitial_close_after_s = 3;  // the close button appears after this long
    float interstitial_shown_s = 5;        // headless: closes by itself after this long
    float rewarded_countdown_s = 8;        // watched this long, the reward is earned
    float rewarded_shown_after_reward_s = 1;  // headless: closes this long after the reward
    float app_open_close_after_s = 2;
    float app_open_shown_s = 4;
    Reward reward{"coins", 10};        // what a rewarded advert grants
    int64_t value_micros_min = 1000;   // an impression earns between these...
    int64_t value_micros_max = 20000;  // ...micros of `currency`
    std::string currency = "USD";
    float dp_to_canvas = 2.0f;         // banner points to canvas units (1080 units ~ 540 points)
    std::vector<HousePoster> posters;  // empty: one plain poster

    // The engine asset a run's settings are given under (set before the first advert).
    static constexpr AssetKey<AdNetworkSettings> kAsset{"AdNetworkSettings"};
};

// "--ads fill=F,latency=S,errors=E" (any of them, any order; errors is the chance of a network
// error and of a failure to open) or "--ads off". On a malformed value, nullopt and `error`
// says why in one line.
std::optional<AdNetworkSettings> parse_ads_option(std::string_view text, std::string& error,
                                                  AdNetworkSettings base = {});

// Starts the network once; `done` gets the adapters' states, or null when the network is not
// there at all. A second call reports again without starting anything.
void initialize(Engine& engine, std::function<void(const InitializationStatus*)> done);

// What a full-screen advert shares: whether it can be shown, its events, its destruction.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    virtual ~FullScreenAd() = default;
    AdFormat format() const { return format_; }
    const std::string& unit_id() const { return unit_; }
    // Loaded, not yet shown, not destroyed.
    bool can_show_ad() const { return !destroyed_ && !shown_; }
    // Its events stop at once; one that is on the screen stays there until it is closed, as on
    // a phone, but its close reaches nobody.
    void destroy();
    bool destroyed() const { return destroyed_; }
    // "Adapter: House, Response id: ..., Format: Interstitial" : for the log.
    std::string response_info() const;
    FullScreenEvents events;

  protected:
    FullScreenAd(AdNetwork& n, AdFormat f, std::string unit);
    void show_with(std::function<void(Reward)> on_earned);

  private:
    friend class AdNetwork;
    void filled(std::string response_id, int poster) {
        response_id_ = std::move(response_id);
        poster_ = poster;
    }
    template <typename T, typename Done>
    friend void load_full_screen(Engine&, std::string, AdFormat, Done);
    AdNetwork* network_;
    AdFormat format_;
    std::string unit_;
    std::string response_id_;
    int poster_ = 0;
    bool destroyed_ = false;
    bool shown_ = false;
};

class InterstitialAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, const AdError*)>;
    static void load(Engine& engine, std::string unit_id, const AdRequest& request,
                     LoadCallback done);
    void show() { show_with({}); }
    explicit InterstitialAd(AdNetwork& n, std::string unit)
        : FullScreenAd(n, AdFormat::Interstitial, std::move(unit)) {}
};

class RewardedAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, const AdError*)>;
    static void load(Engine& engine, std::string unit_id, const AdRequest& request,
                     LoadCallback done);
    // `on_earned` runs once, when the countdown is over, with the reward's type and amount.
    void show(std::function<void(Reward)> on_earned) { show_with(std::move(on_earned)); }
    // What the game pays for watching ("+5,000 $"), shown on the card once it is earned; empty:
    // the network's own reward type and amount.
    std::string reward_label;
    explicit RewardedAd(AdNetwork& n, std::string unit)
        : FullScreenAd(n, AdFormat::Rewarded, std::move(unit)) {}
};

class AppOpenAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, const AdError*)>;
    static void load(Engine& engine, std::string unit_id, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback done);
    void show() { show_with({}); }
    explicit AppOpenAd(AdNetwork& n, std::string unit)
        : FullScreenAd(n, AdFormat::AppOpen, std::move(unit)) {}
};

// A banner in its position and size; drawn once loaded, until hidden or destroyed. The network
// keeps it on the screen until it is destroyed, whoever still holds it.
class BannerView : public std::enable_shared_from_this<BannerView> {
  public:
    static std::shared_ptr<BannerView> create(Engine& engine, std::string unit_id, AdSize size,
                                              AdPosition position);
    void load_ad(const AdRequest& request);
    void show();
    void hide();
    void destroy();
    bool loaded() const { return loaded_; }
    bool hidden() const { return hidden_; }
    bool destroyed() const { return destroyed_; }
    bool drawn() const { return loaded_ && !hidden_ && !destroyed_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    const std::string& unit_id() const { return unit_; }
    // Where it sits on the 1920x1080 reference canvas (bottom-left origin).
    Rect canvas_rect() const;
    // Where it sits on a canvas of another shape: it keeps to its corner or edge.
    Rect canvas_rect(Vec2 canvas_size) const;
    // That corner or edge's middle, as fractions of the canvas from the bottom left.
    Vec2 canvas_anchor() const;

    AdEvent<> loaded_event;
    AdEvent<AdError> load_failed;
    AdEvent<AdValue> paid;
    AdEvent<> impression_recorded;
    AdEvent<> clicked;

    BannerView(AdNetwork& n, std::string unit, AdSize size, AdPosition position);

  private:
    friend class AdNetwork;
    void refresh_drawing();
    AdNetwork* network_;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false, hidden_ = false, destroyed_ = false;
    int poster_ = 0;
    Ref<SceneObject> drawing_;
};

// The local network: one per engine, made on first use.
class AdNetwork : public EngineService {
  public:
    explicit AdNetwork(Engine& engine);
    ~AdNetwork() override;

    AdNetworkSettings settings;

    // ---- what the game sees (tests read it too) ----
    bool initialization_started() const { return init_started_; }
    int initialization_count() const { return init_count_; }
    int loads_started() const { return loads_started_; }
    // The full-screen advert on the screen, or null.
    FullScreenAd* showing() const { return showing_.get(); }
    const std::vector<std::shared_ptr<BannerView>>& banners() const { return banners_; }
    // Closes the advert on the screen as its close button does (no-op when none or not yet
    // closable). The script's `press AdClose` goes through the button.
    void close_showing();

    // ---- for the handles ----
    Engine& engine() { return engine_; }
    void initialize(std::function<void(const InitializationStatus*)> done);
    void request(AdFormat format, std::function<void(const AdError*)> done);
    void show(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> on_earned);
    void adopt_banner(std::shared_ptr<BannerView> b) { banners_.push_back(std::move(b)); }
    void forget_banner(const BannerView* b);
    SceneObject* banner_layer();
    int next_poster();
    std::string next_response_id();
    AdValue next_value();
    // Runs `fn` at the start of the first frame `after_s` real seconds from now; a throw from it
    // becomes one error line.
    void after(double after_s, std::function<void()> fn);
    double now() const;

    void frame_begin(Engine&) override;

  private:
    struct Task {
        double due;
        uint64_t order;
        std::function<void()> fn;
    };
    // The full-screen advert on the screen: its clock, its reward, its drawing.
    struct Showing {
        double opened_at = 0;
        std::function<void(Reward)> on_earned;
        bool earned = false;    // the reward was granted (once per show)
        bool closable = false;  // the close button is up
        bool audio_was_paused = false;
        Ref<SceneObject> overlay;
        Ref<SceneObject> close_button;
        Ref<Text> countdown;
    };
    float roll();
    double latency();
    void open(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> on_earned);
    void build_overlay();
    void tick_showing();
    void earn();
    void close();
    void run_guarded(const std::function<void()>& fn);

    Engine& engine_;
    std::mt19937_64 rng_;
    std::vector<Task> tasks_;
    uint64_t task_order_ = 0;
    bool init_started_ = false;
    int init_count_ = 0;
    int loads_started_ = 0;
    uint64_t responses_ = 0;
    int poster_turn_ = 0;
    std::shared_ptr<FullScreenAd> showing_;
    std::unique_ptr<Showing> show_state_;
    std::vector<std::shared_ptr<BannerView>> banners_;
    Ref<SceneObject> banner_layer_;
};

}  // namespace pitlane::ad_network
