/*
 * Plans a shopping trip between races, carries it out in the garage scene and runs a race to its
 * result. The steps meet in the engine's saved game: planning only reads it, shopping changes it
 * by pressing the garage's own buttons, and a race takes its level from it. A plan holds only for
 * the saved money and cars it was made from, so nothing may be spent or won between planning and
 * shopping. Shopping ends by comparing the saved car and money with the plan, which shows whether
 * both followed the same prices.
 */
#include "tools/career_run.h"

#include <algorithm>
#include <cstdio>

#include "app/autopilot.h"
#include "garage/main_menu.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/button.h"
#include "race/checkpoint_finish.h"
#include "race/level_manager.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/garage_shop.h"
#include "scenes/content/race_tracks.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "state/saved_keys.h"

namespace pitlane::app::career {
using pitlane::garage::MainMenu;
using pitlane::race::CheckpointFinish;
using pitlane::race::first_place_prize;
using pitlane::race::LevelManager;

namespace {

constexpr double kDt = 1.0 / 60.0;
// An upgrade level runs from 0 to this top and indexes the price list for the next step, so each
// list needs at least four entries.
constexpr int kUpgradeTop = 4;

// The three upgrade tracks in the order a tie between equal prices is settled.
struct UpgradeTrack {
    const char* button;  // the garage's UPGRADE button
    std::string (*key)(int car_index);
    const std::vector<int>& (*prices)();
};
// The position here is the number stored in a plan's upgrades, and car_text's letters follow the
// same order.
const UpgradeTrack kTracks[3] = {{"EngineUpgrade", keys::engine, scenes::shop::engine_prices},
                                 {"SpeedUpgrade", keys::speed, scenes::shop::speed_prices},
                                 {"BrakeUpgrade", keys::brake, scenes::shop::brake_prices}};

int price_of_car(int car) {
    return scenes::car_catalogue()[static_cast<size_t>(car)].price;
}

// Car 0 counts as owned even when no key is saved for it, so a new game has a car to race.
bool owns(const PrefsStore& prefs, int car) {
    return car == 0 || prefs.get_int(keys::car(car), 0) == keys::kOwned;
}

// The money a player may put into upgrades now without buying the next car any later: what is
// over the next car's price on the first level its prizes would reach it (all of it when no
// prize to come reaches it).
int spare_for_upgrades(int money, int level, int next_car) {
    const int cars = static_cast<int>(scenes::car_catalogue().size());
    if (next_car >= cars) return money;
    const int price = price_of_car(next_car);
    int by_then = money;
    for (int l = level; l < static_cast<int>(scenes::race_tracks().size()); ++l) {
        by_then += first_place_prize(l);
        // With 500 in hand, a next car at 1000 and prizes of 300, the sums are 800, then 1100: 100
        // is spare. The prize of the level about to be raced counts, and each race is taken as
        // won.
        if (by_then >= price) return std::min(money, by_then - price);
    }
    return money;
}

bool press(Engine& engine, std::string_view name) {
    SceneObject* obj = engine.find(name);
    Button* b = obj ? obj->get<Button>() : nullptr;
    if (!b || !b->press()) return false;
    // These frames let the game act on the press before the caller looks for another button or
    // reads the saved money.
    engine.run_frames(2);
    return true;
}

}  // namespace

Shopping plan_shopping(const PrefsStore& prefs, int level) {
    Shopping s;
    s.money_before = prefs.get_int(keys::kTotalMoney);
    int money = s.money_before;
    const int cars = static_cast<int>(scenes::car_catalogue().size());
    for (int c = 0; c < cars; ++c) {
        // The highest index wins, not the highest price. Car 0 always qualifies, and the car after
        // the chosen one is neither owned nor affordable.
        if (owns(prefs, c) || price_of_car(c) <= money) s.car = c;
    }
    s.buy_car = !owns(prefs, s.car);
    if (s.buy_car) money -= price_of_car(s.car);
    int budget = spare_for_upgrades(money, level, s.car + 1);
    int at[3];
    for (int t = 0; t < 3; ++t) at[t] = prefs.get_int(kTracks[t].key(s.car), 0);
    // Buys the cheapest next step until none fits the budget. The strict comparison leaves a tie
    // with the earlier track: at 100, 100 and 150 the engine goes first. The budget never exceeds
    // the money, so the money cannot go below zero.
    for (;;) {
        int pick = -1;
        int cheapest = 0;
        for (int t = 0; t < 3; ++t) {
            if (at[t] >= kUpgradeTop) continue;
            const int p = kTracks[t].prices()[static_cast<size_t>(at[t])];
            if (p <= budget && (pick < 0 || p < cheapest)) {
                pick = t;
                cheapest = p;
            }
        }
        if (pick < 0) break;
        s.upgrades.push_back(pick);
        budget -= cheapest;
        money -= cheapest;
        ++at[pick];
    }
    s.money_after = money;
    return s;
}

bool shop_in_garage(Engine& engine, const Shopping& s) {
    engine.set_time_scale(1);
    engine.load_scene_now(engine.build_index(names::kGarageScene));
    engine.run_frames(5);
    auto* menu = engine.find_object_of_type<MainMenu>();
    if (!menu) {
        std::fprintf(stderr, "career: the garage has no showroom\n");
        return false;
    }
    menu->carIndex = s.car;
    menu->SpawnCar();
    engine.run_frames(1);
    if (s.buy_car && !press(engine, "BuyCar")) {
        std::fprintf(stderr, "career: no BUY button for car %d\n", s.car);
        return false;
    }
    if (!s.upgrades.empty()) {
        if (!press(engine, "OpenUpgrades")) {
            std::fprintf(stderr, "career: the upgrades do not open for car %d\n", s.car);
            return false;
        }
        // Results are not checked one by one: an upgrade that was not bought leaves money over,
        // which the comparison below catches.
        for (int t : s.upgrades) press(engine, kTracks[t].button);
        press(engine, "UpgradeScreenBack");
    }
    const PrefsStore& prefs = engine.prefs();
    if (prefs.get_int(keys::kSelectedPlayerCarIndex) != s.car ||
        prefs.get_int(keys::kTotalMoney) != s.money_after) {
        std::fprintf(stderr, "career: the garage left car %d and %d $ (planned car %d, %d $)\n",
                     prefs.get_int(keys::kSelectedPlayerCarIndex), prefs.get_int(keys::kTotalMoney),
                     s.car, s.money_after);
        return false;
    }
    return true;
}

void first_start(Engine& engine) {
    engine.load_scene_now(engine.build_index(names::kGarageScene));
    engine.run_frames(5);
}

RaceOutcome race(Engine& engine, int level, unsigned seed,
                 const std::function<void(Engine&)>& started,
                 const std::function<void(Engine&)>& each_frame) {
    // Each race draws from its own seed, so a level's result does not hang on what ran before.
    engine.random().seed(seed);
    engine.prefs().set_int(keys::kLevelId, level);
    engine.set_time_scale(1);
    engine.load_scene_now(engine.build_index(names::kRaceScene));
    // Runs after the scene has loaded but before its first frame, so the caller can still set
    // things up.
    if (started) started(engine);
    LevelManager* lm = nullptr;
    // Waits up to 900 frames, 15 seconds of game time, for the start. The manager is looked up
    // again after each frame until it is found.
    for (int i = 0; i < 60 * 15 && !(lm && lm->startcount); ++i) {
        engine.frame(kDt);
        if (each_frame) each_frame(engine);
        if (!lm) lm = engine.find_object_of_type<LevelManager>();
    }
    RaceOutcome out;
    // A race that never started returns the outcome's default values.
    if (!lm || !lm->startcount) return out;
    int frames = 0;
    // Ends on the finish, on the manager being disabled, or after 36000 frames, ten minutes of
    // game time.
    while (frames < 60 * 60 * 10 && !lm->isFinished && lm->enabled()) {
        engine.frame(kDt);
        if (each_frame) each_frame(engine);
        ++frames;
    }
    // Game time since the start, without the wait before it: 5400 frames give 90 seconds.
    out.seconds = frames * kDt;
    if (const CheckpointFinish* finish = lm->Checkpointfinish.get()) {
        // Third means only that neither flag is set, so a race stopped by the frame limit also
        // reads as third.
        out.place = finish->firstWin ? 1 : finish->twoWin ? 2 : 3;
    }
    engine.run_frames(60 * 3);  // the prize is paid and the result shows
    return out;
}

const char* place_word(int place) {
    return place == 1 ? "first" : place == 2 ? "second" : "third";
}

// Gives the name and the three saved levels, such as "Name E2 S0 B1"; a track never upgraded shows
// 0.
std::string car_text(const PrefsStore& prefs, int car) {
    std::string t = scenes::car_catalogue()[static_cast<size_t>(car)].display_name;
    const char letters[3] = {'E', 'S', 'B'};
    for (int k = 0; k < 3; ++k) {
        t += std::string(" ") + letters[k] + std::to_string(prefs.get_int(kTracks[k].key(car), 0));
    }
    return t;
}

}  // namespace pitlane::app::career
