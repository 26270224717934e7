// pitlane bench soak: a long session headless, in the loop a player makes of an evening: the
// garage, a race driven by the autopilot with a pause in it, the mini-game, free drive with the
// radio on (a station on the loopback, so a stream really plays) and its pause menu, and round
// again, on a data folder of its own (so the saved game, the log and the analytics file are
// written as in play). Prints the resident memory once the first minutes have warmed every cache
// up, and at the end: what a long run adds after its warm-up is what leaks.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "app/launch_options.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/button.h"
#include "platform/radio/radio.h"
#include "scenes/scenes.h"
#include "tools/loop_server.h"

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

// A button pressed `at_s` seconds into a stop, as a player would.
struct Press {
    double at_s;
    const char* button;
};

struct Stop {
    const char* scene;
    double seconds;
    std::vector<Press> presses;
};

// One round of the loop: about three minutes of game time.
const std::vector<Stop> kRound = {
    {"0bMainMenu", 20, {}},
    {"Race", 60, {{30, "PauseButton"}, {35, "Resume"}}},
    {"Game", 40, {}},
    {"FreeDrive", 60, {{2, "RadioButton"}, {30, "PauseButton"}, {40, "Resume"}}},
    {"0bMainMenu", 10, {}}};

// The free drive's station: a tone made with ffmpeg, served on the loopback and named in the
// soak's radio_stations.txt. None (and a line saying so) without ffmpeg.
std::unique_ptr<LoopServer> radio_station(const fs::path& dir) {
    const fs::path tone = dir / "soak-tone.mp3";
    const std::string cmd =
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100:"
        "duration=20 -ac 2 -c:a libmp3lame -b:a 128k '" +
        tone.string() + "'";
    if (std::system(cmd.c_str()) != 0) {
        std::printf("soak: ffmpeg could not make a tone; the radio has no station to play\n");
        return nullptr;
    }
    std::ifstream in(tone, std::ios::binary);
    auto server = std::make_unique<LoopServer>(std::string(std::istreambuf_iterator<char>(in), {}),
                                               "audio/mpeg");
    std::ofstream(dir / "radio_stations.txt") << "Soak | " << server->url() << "\n";
    return server;
}

// Seconds of the radio heard in the scene now playing (0 without a radio).
double radio_heard_s(Engine& engine) {
    SceneObject* o = engine.find("Radio");
    auto* r = o ? o->get<radio::SimpleRadio>() : nullptr;
    return r && r->player ? r->player->station_play_time() : 0;
}

int bench_soak(const std::vector<std::string>& args) {
    double minutes = 22, warm_up = 5;
    // Headless frames run far faster than play; --real-time paces them at 60 a second, so that
    // what goes by the clock (the radio's stream and retries, the internet check, the log and
    // the save) happens as often as in a real evening.
    bool real_time = false;
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        if (a == "--real-time") {
            real_time = true;
        } else {
            rest.push_back(a);
        }
    }
    if (!rest.empty()) {
        const auto v = rest.size() == 1 ? format::parse_int(rest[0]) : std::nullopt;
        if (!v || *v < 2 || *v > 600) {
            std::fprintf(stderr,
                         "pitlane bench soak [MINUTES] [--real-time]: MINUTES of game time, 2 to "
                         "600\n");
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
    const auto station = radio_station(dir);
    {
        Log::get().set_console(false);
        Engine engine(EngineConfig{.data_dir = dir, .headless = true});
        scenes::register_all(engine);
        apply_launch_options(engine, {.autopilot_skill = 1.0f});
        double played_s = 0, warm_mb = 0, heard_s = 0;
        int rounds = 0, pressed = 0, missed = 0;
        const auto started = std::chrono::steady_clock::now();
        int64_t frames_run = 0;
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
                size_t next_press = 0;
                for (int f = 0; f < frames; ++f) {
                    if (next_press < stop.presses.size() &&
                        f * kDt >= stop.presses[next_press].at_s) {
                        SceneObject* o = engine.find(stop.presses[next_press++].button);
                        Button* b = o ? o->get<Button>() : nullptr;
                        ++(b && b->press() ? pressed : missed);
                    }
                    if (real_time) {
                        std::this_thread::sleep_until(
                            started + std::chrono::duration<double>(frames_run * kDt));
                    }
                    engine.frame(kDt);
                    ++frames_run;
                    played_s += kDt;
                    if (f == frames - 1) heard_s += radio_heard_s(engine);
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
        // What the loop did, so that two runs are only compared when they did the same.
        std::printf("soak: %d buttons pressed (%d not found), %.0f s of radio heard\n", pressed,
                    missed, heard_s);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return code;
}

}  // namespace

PITLANE_COMMAND("bench soak",
                "a long session headless: garage, race with a pause, mini-game, free drive "
                "with a radio stream on the loopback and its pause menu, round again ([minutes], "
                "default 22; --real-time at 60 frames a second); prints the memory after the "
                "warm-up and at the end",
                bench_soak);

}  // namespace pitlane::app
