#include "app/launch_options.h"

#include <memory>

#include "app/autopilot.h"
#include "platform/consent/consent.h"
#include "platform/engine/core/engine.h"

namespace pitlane::app {

void apply_launch_options(Engine& engine, const LaunchOptions& launch) {
    if (launch.autopilot_skill) {
        engine.service<AutopilotService>().skill = *launch.autopilot_skill;
        // The mini-game has its own player, placed by its scene when this asset is there.
        engine.set_asset("Autopilot", std::make_shared<float>(*launch.autopilot_skill));
    }
    engine.service<consent::ConsentService>().region =
        launch.consent_eea ? consent::Region::EEA : consent::Region::Other;
    if (launch.time_of_day) {
        engine.set_asset("TimeOfDay", std::make_shared<float>(*launch.time_of_day));
    }
}

}  // namespace pitlane::app
