// pitlane bench soak: a long session headless, in the loop a player makes of an evening: the
// garage, a race driven by the autopilot, the mini-game, free drive with the radio on, and round
// again, on a data folder of its own (so the saved game, the log and the analytics
// file are written as in play). Prints the resident memory once the first minutes have warmed
// every cache up, and at the end: what a long run adds after its warm-up is what leaks.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/launch_options.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "scenes/scenes.h"

namespace pitlane::app {

namespace {

namespace fs = std::filesystem;

constexpr double kDt = 1.0 / 60.0;

// VmRSS of this process in MB; 0 when /proc cannot say.
double resident_mb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

struct Stop {
    const char* scene;
    double seconds;
};

// One round of the loop: about three minutes of game time.
const std::vector<Stop> kRound = {
    {"0bMainMenu", 20}, {"Race", 60}, {"Game", 40}, {"FreeDrive", 60}, {"0bMainMenu", 10}};

int bench_soak(const std::vector<std::string>& args) {
    double minutes = 22, warm_up = 5;
    if (!args.empty()) {
        const auto v = format::parse_int(args[0]);
        if (!v || *v < 2 || *v > 600) {
            std::fprintf(stderr, "pitlane bench soak [MINUTES]: MINUTES of game time, 2 to 600\n");
            return 2;
        }
        minutes = static_cast<double>(*v);
        warm_up = std::min(5.0, minutes / 2);
    }
    std::string pattern = (fs::temp_directory_path() / "pitlane-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "soak: no temporary folder\n");
        return 1;
    }
    const fs::path dir = pattern;
    int code = 0;
    {
        Log::get().set_console(false);
        Engine engine(EngineConfig{.data_dir = dir, .headless = true});
        scenes::register_all(engine);
        apply_launch_options(engine, {.autopilot_skill = 1.0f});
        double played_s = 0, warm_mb = 0;
        int rounds = 0;
        while (played_s < minutes * 60) {
            for (const Stop& stop : kRound) {
                const int at = engine.build_index(stop.scene);
                if (at < 0) {
                    std::fprintf(stderr, "soak: no scene %s\n", stop.scene);
                    code = 1;
                    break;
                }
                engine.load_scene_now(at);
                const int frames = static_cast<int>(stop.seconds / kDt);
                for (int f = 0; f < frames; ++f) {
                    engine.frame(kDt);
                    played_s += kDt;
                    if (warm_mb == 0 && played_s >= warm_up * 60) {
                        warm_mb = resident_mb();
                        std::printf("soak: %.1f MB after %.0f minutes of warm-up\n", warm_mb,
                                    warm_up);
                    }
                }
            }
            if (code) break;
            ++rounds;
        }
        const double end_mb = resident_mb();
        const double after_warm_up = minutes - warm_up;
        std::printf(
            "soak: %.1f MB after %.0f minutes (%d rounds): %+.1f MB since the warm-up, "
            "%+.2f MB a minute\n",
            end_mb, minutes, rounds, end_mb - warm_mb,
            after_warm_up > 0 ? (end_mb - warm_mb) / after_warm_up : 0.0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return code;
}

}  // namespace

PITLANE_COMMAND("bench soak",
                "a long session headless: garage, race, mini-game, free drive with the radio, "
                "round again ([minutes], default 22); prints the memory after the warm-up "
                "and at the end",
                bench_soak);

}  // namespace pitlane::app
