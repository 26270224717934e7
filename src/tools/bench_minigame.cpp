// pitlane bench minigame: one long run of the side-switch mini-game headless, played by its
// dodging autopilot. Prints the cost of a frame, the heap allocations of a frame once the pools
// are filled, and the score the run reached.
#include <chrono>
#include <cstdio>

#include "app/commands.h"
#include "minigame/mini_game_autopilot.h"
#include "minigame/vx_game_manager.h"
#include "minigame/vx_obstacles_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/prefs_store.h"
#include "scenes/scenes.h"
#include "state/key_masters.h"
#include "tools/alloc_counter.h"

namespace pitlane::app {
using pitlane::minigame::kAutopilotAsset;
using pitlane::minigame::MiniGameAutopilot;
using pitlane::minigame::vx_GameManager;
using pitlane::minigame::vx_ObstaclesManager;

namespace {

using Clock = std::chrono::steady_clock;

int bench_minigame(const std::vector<std::string>& args) {
    int max_seconds = 300;
    if (!args.empty()) {
        auto v = format::parse_int(args[0]);
        if (!v || *v <= 0) {
            std::fprintf(stderr,
                         "pitlane bench minigame [SECONDS]: SECONDS of game time at most\n");
            return 2;
        }
        max_seconds = static_cast<int>(*v);
    }
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int(KeyMasters::GameMode, 1);
    engine.set_asset(kAutopilotAsset, std::make_shared<float>(1.0f));
    engine.load_scene_now(engine.build_index("Game"));
    auto* pilot = engine.find_object_of_type<MiniGameAutopilot>();
    if (pilot) pilot->restart_after = 0;  // one run

    // Until the run is under way and the first groups came from the pools (not measured).
    const double dt = 1.0 / 60.0;
    vx_GameManager* gm = nullptr;
    for (int i = 0; i < 60 * 10 && !(gm && !gm->isGameOver); ++i) {
        engine.frame(dt);
        if (!gm) gm = engine.find_object_of_type<vx_GameManager>();
    }
    if (!gm || gm->isGameOver) {
        std::fprintf(stderr, "minigame: the run did not start\n");
        return 1;
    }
    engine.run_frames(60 * 3);
    const int max_frames = 60 * max_seconds;
    int frames = 0;
    // The frame of the crash builds its explosion and starts the game-over work; it is counted
    // on its own line, apart from the frames of play.
    uint64_t crash_allocs = 0;
    const uint64_t allocs_before = allocation_count();
    const auto t0 = Clock::now();
    while (frames < max_frames && !gm->isGameOver) {
        const uint64_t frame_before = allocation_count();
        engine.frame(dt);
        ++frames;
        if (gm->isGameOver) crash_allocs = allocation_count() - frame_before;
    }
    const auto t1 = Clock::now();
    const uint64_t allocs = allocation_count() - allocs_before - crash_allocs;
    const int play_frames = gm->isGameOver ? frames - 1 : frames;
    const double us =
        std::chrono::duration<double, std::micro>(t1 - t0).count() / std::max(frames, 1);
    auto* om = engine.find_object_of_type<vx_ObstaclesManager>();
    std::printf("minigame: %.1f us/frame, allocations/frame: %.2f, score: %d\n", us,
                static_cast<double>(allocs) / std::max(play_frames, 1), gm->GetCacheScore());
    std::printf("minigame: %d frames (%.1f s of play), %d groups sent, %llu allocations in them\n",
                play_frames, play_frames * dt, om ? om->groups_spawned : 0,
                static_cast<unsigned long long>(allocs));
    if (gm->isGameOver) {
        std::printf(
            "minigame: then the crash frame, %llu allocations (explosion, game-over panel)\n",
            static_cast<unsigned long long>(crash_allocs));
    } else {
        std::printf("minigame: still running at the end\n");
    }
    return 0;
}

}  // namespace

PITLANE_COMMAND("bench minigame",
                "a long mini-game run headless with the dodging autopilot ([seconds])",
                bench_minigame);

}  // namespace pitlane::app
