/*
 * Rebuilds a recorded race in an engine of its own and compares the two recordings as they grow.
 * Whatever shapes the race (adverts off, autopilot, saved keys, the replay itself) is put in place
 * before the scene loads, because the scene is built from that state. Then each frame gets its
 * game time matched, is run, and is checked for its physics steps, the player's position and the
 * finish. The first difference fills `apart` and ends the loop; an empty `apart` is what makes the
 * result `same`.
 */
#include "app/replay_run.h"

#include <cmath>
#include <cstdio>

#include "app/launch_options.h"
#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/input/input.h"
#include "race/race_replay.h"
#include "scenes/scenes.h"
#include "state/names.h"

namespace pitlane::app {
using pitlane::race::RaceReplay;
using pitlane::race::Replay;
using pitlane::race::ReplayFrame;

namespace {

// Poses are compared to this: a race that comes out the same stands within float rounding.
constexpr float kApart_m = 0.001f;

// Kind 0 is an integer, 1 a float, and anything else is stored as text. An integer that does not
// parse is skipped and leaves its key unset, while strtof gives 0 for text with no number in it.
void restore_keys(PrefsStore& prefs, const Replay& r) {
    for (const auto& [key, kind, value] : r.keys) {
        if (kind == 0) {
            if (auto v = format::parse_int(value)) prefs.set_int(key, static_cast<int32_t>(*v));
        } else if (kind == 1) {
            prefs.set_float(key, std::strtof(value.c_str(), nullptr));
        } else {
            prefs.set_string(key, value);
        }
    }
}

// A negative race_s marks a frame from before the start, which has no race time to show.
std::string at_frame(int frame, const ReplayFrame& f) {
    char text[96];
    if (f.race_s >= 0) {
        std::snprintf(text, sizeof text, "frame %d (%.2f s into the race)", frame,
                      static_cast<double>(f.race_s));
    } else {
        std::snprintf(text, sizeof text, "frame %d (before the start)", frame);
    }
    return text;
}

// Gives the frame the game time the kept race had (a pause, an advert up) before it begins: a
// frame that stood is held, as an advert holds the clock, so the scale the game set stays.
void match_game_time(Engine& engine, const ReplayFrame& f) {
    // Lifts the hold an earlier frame may have left, or one held frame would stop the rest of the
    // race.
    engine.hold_time(false);
    // The engine's longest allowed frame caps the real time first, so the scale is worked out from
    // the capped value. With a real_dt of 0.02 and a scaled_dt of 0.01 the scale becomes 0.5. If
    // the present scale already gives the recorded time, nothing is touched.
    const double cut = std::min<double>(f.real_dt, engine.time().maximum_delta_time);
    const float now = static_cast<float>(cut * engine.time().time_scale);
    if (now == f.scaled_dt) return;
    if (f.scaled_dt == 0) {
        engine.hold_time(true);
        return;
    }
    engine.set_time_scale(cut > 0 ? static_cast<float>(f.scaled_dt / cut) : 0.0f);
}

}  // namespace

ReplayCheck drive_replay(const Replay& replay, const std::function<void(Engine&)>& attach,
                         const std::function<void(Engine&, const ReplayFrame&)>& after_frame) {
    ReplayCheck out;
    Engine engine(EngineConfig{.seed = replay.seed, .headless = true});
    scenes::register_all(engine);
    // No adverts: the kept race's pauses come from its frames.
    std::string error;
    if (auto off = ad_network::parse_ads_option("off", error)) {
        engine.set_asset(ad_network::AdNetworkSettings::kAsset,
                         std::make_shared<ad_network::AdNetworkSettings>(*off));
    }
    apply_launch_options(engine, {.autopilot_skill = replay.autopilot});
    restore_keys(engine.prefs(), replay);
    engine.set_asset(race::kReplayToDrive, std::make_shared<Replay>(replay));
    if (attach) attach(engine);
    size_t frame = 0;
    // Reads `frame` by reference, so it always looks at the frame the loop below is driving. The
    // pad is copied, changed and set back, which keeps its other buttons and sticks as they were.
    // The button is released on the first frame that does not ask for it.
    engine.set_input_script([&](Engine& e) {
        // The put-back asked for by key or button, as a held controller button.
        if (frame < replay.frames.size() && replay.frames[frame].put_back_asked) {
            Gamepad pad = e.input().gamepad();
            pad.set_button(GamepadButton::Y, true);
            e.input().set_gamepad(pad);
        } else if (e.input().gamepad().button(GamepadButton::Y)) {
            Gamepad pad = e.input().gamepad();
            pad.set_button(GamepadButton::Y, false);
            e.input().set_gamepad(pad);
        }
    });
    engine.load_scene_now(engine.build_index(names::kRaceScene));
    // The leftover time decides how many physics steps the first frame runs, so it has to be in
    // place before that frame.
    engine.set_physics_accumulator(replay.physics_accumulator);
    // The finish frame itself is driven too. For an empty replay size() - 1 wraps to a huge index,
    // and the loop's second test is what ends it then.
    const size_t last =
        replay.finished() ? static_cast<size_t>(replay.finish_frame) : replay.frames.size() - 1;
    for (frame = 0; frame <= last && frame < replay.frames.size(); ++frame) {
        const ReplayFrame& want = replay.frames[frame];
        match_game_time(engine, want);
        engine.frame(want.real_dt);
        out.frames = static_cast<int>(frame) + 1;
        if (after_frame) after_frame(engine, want);
        const RaceReplay* race = RaceReplay::instance.get();
        // The scene's recorder must have added exactly one frame for each one driven; otherwise
        // back() below would be compared with the wrong frame.
        if (!race || race->recording().frames.size() != frame + 1) {
            out.apart = at_frame(static_cast<int>(frame), want) + ": the race did not record it";
            break;
        }
        const ReplayFrame& got = race->recording().frames.back();
        if (race->steps_apart_frame() >= 0 || got.steps.size() != want.steps.size()) {
            out.apart = at_frame(static_cast<int>(frame), want) + ": " +
                        std::to_string(got.steps.size()) + " physics steps where the replay has " +
                        std::to_string(want.steps.size());
            break;
        }
        const float off = glm::distance(got.cars[0].position, want.cars[0].position);
        // Written as a negated "within" so that a NaN distance also counts as apart. A car 0.0005
        // m off passes, one 0.002 m off does not.
        if (!(off <= kApart_m)) {
            char text[96];
            std::snprintf(text, sizeof text, ": the player's car stands %.3f m from where it was",
                          static_cast<double>(off));
            out.apart = at_frame(static_cast<int>(frame), want) + text;
            break;
        }
        if (race->recording().finished()) {
            out.finish_frame = race->recording().finish_frame;
            out.finish_s = race->recording().finish_s;
            if (out.finish_frame != replay.finish_frame) {
                out.apart = at_frame(static_cast<int>(frame), want) +
                            ": the car crossed the line here, the replay at frame " +
                            std::to_string(replay.finish_frame);
            }
            break;
        }
    }
    // Catches a race that kept to the replay all the way but never crossed the line. A replay
    // without a finish has none to miss, so it counts as the same once its frames run out.
    if (out.apart.empty() && replay.finished() && out.finish_frame < 0) {
        out.apart = "the race did not finish by the replay's finish frame " +
                    std::to_string(replay.finish_frame);
    }
    out.same = out.apart.empty();
    // The script refers to `frame`, a local that is destroyed before the engine, and the backend
    // belongs to the caller; both are let go before returning.
    engine.set_input_script(nullptr);
    engine.set_backend(nullptr);
    return out;
}

}  // namespace pitlane::app
