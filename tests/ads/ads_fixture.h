// An engine with the local advertising network set up for a test: its settings given before
// the first advert, frames stepped by the second, and the process-wide ad manager state
// forgotten so that each case is a fresh start.
#pragma once

#include <memory>
#include <string>

#include "ads/admanager.h"
#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"

namespace pitlane::testing {

// A network that fills every request after a fixed half second and never fails.
inline ad_network::AdNetworkSettings reliable_network() {
    ad_network::AdNetworkSettings s;
    s.fill = 1;
    s.latency_min_s = s.latency_max_s = 0.5f;
    s.network_error = 0;
    s.open_failure = 0;
    return s;
}

struct AdsFixture {
    explicit AdsFixture(ad_network::AdNetworkSettings settings = reliable_network()) {
        ads::Admanager::reset_for_tests();
        engine.set_asset(ad_network::AdNetworkSettings::kAsset,
                         std::make_shared<ad_network::AdNetworkSettings>(settings));
    }
    ~AdsFixture() { ads::Admanager::reset_for_tests(); }
    ad_network::AdNetwork& network() { return engine.service<ad_network::AdNetwork>(); }
    void run_seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }
    int count(const char* line) const { return Log::get().count(line); }

    pitlane::ScopedLogCapture log_capture_;  // outlives the engine, whose teardown may log
    Engine engine;
};

}  // namespace pitlane::testing
