// pitlane bench race: one whole race level headless, as fast as it goes. Prints the cost of a
// frame, the cost of the same physics alone, and the heap allocations of a racing frame.
#include <chrono>
#include <cstdio>
#include <string_view>
#include <type_traits>
#include <variant>

#include "app/alloc_counter.h"
#include "app/commands.h"
#include "app/launch_options.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "race/checkpoint_finish.h"
#include "race/level_manager.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "state/saved_keys.h"

namespace pitlane::app {

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

int bench_race(const std::vector<std::string>& args) {
    int level = 0;
    if (!args.empty()) {
        auto v = format::parse_int(args[0]);
        if (!v || *v < 0) {
            std::fprintf(stderr, "pitlane bench race [LEVEL]: LEVEL is a level index\n");
            return 2;
        }
        level = static_cast<int>(*v);
    }
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int(keys::kLevelId, level);
    apply_launch_options(engine, {.autopilot_skill = 1.3f});
    engine.load_scene_now(engine.build_index(names::kRaceScene));

    // Countdown first (not measured), then the race until a result shows.
    const double dt = 1.0 / 60.0;
    LevelManager* lm = nullptr;
    for (int i = 0; i < 60 * 15 && !(lm && lm->startcount); ++i) {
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
        engine.frame(dt);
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
    char per_frame[32] = "0";
    if (allocs > 0) {
        std::snprintf(per_frame, sizeof per_frame, "%.3f (%llu in all)",
                      static_cast<double>(allocs) / frames,
                      static_cast<unsigned long long>(allocs));
    }
    std::printf(
        "race: %.1f us/frame, physics-only: %.1f us/frame, ratio: %.2f, allocations/frame: %s\n",
        frame_us, physics_us, physics_us > 0 ? frame_us / physics_us : 0.0, per_frame);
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

PITLANE_COMMAND("bench race", "one race level headless: frame cost against physics alone",
                bench_race);

}  // namespace pitlane::app
