// pitlane replay FILE: drives a kept race again, headless or (--windowed) in a window at the
// speed it was raced, and says whether it came out the same.
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/commands.h"
#include "app/replay_run.h"
#include "app/window.h"
#include "platform/engine/core/log.h"
#include "race/replay_file.h"
#include "race/replay_store.h"

namespace pitlane::app {

namespace {

// Whatever is not 1, 2 or 3 reads as out of time, so this suits finished races only;
// replay_command turns the others away first.
const char* place_word(int place) {
    switch (place) {
        case 1:
            return "1st";
        case 2:
            return "2nd";
        case 3:
            return "3rd";
        default:
            return "out of time";
    }
}

// Exits with 2 for a wrong call, 1 for a replay that is refused, unfinished or goes apart, and 0
// when it comes out the same.
int replay_command(const Options& o, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "pitlane replay FILE [--windowed]: one replay file\n");
        return 2;
    }
    Log::get().set_console(false);
    const std::string& file = args[0];
    std::string why;
    const std::optional<race::Replay> replay = race::read_replay(file, why);
    if (!replay) {
        std::fprintf(stderr, "%s\n", printable(race::refused_line(file, why)).c_str());
        return 1;
    }
    if (!replay->finished() || replay->frames.empty()) {
        std::fprintf(stderr, "%s: the race was not finished; there is no finish to reach\n",
                     printable(file).c_str());
        return 1;
    }
    // Declared outside the callbacks because the engine inside drive_replay uses it through a
    // plain pointer: the window has to outlive that engine, and is closed only after the call
    // returns.
    std::unique_ptr<WindowBackend> window;
    auto next = std::chrono::steady_clock::now();
    const ReplayCheck check = drive_replay(
        *replay,
        [&](Engine& engine) {
            if (!o.windowed) return;
            window = open_window(engine, o, why);
            // Without a window the replay still runs: the pointer stays null, and the pacing
            // callback below then returns at once.
            if (!window) {
                std::printf("Running headless: %s\n", why.c_str());
                return;
            }
            engine.set_backend(window.get());
            engine.set_headless(false);
        },
        [&](Engine&, const race::ReplayFrame& f) {
            if (!window) return;
            // The deadline grows by each frame's own length instead of starting from the present,
            // so a slow frame is made up by shorter sleeps after it. A real_dt of 0.25 moves it
            // 250000 microseconds on.
            next += std::chrono::microseconds(static_cast<int64_t>(f.real_dt * 1e6));
            std::this_thread::sleep_until(next);
        });
    window.reset();
    if (!check.same) {
        std::printf("%s went apart at %s\n", printable(file).c_str(), check.apart.c_str());
        return 1;
    }
    std::printf("%s: level %d, %s, %s in %.2f s at frame %d, the same frame for frame\n",
                printable(file).c_str(), replay->level + 1, replay->car.name.c_str(),
                place_word(replay->place), check.finish_s, check.finish_frame);
    return 0;
}

}  // namespace

PITLANE_COMMAND("replay",
                "FILE [--windowed]: drive a kept race again and check that it reaches its finish "
                "frame for frame (exit 0), or say where it went apart (exit 1)",
                replay_command);

}  // namespace pitlane::app
