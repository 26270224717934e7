// "pitlane bench physics": the cost of one physics step through our layer against a bare
// Bullet world holding the same bodies, measured in the same run. By default the three cars of
// race level 0 driving its closed track (the bare cars follow the same lanes with a pure-pursuit
// driver planned like ours); "circle" measures the physics layer's own test rig. Both sides must
// really drive: what each car did is printed, and no ratio is given when a car of either side
// left the road, stopped, or covered under half the other side's distance.
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/launch_options.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/waypoint_driver.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "race/race_line.h"
#include "rig/physics_bench_rig.h"
#include "scenes/content/race_tracks.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "state/saved_keys.h"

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
    using namespace pitlane;
    using pitlane::race::RaceLine;
    // The bare cars drive the lanes our drivers drive, with their speeds and planning.
    const BarePlanOf plan_of = [](Rigidbody& rb) -> std::optional<BareDriverPlan> {
        const auto* d = rb.object().get<WaypointDriver>();
        if (!d) return std::nullopt;
        BareDriverPlan p;
        p.waypoints = d->waypoints;
        p.closed = d->closed_path;
        p.target_speed_ms = d->target_speed_kmh / 3.6f * d->skill;
        p.look_ahead_time_s = d->look_ahead_time_s;
        p.min_look_ahead_m = d->min_look_ahead_m;
        p.corner_accel = d->corner_accel;
        p.braking_decel = d->braking_decel;
        if (const auto* car = rb.object().get<VehicleController>()) {
            p.max_steer_deg = car->max_steer_angle_deg;
        }
        return p;
    };
    BenchCourse course;
    const PhysicsBenchScene scene = [&](Engine& e) {
        if (circle) {
            build_circle_test_scene(e);
            return;
        }
        race_track_scene(e);
        if (const auto* line = e.find_object_of_type<RaceLine>()) {
            course.centre = line->centre;
            course.closed = line->closed;
            course.half_width_m = scenes::race_tracks()[0].road_width_m * 0.5f;
        }
    };
    const PhysicsBenchResult r = measure_physics(scene, steps, 300, plan_of, course);
    std::printf("%s", physics_cars_lines(r).c_str());
    if (const std::string why = r.refusal(); !why.empty()) {
        std::printf("physics: no ratio: %s\n", why.c_str());
        return 1;
    }
    std::printf("%s\n", physics_bench_line(r).c_str());
    return 0;
}

}  // namespace

PITLANE_COMMAND("bench physics",
                "us per physics step, ours against bare Bullet: three cars on race level 0 "
                "([circle] for the test rig; [steps])",
                bench_physics);
