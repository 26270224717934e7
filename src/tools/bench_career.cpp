// pitlane bench career: the twelve race levels in turn, headless, as a player who wins each one
// and spends the prizes in the garage before the next: the dearest car the money buys, then that
// car's upgrades, cheapest first, with whatever money does not put off the next car. The
// purchases go through the garage scene's own buttons, so its prices and saved keys are the
// ones a player meets. Each level is raced by the autopilot at skill 1.0 (and, on the first
// levels, at a lower skill on a copy of the save, which shows a weaker driver's place). Prints
// one line per level and fails when a level at 1.0 is not won or a weaker driver comes last.
#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <variant>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/commands.h"
#include "app/launch_options.h"
#include "garage/main_menu.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/button.h"
#include "race/checkpoint_finish.h"
#include "race/level_manager.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/garage_shop.h"
#include "scenes/content/race_tracks.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "state/saved_keys.h"

namespace pitlane::app {
using pitlane::race::CheckpointFinish;
using pitlane::race::LevelManager;
using pitlane::garage::MainMenu;
using pitlane::race::first_place_prize;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kUpgradeTop = 4;

// The three upgrade tracks in the order a tie between equal prices is settled.
struct UpgradeTrack {
    const char* button;  // the garage's UPGRADE button
    std::string (*key)(int car_index);
    const std::vector<int>& (*prices)();
};
const UpgradeTrack kTracks[3] = {{"EngineUpgrade", keys::engine, scenes::shop::engine_prices},
                                 {"SpeedUpgrade", keys::speed, scenes::shop::speed_prices},
                                 {"BrakeUpgrade", keys::brake, scenes::shop::brake_prices}};

int price_of_car(int car) {
    return scenes::car_catalogue()[static_cast<size_t>(car)].price;
}

bool owns(const PrefsStore& prefs, int car) {
    return car == 0 || prefs.get_int(keys::car(car), 0) == keys::kOwned;
}

// What the player buys before level `level`.
struct Shopping {
    int car = 0;
    bool buy_car = false;
    std::vector<int> upgrades;  // track indices, in the order bought
    int money_before = 0;
    int money_after = 0;
};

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
        if (by_then >= price) return std::min(money, by_then - price);
    }
    return money;
}

Shopping plan_shopping(const PrefsStore& prefs, int level) {
    Shopping s;
    s.money_before = prefs.get_int(keys::kTotalMoney);
    int money = s.money_before;
    const int cars = static_cast<int>(scenes::car_catalogue().size());
    for (int c = 0; c < cars; ++c) {
        if (owns(prefs, c) || price_of_car(c) <= money) s.car = c;
    }
    s.buy_car = !owns(prefs, s.car);
    if (s.buy_car) money -= price_of_car(s.car);
    int budget = spare_for_upgrades(money, level, s.car + 1);
    int at[3];
    for (int t = 0; t < 3; ++t) at[t] = prefs.get_int(kTracks[t].key(s.car), 0);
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

bool press(Engine& engine, std::string_view name) {
    SceneObject* obj = engine.find(name);
    Button* b = obj ? obj->get<Button>() : nullptr;
    if (!b || !b->press()) return false;
    engine.run_frames(2);
    return true;
}

// Carries the shopping out in the garage; false (with a line on stderr) when the garage does not
// do what the plan expects.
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
        for (int t : s.upgrades) press(engine, kTracks[t].button);
        press(engine, "UpgradeScreenBack");
    }
    const PrefsStore& prefs = engine.prefs();
    if (prefs.get_int(keys::kSelectedPlayerCarIndex) != s.car ||
        prefs.get_int(keys::kTotalMoney) != s.money_after) {
        std::fprintf(stderr, "career: the garage left car %d and %d $ (planned car %d, %d $)\n",
                     prefs.get_int(keys::kSelectedPlayerCarIndex),
                     prefs.get_int(keys::kTotalMoney), s.car, s.money_after);
        return false;
    }
    return true;
}

struct RaceOutcome {
    int place = 3;  // 1, 2 or 3 (time out counts as 3)
    double seconds = 0;
};

RaceOutcome race(Engine& engine, int level, float skill) {
    engine.service<AutopilotService>().skill = skill;
    // Each race draws from its own seed, so a level's result does not hang on what ran before.
    engine.random().seed(1000u + static_cast<unsigned>(level));
    engine.prefs().set_int(keys::kLevelId, level);
    engine.set_time_scale(1);
    engine.load_scene_now(engine.build_index(names::kRaceScene));
    LevelManager* lm = nullptr;
    for (int i = 0; i < 60 * 15 && !(lm && lm->startcount); ++i) {
        engine.frame(kDt);
        if (!lm) lm = engine.find_object_of_type<LevelManager>();
    }
    RaceOutcome out;
    if (!lm || !lm->startcount) return out;
    int frames = 0;
    while (frames < 60 * 60 * 10 && !lm->isFinished && lm->enabled()) {
        engine.frame(kDt);
        ++frames;
    }
    out.seconds = frames * kDt;
    if (const CheckpointFinish* finish = lm->Checkpointfinish.get()) {
        out.place = finish->firstWin ? 1 : finish->twoWin ? 2 : 3;
    }
    engine.run_frames(60 * 3);  // the prize is paid and the result shows
    return out;
}

const char* place_word(int place) {
    return place == 1 ? "first" : place == 2 ? "second" : "third";
}

std::string car_text(const PrefsStore& prefs, int car) {
    std::string t = scenes::car_catalogue()[static_cast<size_t>(car)].display_name;
    const char letters[3] = {'E', 'S', 'B'};
    for (int k = 0; k < 3; ++k) {
        t += std::string(" ") + letters[k] + std::to_string(prefs.get_int(kTracks[k].key(car), 0));
    }
    return t;
}

std::string pace_text(const scenes::TrackDef& def) {
    std::string t = std::to_string(static_cast<int>(def.pace_kmh + 0.5f)) + " km/h (";
    for (size_t k = 0; k < def.rivals.size(); ++k) {
        const scenes::RivalDef& r = def.rivals[k];
        if (k) t += ", ";
        t += scenes::car_catalogue()[static_cast<size_t>(r.car)].display_name + " " +
             std::to_string(static_cast<int>(r.pace_kmh + 0.5f));
    }
    return t + ")";
}

// Runs `fn` on the save and then puts the save back as it was.
template <typename Fn>
auto on_a_copy(PrefsStore& prefs, Fn fn) {
    const auto saved = prefs.entries();
    auto result = fn();
    std::vector<std::string> added;
    for (const auto& [key, value] : prefs.entries()) {
        if (!saved.count(key)) added.push_back(key);
    }
    for (const std::string& key : added) prefs.erase(key);
    for (const auto& [key, value] : saved) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    prefs.set_string(key, v);
                } else if constexpr (std::is_same_v<T, float>) {
                    prefs.set_float(key, v);
                } else {
                    prefs.set_int(key, v);
                }
            },
            value);
    }
    return result;
}

int bench_career(const std::vector<std::string>& args) {
    float low_skill = 0.8f;
    int low_levels = 5;  // the first levels also raced at `low_skill`
    int levels = static_cast<int>(scenes::race_tracks().size());
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const auto v = format::parse_int(args[i + 1]);
        if (args[i] == "--levels" && v && *v >= 1 && *v <= levels) {
            levels = static_cast<int>(*v);
        } else if (args[i] == "--low-levels" && v && *v >= 0) {
            low_levels = static_cast<int>(*v);
        } else {
            std::fprintf(stderr, "pitlane bench career [--levels N] [--low-levels N]\n");
            return 2;
        }
    }
    if (args.size() % 2) {
        std::fprintf(stderr, "pitlane bench career [--levels N] [--low-levels N]\n");
        return 2;
    }
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    apply_launch_options(engine, {.autopilot_skill = 1.0f});
    engine.prefs().set_string(keys::kPlayerNickname, "Career");  // no first-start panel
    // The first start: the garage grants the first-run money.
    engine.load_scene_now(engine.build_index(names::kGarageScene));
    engine.run_frames(5);
    int lost = 0;       // levels not won at skill 1.0
    int low_last = 0;   // early levels the weaker driver finished last in
    for (int level = 0; level < levels; ++level) {
        const Shopping s = plan_shopping(engine.prefs(), level);
        if (!shop_in_garage(engine, s)) return 1;
        const scenes::TrackDef& def = scenes::race_tracks()[static_cast<size_t>(level)];
        std::string low;
        if (level < low_levels) {
            const RaceOutcome r =
                on_a_copy(engine.prefs(), [&] { return race(engine, level, low_skill); });
            char buf[64];
            std::snprintf(buf, sizeof buf, "; at %.1f: %s in %.1f s", low_skill,
                          place_word(r.place), r.seconds);
            low = buf;
            // A weaker driver should still win a prize there.
            if (r.place == 3) ++low_last;
        }
        const RaceOutcome r = race(engine, level, 1.0f);
        if (r.place != 1) ++lost;
        std::printf("career: level %d %s, pace %s, %s, money %d: %s in %.1f s%s\n", level + 1,
                    def.name.c_str(), pace_text(def).c_str(),
                    car_text(engine.prefs(), s.car).c_str(), s.money_before, place_word(r.place),
                    r.seconds, low.c_str());
        std::fflush(stdout);
    }
    std::printf("career: %d of %d levels won at skill 1.0; last at %.1f in %d of levels 1 to %d\n",
                levels - lost, levels, low_skill, low_last, std::min(low_levels, levels));
    return lost == 0 && low_last == 0 ? 0 : 1;
}

}  // namespace

PITLANE_COMMAND("bench career",
                "the race levels in turn, buying the best car and upgrades the prizes allow "
                "([--levels N] [--low-levels N]); fails when a level is not won",
                bench_career);

}  // namespace pitlane::app
