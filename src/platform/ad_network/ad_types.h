// The advertising network's vocabulary: requests, sizes and positions, errors, paid values,
// rewards, adapter states, and the events an advert raises. Nothing here knows how adverts are
// served; ad_network.h is the service behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pitlane::ad_network {

// What goes with a load: keywords for targeting (interstitial and rewarded carry one).
struct AdRequest {
    std::vector<std::string> keywords;
};

// A banner's size in density-independent points, as the phone formats name them.
struct AdSize {
    int width_dp = 320;
    int height_dp = 50;
    static constexpr AdSize banner() { return {320, 50}; }
    static constexpr AdSize medium_rectangle() { return {300, 250}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The app-open format is loaded for the orientation it will be shown in.
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
std::string_view format_name(AdFormat f);

// Why a load or a show failed. The codes follow the phone networks' numbering.
enum class ErrorKind {
    NetworkError = 2,  // the request did not get through
    NoFill = 3,        // nothing to show for this request
    NotAvailable = 0,  // advertising is switched off (--ads off)
    FailedToOpen = 4,  // a loaded advert could not be shown
    AlreadyUsed = 5,   // a full-screen advert is shown once
    Destroyed = 6,     // shown after it was destroyed
};

struct AdError {
    ErrorKind kind = ErrorKind::NoFill;
    std::string message;
    // "Code: 3, Message: No fill." : one line for the log.
    std::string text() const;
};

// What an impression earned: micros of `currency_code`.
struct AdValue {
    int64_t value = 0;
    std::string currency_code = "USD";
};

// What a rewarded advert grants: its type text and amount.
struct Reward {
    std::string type;
    double amount = 0;
};

enum class AdapterState { NotReady, Ready };
std::string_view adapter_state_name(AdapterState s);  // "NotReady", "Ready"

struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
    int latency_ms = 0;
};
// Adapter name to its state, as initialisation reports it.
using InitializationStatus = std::map<std::string, AdapterStatus>;

// An advert's event: any number of handlers, called in the order they subscribed, always on the
// game's main thread from the frame loop.
template <typename... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;
    void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
    void raise(Args... args) const {
        const auto copy = handlers_;  // a handler may subscribe or reload
        for (const auto& h : copy) h(args...);
    }
    void clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }

  private:
    std::vector<Handler> handlers_;
};

// The events of a full-screen advert (interstitial, rewarded, app-open).
struct FullScreenEvents {
    AdEvent<AdValue> paid;
    AdEvent<> impression_recorded;
    AdEvent<> clicked;
    AdEvent<> full_screen_content_opened;
    AdEvent<> full_screen_content_closed;
    AdEvent<AdError> full_screen_content_failed;
    void clear();
};

}  // namespace pitlane::ad_network
