// pitlane bench race: one whole race level headless, as fast as it goes. Prints the cost of a
// frame, the cost of the same physics alone, and the heap allocations of a racing frame.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <type_traits>
#include <variant>

#include "app/commands.h"
#include "app/launch_options.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/waypoint_driver.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "race/checkpoint_finish.h"
#include "race/level_manager.h"
#include "race/level_save_system.h"
#include "race/track_path.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/race_tracks.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "state/saved_keys.h"
#include "tools/alloc_counter.h"

namespace pitlane::app {
using pitlane::race::build_track_path;
using pitlane::race::CheckpointFinish;
using pitlane::race::lane;
using pitlane::race::LevelManager;
using pitlane::race::LevelSaveSystem;
using pitlane::race::right_of;
using pitlane::race::TrackPath;

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The widest level (the first of the widest): the one with most room for a grid.
int widest_level() {
    const auto& tracks = scenes::race_tracks();
    int best = 0;
    for (size_t i = 1; i < tracks.size(); ++i) {
        if (tracks[i].road_width_m > tracks[static_cast<size_t>(best)].road_width_m) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

// `count` more computer cars on a grid behind the level's own three, three abreast in rows 9 m
// apart along the road, each driving its own lane as the level's computer cars do.
std::vector<VehicleController*> add_grid(Engine& engine, int level, int count) {
    std::vector<VehicleController*> out;
    auto* layouts = engine.find_object_of_type<LevelSaveSystem>();
    if (!layouts || count <= 0) return out;
    SceneObject* parent = layouts->_Levels[static_cast<size_t>(level)].get();
    const scenes::TrackDef& def = scenes::race_tracks()[static_cast<size_t>(level)];
    const TrackPath path = build_track_path(def.shape);
    const size_t n = path.points.size();
    const auto& cars = scenes::car_catalogue();
    constexpr float kLanes[3] = {-4.5f, 0.0f, 4.5f};
    constexpr float kRow_m = 9;
    const float spacing = path.length_m / static_cast<float>(n);
    for (int k = 0; k < count; ++k) {
        const int row = 1 + k / 3;
        const float lane_m = kLanes[k % 3];
        const size_t back = static_cast<size_t>(std::lround(row * kRow_m / spacing));
        const size_t at = def.shape.closed ? (path.start_index + n - back % n) % n
                                           : path.start_index - std::min(back, path.start_index);
        const Vec3 pos = path.points[at] + right_of(path.tangents[at]) * lane_m + Vec3(0, 0.05f, 0);
        const scenes::CarRow& car_row = cars[static_cast<size_t>(k) % cars.size()];
        SceneObject* car = engine.instantiate(
            car_row.car.template_name, pos, look_rotation(path.tangents[at]), &parent->transform());
        car->set_name("GridCar" + std::to_string(k + 1));
        car->set_tag(std::string(names::kAiCarTag));
        car->add_configured<WaypointDriver>([&](WaypointDriver& d) {
            d.waypoints = lane(path, lane_m * 0.4f);
            d.closed_path = def.shape.closed;
            d.target_speed_kmh = def.pace_kmh;
        });
        if (auto* vc = car->get<VehicleController>()) out.push_back(vc);
    }
    return out;
}

// One measured frame, apart so that a profiler can be told to look at these alone
// (valgrind --tool=callgrind --toggle-collect='*racing_frame*').
[[gnu::noinline]] void racing_frame(Engine& engine, double dt) {
    engine.frame(dt);
}

int bench_race(const std::vector<std::string>& args) {
    int level = -1;
    int cars = 0;  // 0: the level as it is
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--cars" && i + 1 < args.size()) {
            auto v = format::parse_int(args[++i]);
            if (!v || *v < 3 || *v > 200) {
                std::fprintf(stderr, "pitlane bench race: --cars N takes 3 to 200 cars\n");
                return 2;
            }
            cars = static_cast<int>(*v);
            continue;
        }
        auto v = format::parse_int(args[i]);
        if (!v || *v < 0 || *v >= static_cast<int64_t>(scenes::race_tracks().size())) {
            std::fprintf(stderr, "pitlane bench race [LEVEL] [--cars N]: LEVEL is a level index\n");
            return 2;
        }
        level = static_cast<int>(*v);
    }
    // A field of N cars races on the widest level unless told otherwise.
    if (level < 0) level = cars > 0 ? widest_level() : 0;
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int(keys::kLevelId, level);
    apply_launch_options(engine, {.autopilot_skill = 1.3f});
    engine.load_scene_now(engine.build_index(names::kRaceScene));
    const std::vector<VehicleController*> grid = add_grid(engine, level, cars - 3);

    // Countdown first (not measured), then the race until a result shows.
    const double dt = 1.0 / 60.0;
    LevelManager* lm = nullptr;
    // The grid's extra cars wait for the start like the level's own.
    auto hold_grid = [&] {
        for (VehicleController* car : grid) car->can_control = lm && lm->startcount;
    };
    for (int i = 0; i < 60 * 15 && !(lm && lm->startcount); ++i) {
        hold_grid();
        engine.frame(dt);
        if (!lm) lm = engine.find_object_of_type<LevelManager>();
    }
    if (!lm || !lm->startcount) {
        std::fprintf(stderr, "race: the level did not start\n");
        return 1;
    }
    const int max_frames = 60 * 60 * 10;
    int frames = 0;
    const uint64_t allocs_before = allocation_count();
    engine.reset_stats();
    const auto t0 = Clock::now();
    // The frame the race ends in starts the result screens (their routines and texts): its
    // allocations are told apart from the racing frames'.
    uint64_t finish_allocs = 0;
    while (frames < max_frames && lm->startcount && !lm->isFinished && lm->enabled()) {
        const uint64_t before = allocation_count();
        hold_grid();
        racing_frame(engine, dt);
        ++frames;
        if (lm->isFinished) finish_allocs = allocation_count() - before;
    }
    const auto t1 = Clock::now();
    const uint64_t allocs = allocation_count() - allocs_before - finish_allocs;
    if (frames == 0) {
        std::fprintf(stderr, "race: nothing to measure\n");
        return 1;
    }
    const double frame_us = micros(t1 - t0) / frames;

    // The physics world's own steps inside those frames.
    const double physics_us = engine.stats().physics_world_seconds * 1e6 / frames;

    const double game_s = frames * dt;
    char per_frame[64] = "0";
    if (allocs > 0) {
        std::snprintf(per_frame, sizeof per_frame, "%.3f (%llu in all)",
                      static_cast<double>(allocs) / frames,
                      static_cast<unsigned long long>(allocs));
    }
    char field[48] = "";
    if (cars > 0) {
        std::snprintf(field, sizeof field, ", cars: %d (%.2f us/frame per car)", cars,
                      frame_us / cars);
    }
    std::printf(
        "race: %.1f us/frame, physics-only: %.1f us/frame, ratio: %.2f, allocations/frame: %s%s\n",
        frame_us, physics_us, physics_us > 0 ? frame_us / physics_us : 0.0, per_frame, field);
    std::printf(
        "race: %d frames (%.1f s of racing) in %.2f s: %.0f times real time; the finishing "
        "frame allocated %llu\n",
        frames, game_s, micros(t1 - t0) / 1e6, game_s / (micros(t1 - t0) / 1e6),
        static_cast<unsigned long long>(finish_allocs));
    // How the race came out (place and the frame it ended on) and what it saved, so that speed
    // work can show that a race at a given seed still ends the same way.
    const char* place = "none";
    if (const CheckpointFinish* finish = lm->Checkpointfinish.get()) {
        place = finish->firstWin   ? "first"
                : finish->twoWin   ? "second"
                : finish->losegame ? "lost"
                                   : "none";
    }
    for (int i = 0; i < 60 * 8; ++i) engine.frame(dt);
    uint64_t digest = 1469598103934665603ull;
    auto mix = [&digest](std::string_view text) {
        for (unsigned char ch : text) digest = (digest ^ ch) * 1099511628211ull;
    };
    for (const auto& [key, value] : engine.prefs().entries()) {
        mix(key);
        std::visit(
            [&](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                    mix(v);
                } else {
                    mix(std::to_string(v));
                }
            },
            value);
    }
    std::printf("race: result %s after %d frames; %zu saved keys, digest %016llx\n", place, frames,
                engine.prefs().entries().size(), static_cast<unsigned long long>(digest));
    return 0;
}

}  // namespace

PITLANE_COMMAND("bench race",
                "one race level headless: frame cost against physics alone ([LEVEL], "
                "[--cars N]: a field of N cars on the widest level)",
                bench_race);

}  // namespace pitlane::app
