// pitlane bench career: the twelve race levels in turn, headless, as a player who wins each one
// and spends the prizes in the garage before the next: the dearest car the money buys, then that
// car's upgrades, cheapest first, with whatever money does not put off the next car. The
// purchases go through the garage scene's own buttons, so its prices and saved keys are the
// ones a player meets. Each level is raced by the autopilot at skill 1.0 (and, on the first
// levels, at a lower skill on a copy of the save, which shows a weaker driver's place). Prints
// one line per level and fails when a level at 1.0 is not won or a weaker driver comes last.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/commands.h"
#include "app/launch_options.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/race_tracks.h"
#include "scenes/scenes.h"
#include "state/saved_keys.h"
#include "tools/career_run.h"

namespace pitlane::app {

namespace {

using namespace career;

RaceOutcome skill_race(Engine& engine, int level, float skill) {
    engine.service<AutopilotService>().skill = skill;
    return race(engine, level, 1000u + static_cast<unsigned>(level));
}

std::string pace_text(const scenes::TrackDef& def) {
    std::string t = std::to_string(static_cast<int>(def.pace_kmh + 0.5f)) + " km/h (";
    for (size_t k = 0; k < def.rivals.size(); ++k) {
        const scenes::RivalDef& r = def.rivals[k];
        if (k) t += ", ";
        t += scenes::car_catalogue()[static_cast<size_t>(r.car)].display_name + " " +
             std::to_string(static_cast<int>(r.pace_kmh + 0.5f));
    }
    return t + ")";
}

int bench_career(const std::vector<std::string>& args) {
    float low_skill = 0.8f;
    int low_levels = 5;  // the first levels also raced at `low_skill`
    int levels = static_cast<int>(scenes::race_tracks().size());
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const auto v = format::parse_int(args[i + 1]);
        if (args[i] == "--levels" && v && *v >= 1 && *v <= levels) {
            levels = static_cast<int>(*v);
        } else if (args[i] == "--low-levels" && v && *v >= 0) {
            low_levels = static_cast<int>(*v);
        } else {
            std::fprintf(stderr, "pitlane bench career [--levels N] [--low-levels N]\n");
            return 2;
        }
    }
    if (args.size() % 2) {
        std::fprintf(stderr, "pitlane bench career [--levels N] [--low-levels N]\n");
        return 2;
    }
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    apply_launch_options(engine, {.autopilot_skill = 1.0f});
    engine.prefs().set_string(keys::kPlayerNickname, "Career");  // no first-start panel
    first_start(engine);  // the garage grants the first-run money
    int lost = 0;         // levels not won at skill 1.0
    int low_last = 0;     // early levels the weaker driver finished last in
    for (int level = 0; level < levels; ++level) {
        const Shopping s = plan_shopping(engine.prefs(), level);
        if (!shop_in_garage(engine, s)) return 1;
        const scenes::TrackDef& def = scenes::race_tracks()[static_cast<size_t>(level)];
        std::string low;
        if (level < low_levels) {
            const RaceOutcome r =
                on_a_copy(engine.prefs(), [&] { return skill_race(engine, level, low_skill); });
            char buf[64];
            std::snprintf(buf, sizeof buf, "; at %.1f: %s in %.1f s", low_skill,
                          place_word(r.place), r.seconds);
            low = buf;
            // A weaker driver should still win a prize there.
            if (r.place == 3) ++low_last;
        }
        const RaceOutcome r = skill_race(engine, level, 1.0f);
        if (r.place != 1) ++lost;
        std::printf("career: level %d %s, pace %s, %s, money %d: %s in %.1f s%s\n", level + 1,
                    def.name.c_str(), pace_text(def).c_str(),
                    car_text(engine.prefs(), s.car).c_str(), s.money_before, place_word(r.place),
                    r.seconds, low.c_str());
        std::fflush(stdout);
    }
    std::printf("career: %d of %d levels won at skill 1.0; last at %.1f in %d of levels 1 to %d\n",
                levels - lost, levels, low_skill, low_last, std::min(low_levels, levels));
    return lost == 0 && low_last == 0 ? 0 : 1;
}

}  // namespace

PITLANE_COMMAND("bench career",
                "the race levels in turn, buying the best car and upgrades the prizes allow "
                "([--levels N] [--low-levels N]); fails when a level is not won",
                bench_career);

}  // namespace pitlane::app
