// pitlane: the game's executable. Parses the command line, finds the data folder, builds the
// engine with every scene of the build list and runs frames, windowed or headless.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "app/commands.h"
#include "app/data_folder.h"
#include "app/game_files.h"
#include "app/launch_options.h"
#include "app/options.h"
#include "app/script_session.h"
#include "app/window.h"
#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "race/race_replay.h"
#include "scenes/scenes.h"

namespace fs = std::filesystem;
using namespace pitlane;

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) {
    g_stop = 1;
}

// Every option, the scene name included, is checked before any file is opened: a typo must not
// create a folder or truncate the last run's pitlane.log.
int check_before_opening(const app::Options& o, std::optional<app::Script>& script) {
    Engine names;  // saves in memory: only the build list is wanted
    scenes::register_all(names);
    if (o.scene) {
        if (names.build_index(*o.scene) < 0) {
            std::string list;
            for (int i = 0; i < names.scene_count(); ++i) {
                list += (i ? ", " : "") + names.scene_name(i);
            }
            log_error("No scene named \"" + *o.scene + "\"; the scenes are: " + list);
            return 2;
        }
    }
    if (o.screenshot) {
        const fs::path folder = fs::absolute(fs::path(*o.screenshot)).parent_path();
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            log_error("Cannot write the screenshot " + *o.screenshot + ": there is no folder " +
                      folder.string());
            return 1;
        }
    }
    std::vector<std::string> scene_names;
    for (int i = 0; i < names.scene_count(); ++i) scene_names.push_back(names.scene_name(i));
    return app::prepare_session(o, scene_names, app::data_dir_for(o.data_dir), script);
}

// --ads over the network settings the scenes gave (their house posters stay).
void apply_ads_option(Engine& engine, const std::string& text) {
    auto base = engine.asset(ad_network::AdNetworkSettings::kAsset);
    std::string error;  // the option was checked when the line was parsed
    ad_network::AdNetworkSettings given;
    if (base) given = *base;
    if (auto s = ad_network::parse_ads_option(text, error, given)) {
        engine.set_asset(ad_network::AdNetworkSettings::kAsset,
                         std::make_shared<ad_network::AdNetworkSettings>(*s));
    }
}

int run_game(const app::Options& o) {
    std::optional<app::Script> script;
    if (const int code = check_before_opening(o, script)) return code;
    app::DataFolder folder = app::open_data_folder(o.data_dir);
    if (folder.exit_code) return folder.exit_code;
    // Which install this run is, so that a bug report shows whether a stray copy was started.
    // Into pitlane.log only: the console's first lines stay the game's own.
    Log::get().set_console(false);
    log_info(app::game_files_line(app::game_files_dir()));
    Log::get().set_console(true);

    Engine engine(EngineConfig{.data_dir = folder.saves, .seed = o.seed, .headless = true});
    scenes::register_all(engine);
    // The settings first: the advertising network reads them when the services are made.
    if (o.ads) apply_ads_option(engine, *o.ads);
    app::apply_launch_options(engine, {.autopilot_skill = o.autopilot,
                                       .time_of_day = o.time_of_day,
                                       .consent_eea = o.consent_region == "eea"});
    // What a kept race names as its origin.
    engine.set_asset(
        race::kReplayLaunch,
        std::make_shared<race::ReplayLaunch>(race::ReplayLaunch{
            .game_version = PITLANE_VERSION, .seed = o.seed, .autopilot = o.autopilot}));

    const int start = o.scene ? engine.build_index(*o.scene) : 0;

    app::ScriptSession session(engine, o, std::move(script));
    session.load();

    std::unique_ptr<app::WindowBackend> window;
    if (!o.headless) {
        std::string why;
        window = app::open_window(engine, o, why);
        if (!window) log_info("Running headless: " + why);
    }
    if (window) {
        engine.set_backend(window.get());
        engine.set_headless(false);
        session.set_window(window.get());
    }

    engine.load_scene_now(start);
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);

    const double headless_dt = 1.0 / 60.0;
    // An endless headless run keeps real time; a script runs as fast as it can.
    const bool pace = !window && !o.frames && !session.has_script();
    auto next = std::chrono::steady_clock::now();
    for (int64_t n = 0; !g_stop && !engine.quit_requested() && (!o.frames || n < *o.frames); ++n) {
        if (window) {
            if (session.fixed_frames() && !(window->paused() && !session.has_script())) {
                // Fixed 1/60 s frames kept to the wall clock in every scene: the window's own
                // pacing follows the scene's target rate, which a scene started with --scene
                // never set, and then the frames ran as fast as the swap allowed.
                if (!session.before_frame()) break;
                engine.frame(headless_dt);
                next += std::chrono::microseconds(16667);
                const auto now = std::chrono::steady_clock::now();
                if (next < now - std::chrono::milliseconds(250))
                    next = now;  // a stall: no rush after
                std::this_thread::sleep_until(next);
                continue;
            }
            const double dt = window->frame_seconds();
            if (window->paused() && !session.has_script()) {
                window->poll_input(engine);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                --n;
                continue;
            }
            if (!session.before_frame()) break;
            engine.frame(session.frame_seconds(dt));
        } else {
            if (!session.before_frame()) break;
            engine.frame(headless_dt);
            if (pace) {
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        }
    }
    int code = 0;
    if (o.screenshot) {
        if (!window) {
            log_error("--screenshot needs a window; none was open");
            code = 1;
        } else if (window->save_screenshot(*o.screenshot)) {
            log_info("Screenshot written to " + *o.screenshot);
        } else {
            code = 1;  // the writer said why in one line
        }
    }
    // A failed script step decides the exit code over the screenshot's.
    if (const int script_code = session.finish(); script_code != 0) code = script_code;
    engine.prefs().flush();
    engine.set_backend(nullptr);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Our own formatting never reads the locale; keep the C library's numbers in "C" as well,
    // whatever LANG says, so that no third-party code turns 1.5 into 1,5.
    std::setlocale(LC_ALL, "C");

    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::parse_options(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pitlane: %s\n", printable(parsed.error).c_str());
        return 2;
    }
    const app::Options& o = parsed.options;
    if (o.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    if (o.man) {
        std::fputs(app::man_page().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::puts("pitlane " PITLANE_VERSION);
        return 0;
    }
    if (!o.command.empty()) {
        // "pitlane bench physics" names the two-word command, "pitlane cartest" the one-word.
        const app::CommandInfo* cmd = nullptr;
        size_t used = 0;
        if (o.command.size() >= 2) {
            cmd = app::find_command(o.command[0] + " " + o.command[1]);
            used = 2;
        }
        if (!cmd) {
            cmd = app::find_command(o.command[0]);
            used = 1;
        }
        if (!cmd) {
            std::fprintf(stderr, "pitlane: unknown command \"%s\" (see pitlane --help)\n",
                         printable(o.command[0]).c_str());
            return 2;
        }
        return cmd->fn(o, std::vector<std::string>(o.command.begin() + static_cast<long>(used),
                                                   o.command.end()));
    }
    return run_game(o);
}
