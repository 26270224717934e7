// Whole races of the race scene with the autopilot at the wheel, launched as the executable
// launches them: it wins when quicker than the computer cars and loses when slower.
#include <gtest/gtest.h>

#include "app/launch_options.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "state/saved_keys.h"

using namespace pitlane;

namespace {

struct RaceRun {
    bool frozen = false;  // a result menu froze the game
    int balance = 0;
    bool won = false, lost = false;
};

RaceRun run_race(int level, float autopilot_skill) {
    Log::get().set_console(false);
    Log::get().start_capture();
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int(keys::kLevelId, level);
    app::apply_launch_options(engine, {.autopilot_skill = autopilot_skill});
    engine.load_scene_now(engine.build_index(names::kRaceScene));
    RaceRun run;
    // Ten minutes of game time is more than any level's clock.
    for (int f = 0; f < 60 * 600 && engine.time().time_scale > 0; ++f) engine.frame();
    run.frozen = engine.time().time_scale == 0;
    run.balance = engine.prefs().get_int(keys::kTotalMoney);
    run.won = engine.find("WinMenu") != nullptr;
    run.lost = engine.find("LoseMenu") != nullptr;
    Log::get().stop_capture();
    Log::get().set_console(true);
    return run;
}

TEST(RaceScene, AutopilotAtOnePointThreeWinsLevelZeroAndIsPaid) {
    const RaceRun run = run_race(0, 1.3f);
    EXPECT_TRUE(Log::get().contains("finish1"));
    EXPECT_TRUE(run.frozen);
    EXPECT_TRUE(run.won);
    EXPECT_EQ(run.balance, 1000);
    EXPECT_EQ(Log::get().count("1.sin"), 9);
}

TEST(RaceScene, AutopilotAtPointSixLosesAndIsNotPaid) {
    const RaceRun run = run_race(0, 0.6f);
    EXPECT_TRUE(Log::get().contains("Kaybettin"));
    EXPECT_TRUE(run.lost);
    EXPECT_FALSE(run.won);
    EXPECT_EQ(run.balance, 0);
}

TEST(Autopilot, TakesThePlayersCarOnceAndOnlyWhenLaunchedWithIt) {
    for (const bool launched : {true, false}) {
        SCOPED_TRACE(launched);
        ScopedLogCapture log;
        Engine engine;
        scenes::register_all(engine);
        if (launched) app::apply_launch_options(engine, {.autopilot_skill = 1.2f});
        engine.load_scene_now(engine.build_index(names::kRaceScene));
        engine.run_frames(120);
        EXPECT_EQ(Log::get().count("Autopilot drives the player's car at skill 1.20"),
                  launched ? 1 : 0);
        EXPECT_EQ(engine.find("Autopilot") != nullptr, launched);
        // A scene load (a retry) builds a new race: the autopilot is there again, once.
        engine.load_scene_now(engine.build_index(names::kRaceScene));
        engine.run_frames(120);
        EXPECT_EQ(Log::get().count("Autopilot drives the player's car at skill 1.20"),
                  launched ? 2 : 0);
    }
}

}  // namespace
