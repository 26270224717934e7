// The finish of a real race level, with the three cars moved along the road by hand: the player
// is judged by the place in which it crosses the line, also when the third car passes it just
// before the line, after the leader has already finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/text.h"
#include "race/checkpoint_finish.h"
#include "race/level_manager.h"
#include "scenes/content/race_tracks.h"
#include "scenes/scenes.h"

namespace pitlane::scenes {
using pitlane::race::build_track_path;
using pitlane::race::CheckpointFinish;
using pitlane::race::LevelManager;
using pitlane::race::TrackPath;

namespace {

struct HandMovedRace {
    explicit HandMovedRace(int level) {
        Log::get().set_console(false);
        scenes::register_all(engine);
        engine.prefs().set_int("Level_ID", level);
        engine.load_scene_now(engine.build_index("Race"));
        def = scenes::race_tracks()[static_cast<size_t>(level)];
        path = build_track_path(def.shape);
        for (int i = 0; i < 60 * 8 && !(lm && lm->startcount); ++i) {
            engine.frame();
            if (!lm) lm = engine.find_object_of_type<LevelManager>();
        }
        lm->dakika = 30;  // time enough for the slowest hand
        cars[0] = current_player_car(engine);
        const auto ai = engine.find_all_with_tag("aiCar");
        cars[1] = ai.at(0)->get<VehicleController>();
        cars[2] = ai.at(1)->get<VehicleController>();
        for (VehicleController* car : cars) {
            car->can_control = false;
            if (Rigidbody* body = car->object().get<Rigidbody>()) body->set_is_kinematic(true);
        }
    }
    ~HandMovedRace() { Log::get().set_console(true); }

    // Puts a car `progress` samples along the race from the grid, on the centre line.
    void place(int car, double progress) {
        const size_t n = path.points.size();
        const size_t i = (path.start_index + static_cast<size_t>(progress)) % n;
        const size_t j = (i + 1) % n;
        const float t = static_cast<float>(progress - std::floor(progress));
        const Vec3 p = path.points[i] + (path.points[j] - path.points[i]) * t;
        Transform& tr = cars[static_cast<size_t>(car)]->transform();
        tr.set_position(p + Vec3(0, 0.6f, 0));
        tr.set_rotation(look_rotation(path.tangents[i]));
    }

    double finish_at() const {
        const size_t n = path.points.size();
        return def.shape.closed ? static_cast<double>(static_cast<size_t>(def.laps) * n + 3)
                                : static_cast<double>(path.end_index - path.start_index - 2);
    }

    ScopedLogCapture capture;
    Engine engine;
    scenes::TrackDef def;
    TrackPath path;
    LevelManager* lm = nullptr;
    std::array<VehicleController*, 3> cars{};  // player, computer car 1, computer car 2
};

TEST(RaceFinish, APlayerPassedJustBeforeTheLineFinishesThird) {
    HandMovedRace race(0);
    const double finish = race.finish_at();
    // All three start behind the first position gate (the chain moves on only when a car enters
    // its active gate). Computer car 1 pulls far ahead; computer car 2 trails the player until
    // the last 60 m, then passes it and crosses the line ahead of it.
    double player = 6, leader = 10, chaser = 2;
    const double step = 0.4;  // samples (1.6 m) a frame: every trigger sees every car
    CheckpointFinish* judge = race.lm->Checkpointfinish.get();
    ASSERT_NE(judge, nullptr);
    for (int frame = 0; frame < 60 * 600 && !race.lm->isFinished; ++frame) {
        player += step;
        leader += step * 1.1;
        chaser += player > finish - 15 ? step * 2.5 : step;
        race.place(0, player);
        race.place(1, leader);
        race.place(2, chaser);
        race.engine.frame();
    }
    ASSERT_TRUE(race.lm->isFinished);
    EXPECT_GT(chaser, player);  // car 2 really did cross first
    EXPECT_TRUE(judge->losegame);
    EXPECT_FALSE(judge->twoWin);
    EXPECT_TRUE(Log::get().contains("finish3"));
}

// The leader finished long ago and drives on; the ranking still holds (straight-line distances
// to the gate ahead of the leader rank right while the cars are within half a lap of it).
TEST(RaceFinish, APlayerThatHoldsSecondFinishesSecond) {
    HandMovedRace race(0);
    double player = 6, leader = 10, chaser = 2;
    CheckpointFinish* judge = race.lm->Checkpointfinish.get();
    ASSERT_NE(judge, nullptr);
    for (int frame = 0; frame < 60 * 600 && !race.lm->isFinished; ++frame) {
        player += 0.4;
        leader += 0.44;
        chaser += 0.4;
        race.place(0, player);
        race.place(1, leader);
        race.place(2, chaser);
        race.engine.frame();
    }
    ASSERT_TRUE(race.lm->isFinished);
    EXPECT_TRUE(judge->twoWin) << race.engine.find("PlayerPosition")->get<Text>()->text;
}

// The leader has lapped the player and sits just behind it when the player reaches the line: the
// player is nearer the gate ahead of the leader, yet a lap down. It must read and finish second,
// never "3/1st"; and the HUD it saw on the way in says the same as the result.
TEST(RaceFinish, ALappedPlayerNeverReadsFirst) {
    HandMovedRace race(0);
    ASSERT_TRUE(race.def.shape.closed);
    const double n = static_cast<double>(race.path.points.size());
    const double finish = race.finish_at();
    double player = 6, leader = 10, chaser = 2;
    CheckpointFinish* judge = race.lm->Checkpointfinish.get();
    ASSERT_NE(judge, nullptr);
    Text* position = race.engine.find("PlayerPosition")->get<Text>();
    std::string seen_near_line;
    bool read_first_while_lapped = false;
    for (int frame = 0; frame < 60 * 900 && !race.lm->isFinished; ++frame) {
        player += 0.25;
        chaser += 0.2;
        // The leader goes round once more and waits a few samples short of the line, behind
        // the player when it comes by.
        leader = std::min(leader + 0.55, finish + n - 6);
        race.place(0, player);
        race.place(1, leader);
        race.place(2, chaser);
        race.engine.frame();
        if (leader > player + n * 0.5 && position->text == "3/1st") read_first_while_lapped = true;
        if (player > finish - 3) seen_near_line = position->text;
    }
    ASSERT_TRUE(race.lm->isFinished);
    EXPECT_FALSE(read_first_while_lapped);
    EXPECT_EQ(seen_near_line, "3/2nd");
    EXPECT_FALSE(judge->firstWin);
    EXPECT_TRUE(judge->twoWin);
    // The small rank label agrees, and neither moves once the result is given, even while the
    // third car comes past before the menu freezes the race.
    Text* rank = race.engine.find("CarplayerText")->get<Text>();
    EXPECT_EQ(rank->text, "2/3");
    for (int frame = 0; frame < 60; ++frame) {
        player += 0.1;
        chaser = player + 0.3 * frame;
        race.place(0, player);
        race.place(2, chaser);
        race.engine.frame();
    }
    EXPECT_EQ(position->text, "3/2nd");
    EXPECT_EQ(rank->text, "2/3");
}

}  // namespace

}  // namespace pitlane::scenes
