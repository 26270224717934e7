// pitlane bench engine: four figures of the engine itself, one line each.
//
//   hook               one on_frame call, in an engine of 10000 tiny components: the whole
//                      frame's time over the calls it made
//   frame allocations  heap allocations (operator new and the malloc family) per frame of race
//                      level 0 after its countdown and a few seconds of driving
//   prefs              set_int calls per second on a saved game in a temporary folder; each
//                      one is committed before it returns
//   start              this executable started headless for one frame, spawn to exit, the
//                      median of 20 starts on one data folder (after one start that makes it)
//
// "pitlane bench engine quick" does a little of each (the test runs it); its figures mean
// nothing.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "minigame/mini_game_autopilot.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "race/level_manager.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "state/saved_keys.h"
#include "tools/alloc_counter.h"

extern char** environ;

namespace pitlane::app {
using pitlane::minigame::kAutopilotAsset;
using pitlane::race::LevelManager;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Sizes {
    int hook_frames = 3000;
    int race_frames = 60 * 30;
    int prefs_writes = 200000;
    int starts = 20;
};

// The smallest useful component: one add per frame.
class Tick : public Component {
  public:
    void on_frame() override { ++ticks; }
    uint64_t ticks = 0;
};

constexpr int kHookComponents = 10000;

double hook_ns_per_call(int frames) {
    Engine engine;
    engine.begin_creation_batch();
    std::vector<Tick*> ticks;
    ticks.reserve(kHookComponents);
    for (int i = 0; i < kHookComponents; ++i)
        ticks.push_back(engine.create_object("Tick")->add<Tick>());
    engine.end_creation_batch();
    engine.run_frames(10);  // first frames and the live list settle
    const uint64_t before = ticks.front()->ticks;
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) engine.frame();
    const double s = seconds_since(t0);
    uint64_t calls = 0;
    for (const Tick* t : ticks) calls += t->ticks;
    calls -= static_cast<uint64_t>(kHookComponents) * before;
    return calls ? s * 1e9 / static_cast<double>(calls) : 0.0;
}

// Negative when the race did not get going.
double race_allocations_per_frame(int frames) {
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int(keys::kLevelId, 0);
    engine.set_asset(kAutopilotAsset, std::make_shared<float>(1.0f));
    engine.load_scene_now(engine.build_index(names::kRaceScene));
    LevelManager* lm = nullptr;
    for (int i = 0; i < 60 * 15 && !(lm && lm->startcount); ++i) {
        engine.frame();
        if (!lm) lm = engine.find_object_of_type<LevelManager>();
    }
    if (!lm || !lm->startcount) return -1;
    engine.run_frames(60 * 5);  // cars up to speed, contacts and pools grown
    int run = 0;
    const uint64_t before = allocation_count();
    while (run < frames && lm->startcount && !lm->isFinished) {
        engine.frame();
        ++run;
    }
    const uint64_t allocations = allocation_count() - before;
    return run ? static_cast<double>(allocations) / run : -1;
}

double prefs_writes_per_second(const fs::path& folder, int writes) {
    auto store = PrefsStore::open(folder);
    if (!store->saved()) return 0;
    // A hundred keys, as the game has: every write replaces a row that is already there.
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.push_back("BenchKey" + std::to_string(i));
    for (const std::string& k : keys) store->set_int(k, 0);
    const auto t0 = Clock::now();
    for (int i = 0; i < writes; ++i) store->set_int(keys[static_cast<size_t>(i) % keys.size()], i);
    const double s = seconds_since(t0);
    return store->saved() && s > 0 ? writes / s : 0;
}

// Milliseconds from spawn to exit; negative when the start failed.
double time_one_start(const std::string& exe, const fs::path& data_dir) {
    std::vector<std::string> words = {exe, "--headless", "--frames",
                                      "1", "--data-dir", data_dir.string()};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const double ms = seconds_since(t0) * 1e3;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double median_start_ms(const fs::path& data_dir, int starts) {
    std::error_code ec;
    const std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec || time_one_start(exe, data_dir) < 0) return -1;  // makes the folder and saved game
    std::vector<double> ms;
    for (int i = 0; i < starts; ++i) {
        const double t = time_one_start(exe, data_dir);
        if (t < 0) return -1;
        ms.push_back(t);
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
}

// A fresh folder under the temporary directory, removed when done.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "pitlane-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

int bench_engine(const std::vector<std::string>& args) {
    Sizes sizes;
    for (const std::string& a : args) {
        if (a == "quick") {
            sizes = {.hook_frames = 5, .race_frames = 30, .prefs_writes = 200, .starts = 3};
        } else {
            std::fprintf(stderr, "pitlane bench engine [quick]: \"quick\" runs a little of each\n");
            return 2;
        }
    }
    Log::get().set_console(false);
    TempFolder temp;
    if (temp.path.empty()) {
        std::fprintf(stderr, "engine: cannot make a temporary folder\n");
        return 1;
    }

    std::printf("hook: %.1f ns/call (%d components)\n", hook_ns_per_call(sizes.hook_frames),
                kHookComponents);
    std::fflush(stdout);

    const double allocations = race_allocations_per_frame(sizes.race_frames);
    if (allocations < 0) {
        std::fprintf(stderr, "engine: the race did not start\n");
        return 1;
    }
    std::printf("frame allocations: %.2f per frame (steady engine loop)\n", allocations);
    std::fflush(stdout);

    const double writes = prefs_writes_per_second(temp.path / "prefs", sizes.prefs_writes);
    if (writes <= 0) {
        std::fprintf(stderr, "engine: the saved game could not be written\n");
        return 1;
    }
    std::printf("prefs: %.0f durable writes/s\n", writes);
    std::fflush(stdout);

    const double start_ms = median_start_ms(temp.path / "start", sizes.starts);
    if (start_ms < 0) {
        std::fprintf(stderr, "engine: the game did not start and exit cleanly\n");
        return 1;
    }
    std::printf("start: %.1f ms to the first frame (headless, median of %d process starts)\n",
                start_ms, sizes.starts);
    return 0;
}

}  // namespace

PITLANE_COMMAND("bench engine",
                "hook cost, frame allocations, saved-game writes and start-up time ([quick])",
                bench_engine);

}  // namespace pitlane::app
