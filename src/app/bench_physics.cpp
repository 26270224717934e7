// "pitlane bench physics": the cost of one physics step through our layer against a bare
// Bullet world holding the same bodies, measured in the same run. By default the three cars of
// race level 0 driving its closed track; "circle" measures the physics layer's own test rig.
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/launch_options.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "rig/physics_bench_rig.h"
#include "scenes/scenes.h"
#include "state/saved_keys.h"
#include "state/names.h"

namespace {

// Race level 0 with the autopilot in the player's car, run past the countdown so that all
// three cars are driving when the measuring starts.
void race_track_scene(pitlane::Engine& engine) {
    pitlane::Log::get().set_console(false);
    pitlane::scenes::register_all(engine);
    engine.prefs().set_int(pitlane::keys::kLevelId, 0);
    pitlane::app::apply_launch_options(engine, {.autopilot_skill = 1.0f});
    engine.load_scene_now(engine.build_index(pitlane::names::kRaceScene));
    engine.run_frames(60 * 9);
}

int bench_physics(const std::vector<std::string>& args) {
    int steps = 3000;
    bool circle = false;
    for (const std::string& a : args) {
        if (a == "circle") {
            circle = true;
        } else if (auto n = pitlane::format::parse_int(a); n && *n >= 100) {
            steps = static_cast<int>(*n);
        } else {
            std::fprintf(stderr, "pitlane bench physics [circle] [STEPS]: STEPS is 100 or more\n");
            return 2;
        }
    }
    const pitlane::PhysicsBenchResult r = pitlane::measure_physics(
        circle ? pitlane::PhysicsBenchScene(pitlane::build_circle_test_scene)
               : pitlane::PhysicsBenchScene(race_track_scene),
        steps);
    std::printf("%s\n", pitlane::physics_bench_line(r).c_str());
    return 0;
}

}  // namespace

PITLANE_COMMAND("bench physics",
                "us per physics step, ours against bare Bullet: three cars on race level 0 "
                "([circle] for the test rig; [steps])",
                bench_physics);
