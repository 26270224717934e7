/*
 * Turns the advert enums and errors into text for messages, and empties a full-screen advert's
 * events in one call.
 */
#include "platform/ad_network/ad_types.h"

namespace pitlane::ad_network {

std::string_view format_name(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::AppOpen:
            return "AppOpen";
    }
    // Reached by a value with no case above, such as one cast from an integer.
    return "Unknown";
}

std::string_view adapter_state_name(AdapterState s) {
    return s == AdapterState::Ready ? "Ready" : "NotReady";
}

std::string AdError::text() const {
    return "Code: " + std::to_string(static_cast<int>(kind)) + ", Message: " + message;
}

void FullScreenEvents::clear() {
    // An event added to FullScreenEvents needs its line here, or its handlers outlive destroy().
    paid.clear();
    impression_recorded.clear();
    clicked.clear();
    full_screen_content_opened.clear();
    full_screen_content_closed.clear();
    full_screen_content_failed.clear();
}

}  // namespace pitlane::ad_network
