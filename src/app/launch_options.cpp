#include "app/launch_options.h"

#include "app/autopilot.h"

namespace pitlane::app {

void apply_launch_options(Engine& engine, const LaunchOptions& launch) {
    if (launch.autopilot_skill) engine.service<AutopilotService>().skill = *launch.autopilot_skill;
}

}  // namespace pitlane::app
