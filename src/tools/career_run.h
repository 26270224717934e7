// The career as the benchmarks play it: what a player who wins every level buys before each
// one (the dearest car the money covers, then that car's upgrades, cheapest first, with the money
// that does not put off the next car), done through the garage scene's own buttons, and a race
// of one level headless.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"

namespace pitlane::app::career {

// What the player buys before level `level`.
struct Shopping {
    int car = 0;
    bool buy_car = false;
    std::vector<int> upgrades;  // track indices (engine, speed, brake), in the order bought
    int money_before = 0;
    int money_after = 0;
};

Shopping plan_shopping(const PrefsStore& prefs, int level);
// Carries the shopping out in the garage; false (with a line on stderr) when the garage does not
// do what the plan expects.
bool shop_in_garage(Engine& engine, const Shopping& s);

// The first start: the garage grants the first-run money.
void first_start(Engine& engine);

struct RaceOutcome {
    int place = 3;  // 1, 2 or 3 (time out counts as 3)
    double seconds = 0;
};

// Races level `level` (0-based) from the random seed `seed`. `started` runs once the level's
// objects exist, before its countdown ends; `each_frame` after every frame of the race.
RaceOutcome race(Engine& engine, int level, unsigned seed,
                 const std::function<void(Engine&)>& started = {},
                 const std::function<void(Engine&)>& each_frame = {});

const char* place_word(int place);
// The car's name and its engine, speed and brake levels: "Pica E1 S1 B1".
std::string car_text(const PrefsStore& prefs, int car);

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

}  // namespace pitlane::app::career
