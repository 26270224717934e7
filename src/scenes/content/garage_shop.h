// The garage's prices and tables: upgrade prices and what each upgrade level does to a car,
// the cosmetic items' prices, the paint colours and the tuning sliders' ranges.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/math.h"

namespace pitlane::scenes::shop {

// Price of the next level, by the present level 0 to 3.
const std::vector<int>& engine_prices();
const std::vector<int>& speed_prices();
const std::vector<int>& brake_prices();

// What upgrade levels 0 to 4 make of a car's factory value: value × factor.
const std::vector<float>& engine_factors();  // max engine torque
const std::vector<float>& speed_factors();   // top speed
const std::vector<float>& brake_factors();   // brake torque, of tyre_brake_limit_nm
std::vector<float> scaled(float factory_value, const std::vector<float>& factors);
// The brake torque (N·m) a front wheel's tyre can pass to the road in a hard stop.
float tyre_brake_limit_nm(float mass_kg, float wheel_radius_m, float grip);

// Item prices by item index; item 0 of every kind is owned from the start (its price is 0).
struct ItemRow {
    std::string name;
    int price = 0;
    Color color = Color::white();  // rim finish, neon light, spoiler finish (0 alpha: the paint)
};
const std::vector<ItemRow>& rims();      // 10
const std::vector<ItemRow>& neons();     // 8: 0 is none
const std::vector<ItemRow>& spoilers();  // 5: 0 is none

// The paint colours, by colour index (the stored "CarColor" values).
const std::vector<Color>& paint_colors();

// The fixed price of a wheel tuning.
inline constexpr int kTuningPrice = 2500;

// A slider of the tuning screen.
struct TuningRange {
    const char* name;  // the slider's object name
    const char* label;
    float min_value;
    float max_value;
};
const std::vector<TuningRange>& tuning_ranges();  // six, in the screen's order

}  // namespace pitlane::scenes::shop
