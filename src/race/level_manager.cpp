#include "race/level_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "race/checkpoint_finish.h"
#include "race/race_hud.h"
#include "state/money.h"
#include "state/names.h"
#include "state/saved_keys.h"
#include "state/t_money.h"

namespace pitlane::race {

namespace {
// Rewards are paid for the first nine levels only.
constexpr int kPaidLevels = 9;
constexpr int kFirstPlaceReward = 1000;
constexpr int kSecondPlaceReward = 500;

std::string two_digits(int v, bool pad) {
    return (pad ? "0" : "") + std::to_string(v);
}
}  // namespace

int first_place_prize(int level) {
    return level >= 0 && level < kPaidLevels ? kFirstPlaceReward * (level + 1) : 0;
}

void LevelManager::on_first_frame() {
    // The checkpoint and position gates that wait hidden go into the physics world now,
    // switched off, so that showing one mid-race builds nothing.
    for (Collider* c : object().get_all_in_children<Collider>(true)) engine().physics().prepare(*c);
    start_routine(StartLevel());
}

TimedRoutine LevelManager::StartLevel() {
    log_info(std::to_string(prefs().get_int(keys::kLevelId)));
    isFinished = false;
    audiosoruce = object().get<AudioSource>();
    // The finish waits hidden until the checkpoint chain is done.
    Checkpointfinish = object().get_in_children<CheckpointFinish>(true);
    aicars.clear();
    for (VehicleController* car : object().get_all_in_children<VehicleController>()) {
        car->can_control = false;
        aicars.emplace_back(car);
    }
    engine().set_time_scale(1);
    start_routine(StartCountTime());
    co_await end_of_frame();
    // The clock's box comes up with the clock: through the countdown it would stand empty.
    TimeDownMenu->set_active(false);
    log_info("fnnvnv3");
}

TimedRoutine LevelManager::StartCountTime() {
    startcount = false;
    for (auto& image : counter_images) image->set_active(false);
    co_await wait_seconds(2);
    counter_images[3]->set_active(true);
    audiosoruce->play();
    co_await wait_seconds(1.3);
    for (int shown = 3; shown >= 1; --shown) {
        audiosoruce->play();
        counter_images[static_cast<size_t>(shown)]->set_active(false);
        counter_images[static_cast<size_t>(shown - 1)]->set_active(true);
        co_await wait_seconds(1.3);
    }
    counter_images[0]->set_active(false);
    for (auto& car : aicars) car->can_control = true;
    startcount = true;
    if (timeLimit && !isFinished) {
        sure->set_text(CurrentTime_R());
        TimeDownMenu->set_active(true);
    }
}

void LevelManager::on_frame() {
    if (activecar) {
        activecar->can_control = startcount;
    } else {
        activecar = current_player_car(engine());
    }
    if (isFinished) {
        timeLimit = false;
        if ((Checkpointfinish->firstWin || Checkpointfinish->twoWin) && !finish_started_) {
            finish_started_ = true;
            start_routine(CheckFinished());
        }
        if (Checkpointfinish->losegame) start_routine(TimeFail());
    } else {
        timeLimit = true;
    }
    if (startcount && timeLimit) TimeDown();
}

void LevelManager::TimeDown() {
    if (saniye > 0) {
        saniye -= time().delta_time;
        // The tick that runs the last second out shows the time-out text, not a negative
        // second.
        const bool out = dakika <= 0 && saniye <= 0;
        sure->set_text(out ? format::zero_decimals(0) + ":0" + format::zero_decimals(0)
                           : CurrentTime_R());
    } else {
        saniye = 59;
        if (dakika >= 1) {
            dakika -= 1;  // the text is not rewritten on this tick
        } else {
            dakika = 0;
            saniye = 0;
            sure->set_text(format::zero_decimals(dakika) + ":0" + format::zero_decimals(saniye));
        }
    }
    if (dakika <= 0 && saniye <= 0) start_routine(TimeFail());
}

std::string LevelManager::CurrentTime_R() const {
    const int minutes = static_cast<int>(dakika);
    // The tick that takes the seconds below zero shows 00, not -1.
    const int seconds = std::max(0, static_cast<int>(std::floor(saniye)));
    return two_digits(minutes, dakika < 10) + ":" + two_digits(seconds, saniye < 10);
}

void LevelManager::Pay(int amount) {
    RaceHud& hud = *RaceHud::instance;
    int money = prefs().get_int(keys::kTotalMoney);
    hud.RacinLevelCash->set_text(T_Money::BalanceText(amount));
    money = add_money(money, amount);
    prefs().set_int(keys::kTotalMoney, money);
}

TimedRoutine LevelManager::CheckFinished() {
    co_await wait_seconds(0.01);
    if (Score) co_return;
    Score = true;
    RaceHud& hud = *RaceHud::instance;
    const int level = prefs().get_int(keys::kLevelId);
    hud.RacinLevelCash->set_text(T_Money::BalanceText(0));  // the levels that pay nothing
    // The prize, the best time and the unlock are one commit: a kill or a full disk keeps all of
    // them or none, never the money without the next level.
    prefs().batch([&] {
        for (int r = 0; r < kPaidLevels; ++r) {
            if (Checkpointfinish->firstWin) {
                hud.FinalPosition_Finish->set_text("Racing Position : 1st");
                if (r == level) Pay(kFirstPlaceReward * (r + 1));
                log_info("1.sin");
            }
            if (Checkpointfinish->twoWin) {
                hud.FinalPosition_Finish->set_text("Racing Position : 2nd");
                if (r == level) Pay(kSecondPlaceReward * (r + 1));
                log_info("2.sin");
            }
        }

        // More time left is the better time.
        const std::string minutes_key = keys::car_minutes(level);
        const std::string seconds_key = keys::car_seconds(level);
        const float best_minutes = prefs().get_float(minutes_key);
        const float best_seconds = prefs().get_float(seconds_key);
        if (best_minutes < dakika) {
            prefs().set_float(minutes_key, dakika);
            prefs().set_float(seconds_key, saniye);
        } else if (best_minutes == dakika && best_seconds < saniye) {
            prefs().set_float(seconds_key, saniye);
        }

        const int unlocked = prefs().get_int(keys::kLevelNum);
        if (unlocked < prefs().get_int(keys::kMaksLevel) && keys::count_up(level) == unlocked) {
            prefs().set_int(keys::kLevelNum, unlocked + 1);
        }
    });

    hud.Remaining_Time_Finish->set_text(CurrentTime_R());
    hud.Level_FinishScore->set_text(T_Money::BalanceText(prefs().get_int(keys::kTotalMoney)));

    WinMenu->set_active(true);
    ControllerUI->set_active(false);
    TimeDownMenu->set_active(false);  // the menu shows the time left, clear of the box
    co_await wait_seconds(2);
    engine().set_time_scale(0);
    MyCar = engine().find_with_tag(names::kPlayerTag);
    if (Rigidbody* body = MyCar->get_in_children<Rigidbody>()) body->set_is_kinematic(true);
}

TimedRoutine LevelManager::TimeFail() {
    LoseMenu->set_active(true);
    ControllerUI->set_active(false);
    TimeDownMenu->set_active(false);  // the menu shows the time left, clear of the box
    set_enabled(false);  // the per-frame checks and the clock stop; this routine goes on
    log_info("Kaybettin");
    RaceHud& hud = *RaceHud::instance;
    hud.Remaining_Time_GameOver->set_text(CurrentTime_R());
    // What the player has: a lost race pays nothing, so no larger sum is put before them.
    hud.Level_GameOverScore->set_text(T_Money::BalanceText(prefs().get_int(keys::kTotalMoney)));
    hud.FinalPosition_GameOver->set_text("Race Position : 3rd");
    if (VehicleController* car = current_player_car(engine())) car->kill_engine();
    co_await wait_seconds(1);
    engine().set_time_scale(0);
}

}  // namespace pitlane::race
