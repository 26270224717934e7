// What a run of the game is launched with, beyond the scenes themselves: the command line fills
// it, and the benchmarks and tests fill it by hand.
#pragma once

#include <optional>

namespace pitlane {
class Engine;
}

namespace pitlane::app {

struct LaunchOptions {
    // --autopilot: the computer drives the player's car in every race at this times the
    // computer cars' pace.
    std::optional<float> autopilot_skill;
    // --time-of-day: where a map's day-night clock starts (0 midnight, 0.5 noon).
    std::optional<float> time_of_day;
    // --consent-region: inside the EEA the privacy form asks until it is answered.
    bool consent_eea = false;
};

// Makes every service of the game, in the order written there (the order their frame hooks
// run in), then puts the options into `engine`. Call once, after the scenes are registered and
// the data assets set (the advertising network reads its settings when it is made), before the
// first scene loads.
void apply_launch_options(Engine& engine, const LaunchOptions& launch);

// The services alone, in their written order; apply_launch_options starts with it.
void start_services(Engine& engine, const LaunchOptions& launch);

}  // namespace pitlane::app
