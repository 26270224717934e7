// The race controller: countdown, clock, rewards, best times, unlocks and the lose screen.
#include <gtest/gtest.h>

#include "state/t_money.h"

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/log.h"
#include "race/race_fixture.h"

namespace pitlane::race {
using pitlane::testing::RaceFixture;

namespace {

TEST(LevelManager, CountdownShowsImagesThreeToZeroWithFourBeepsThenReleasesTheCars) {
    RaceFixture f;
    f.engine.frame();  // the level starts
    // The clock's box waits for the clock (it used to stand empty through the countdown).
    EXPECT_FALSE(f.clock_panel->active_self());
    EXPECT_TRUE(Log::get().contains("0"));  // the level index
    EXPECT_TRUE(Log::get().contains("fnnvnv3"));
    for (auto* img : f.images) EXPECT_FALSE(img->active_self());
    f.run_seconds(2.05);
    EXPECT_TRUE(f.images[3]->active_self());
    f.run_seconds(1.3);
    EXPECT_FALSE(f.images[3]->active_self());
    EXPECT_TRUE(f.images[2]->active_self());
    EXPECT_FALSE(f.lm->startcount);
    f.run_seconds(2.6);
    EXPECT_TRUE(f.images[0]->active_self());
    f.run_seconds(1.3);
    for (auto* img : f.images) EXPECT_FALSE(img->active_self());
    EXPECT_TRUE(f.lm->startcount);
    EXPECT_EQ(f.engine.service<AudioMixer>().played().size(), 4u);
    EXPECT_TRUE(f.clock_panel->active_self());
    EXPECT_FALSE(f.clock->text.empty());
}

TEST(LevelManager, CarsAreHeldThroughTheCountdownAndTheirControlFollowsIt) {
    RaceFixture f;
    // Two computer cars among the level's children, and the player's car outside the level.
    std::array<VehicleController*, 2> ai{};
    for (int i = 0; i < 2; ++i) {
        SceneObject* car = f.engine.create_object("ComputerCar" + std::to_string(i + 1),
                                                  &f.level_obj->transform());
        ai[static_cast<size_t>(i)] = car->add<VehicleController>();
        EXPECT_TRUE(ai[static_cast<size_t>(i)]->can_control);
    }
    auto* player = f.engine.create_object("PlayerCar")->add<VehicleController>();
    VehicleSceneManager::get(f.engine).register_player_car(player, true, true);
    EXPECT_TRUE(player->can_control);
    f.engine.frame();  // the level starts: the computer cars are switched off
    for (auto* car : ai) EXPECT_FALSE(car->can_control);
    f.engine.frame();  // from now on the player's control follows startcount
    EXPECT_FALSE(player->can_control);
    f.run_seconds(3);
    player->can_control = true;  // anything that switches it back on mid-countdown...
    f.engine.frame();
    EXPECT_FALSE(player->can_control);  // ...is overruled by the next frame
    for (auto* car : ai) EXPECT_FALSE(car->can_control);
    EXPECT_FALSE(f.lm->startcount);
    f.run_seconds(4.3);
    ASSERT_TRUE(f.lm->startcount);
    for (auto* car : ai) EXPECT_TRUE(car->can_control);
    EXPECT_TRUE(player->can_control);
    player->can_control = false;
    f.engine.frame();
    EXPECT_TRUE(player->can_control);
}

TEST(LevelManager, ClockText) {
    RaceFixture f(0, 4, 7.8f);
    f.engine.frame();
    EXPECT_EQ(f.lm->CurrentTime_R(), "04:07");
    f.lm->dakika = 12;
    f.lm->saniye = 30.2f;
    EXPECT_EQ(f.lm->CurrentTime_R(), "12:30");
    // The tick that takes the seconds just below zero still reads zero, not "0-1".
    f.lm->dakika = 0;
    f.lm->saniye = -0.01f;
    EXPECT_EQ(f.lm->CurrentTime_R(), "00:00");
}

TEST(LevelManager, ClockRollsOverAMinuteThenRunsOutAndLoses) {
    RaceFixture f(0, 1, 0.5f);
    f.run_countdown();
    ASSERT_TRUE(f.lm->startcount);
    f.run_seconds(0.6);
    // The seconds ran out with a minute left: 59 seconds of the last minute, and the next
    // ticks read 00:58.
    EXPECT_EQ(f.lm->dakika, 0);
    EXPECT_GT(f.lm->saniye, 58.0f);
    f.run_seconds(0.5);
    EXPECT_EQ(f.clock->text, "00:58");
    f.run_seconds(59.5);
    EXPECT_EQ(f.clock->text, "0:00");
    EXPECT_TRUE(Log::get().contains("Kaybettin"));
    EXPECT_TRUE(f.lose->active_self());
    EXPECT_FALSE(f.controls->active_self());
    EXPECT_FALSE(f.lm->enabled());
    f.run_seconds(1.1);
    EXPECT_EQ(f.engine.time().time_scale, 0.0f);
}

struct RewardCase {
    int level;
    const char* position;
    int paid;
    const char* place;
};

TEST(LevelManager, RewardsByLevelAndPlace) {
    for (const RewardCase& c : {RewardCase{0, "3/1st", 1000, "Racing Position : 1st"},
                                RewardCase{0, "3/2nd", 500, "Racing Position : 2nd"},
                                RewardCase{4, "3/2nd", 2500, "Racing Position : 2nd"},
                                RewardCase{8, "3/1st", 9000, "Racing Position : 1st"},
                                RewardCase{9, "3/1st", 0, "Racing Position : 1st"}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.position);
        RaceFixture f(c.level);
        f.engine.prefs().set_int("totalMoneyKey", 7000);
        f.run_countdown();
        f.finish_with(c.position);
        f.run_seconds(0.2);
        EXPECT_EQ(f.balance(), 7000 + c.paid);
        EXPECT_EQ(f.hud->FinalPosition_Finish->text, c.place);
        // The prize and the balance, written as the garage writes the balance.
        EXPECT_EQ(f.hud->RacinLevelCash->text, pitlane::T_Money::BalanceText(c.paid));
        EXPECT_EQ(f.hud->Level_FinishScore->text, pitlane::T_Money::BalanceText(7000 + c.paid));
        EXPECT_TRUE(f.win->active_self());
        EXPECT_FALSE(f.controls->active_self());
        EXPECT_EQ(Log::get().count(c.position[2] == '1' ? "1.sin" : "2.sin"), 9);
        // Frozen two seconds later, the player's car made kinematic.
        f.run_seconds(2.1);
        EXPECT_EQ(f.engine.time().time_scale, 0.0f);
        EXPECT_TRUE(f.engine.find_with_tag("Player")->get<Rigidbody>() == nullptr ||
                    f.engine.find_with_tag("Player")->get<Rigidbody>()->is_kinematic);
        // The win is paid once although the race stays finished.
        f.run_seconds(1);
        EXPECT_EQ(f.balance(), 7000 + c.paid);
    }
}

struct UnlockCase {
    int level, level_num, maks, expected;
};

TEST(LevelManager, UnlockRule) {
    for (const UnlockCase& c : {UnlockCase{2, 3, 10, 4},        // the highest unlocked level
                                UnlockCase{2, 4, 10, 4},        // a replay unlocks nothing
                                UnlockCase{9, 10, 10, 10},      // the last level
                                UnlockCase{11, 12, 12, 12},     // unpaid levels still unlock...
                                UnlockCase{10, 11, 12, 12}}) {  // ...when not the last
        SCOPED_TRACE(std::to_string(c.level));
        RaceFixture f(c.level);
        f.engine.prefs().set_int("LevelNum", c.level_num);
        f.engine.prefs().set_int("maksLevel", c.maks);
        f.run_countdown();
        f.finish_with("3/1st");
        f.run_seconds(0.2);
        EXPECT_EQ(f.engine.prefs().get_int("LevelNum"), c.expected);
    }
}

// The lose screen shows the balance the player has (it used to show the balance plus an amount
// that was never paid, as "Total").
TEST(LevelManager, ThirdPlaceShowsTheLoseScreenWithoutPaying) {
    RaceFixture f(3);
    f.engine.prefs().set_int("totalMoneyKey", 1000);
    f.run_countdown();
    f.finish_with("3/3rd");
    f.engine.frame();
    EXPECT_TRUE(f.lose->active_self());
    EXPECT_FALSE(f.clock_panel->active_self()) << "the lose menu covers the clock";
    EXPECT_EQ(f.hud->FinalPosition_GameOver->text, "Race Position : 3rd");
    EXPECT_EQ(f.hud->Level_GameOverScore->text, "1,000 $");
    EXPECT_EQ(f.balance(), 1000);
    EXPECT_EQ(Log::get().count("Kaybettin"), 1);
    EXPECT_TRUE(Log::get().contains("finish3"));
}

TEST(LevelManager, ARewardOnABalanceNearTheLimitIsHeldThere) {
    constexpr int kMax = 2147483647;
    {
        RaceFixture f(8);
        f.engine.prefs().set_int("totalMoneyKey", kMax - 100);
        f.run_countdown();
        f.finish_with("3/1st");
        f.run_seconds(0.2);
        EXPECT_EQ(f.balance(), kMax);
        EXPECT_EQ(f.hud->Level_FinishScore->text, "2,147,483,647 $");
        EXPECT_EQ(Log::get().count("Money held at 2147483647: 2147483547 + 9000 does not fit"), 1);
    }
    {
        // The lose screen's balance, with a level index that no level table holds.
        RaceFixture f(kMax);
        f.engine.prefs().set_int("totalMoneyKey", kMax - 100);
        f.run_countdown();
        f.finish_with("3/3rd");
        f.engine.frame();
        EXPECT_EQ(f.hud->Level_GameOverScore->text, "2,147,483,547 $");
        EXPECT_EQ(f.balance(), kMax - 100);
    }
}

TEST(LevelManager, BestTimeKeepsTheMostTimeLeft) {
    struct Finish {
        float minutes, seconds;
        float stored_minutes, stored_seconds;
    };
    RaceFixture probe;  // one saved state across three races
    auto race = [&](float m, float s) {
        RaceFixture f(0, 3, 59);
        // Carry the saved keys over from the previous race.
        f.engine.prefs().set_float("CarMinutes_20",
                                   probe.engine.prefs().get_float("CarMinutes_20"));
        f.engine.prefs().set_float("CarSeconds_20",
                                   probe.engine.prefs().get_float("CarSeconds_20"));
        f.run_countdown();
        f.lm->dakika = m;
        f.lm->saniye = s;
        f.finish_with("3/1st");  // the clock stops with the finish
        f.run_seconds(0.1);
        probe.engine.prefs().set_float("CarMinutes_20",
                                       f.engine.prefs().get_float("CarMinutes_20"));
        probe.engine.prefs().set_float("CarSeconds_20",
                                       f.engine.prefs().get_float("CarSeconds_20"));
    };
    for (const Finish& c : {Finish{0, 12.5f, 0, 12.5f}, Finish{1, 3, 1, 3}, Finish{0, 40, 1, 3}}) {
        race(c.minutes, c.seconds);
        EXPECT_EQ(probe.engine.prefs().get_float("CarMinutes_20"), c.stored_minutes);
        EXPECT_NEAR(probe.engine.prefs().get_float("CarSeconds_20"), c.stored_seconds, 0.05f);
    }
}

}  // namespace

}  // namespace pitlane::race
