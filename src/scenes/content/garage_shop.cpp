#include "scenes/content/garage_shop.h"

namespace pitlane::scenes::shop {

const std::vector<int>& engine_prices() {
    static const std::vector<int> p{1500, 3000, 5500, 9000};
    return p;
}
const std::vector<int>& speed_prices() {
    static const std::vector<int> p{1200, 2500, 4500, 8000};
    return p;
}
const std::vector<int>& brake_prices() {
    static const std::vector<int> p{800, 1800, 3200, 6000};
    return p;
}

// Level 4 is worth chasing: about a third more torque, an eighth more top speed and a third
// shorter stops, so an upgraded car beats the next car up in one respect, not in all.
const std::vector<float>& engine_factors() {
    static const std::vector<float> f{1.0f, 1.08f, 1.16f, 1.25f, 1.35f};
    return f;
}
const std::vector<float>& speed_factors() {
    static const std::vector<float> f{1.0f, 1.03f, 1.06f, 1.09f, 1.12f};
    return f;
}
// Shares of what the tyres can hold (see tyre_brake_limit_nm): a factory car's brakes are
// stronger than its tyres, so more torque alone would change nothing. Level 0 stops at about
// 0.65 g, level 4 holds the tyres at their peak through the anti-lock brakes.
const std::vector<float>& brake_factors() {
    static const std::vector<float> f{0.62f, 0.72f, 0.82f, 0.92f, 1.15f};
    return f;
}

float tyre_brake_limit_nm(float mass_kg, float wheel_radius_m, float grip) {
    // A hard stop puts about a third of the car's weight on each front wheel.
    constexpr float kFrontWheelShare = 0.33f;
    return mass_kg * 9.81f * kFrontWheelShare * grip * wheel_radius_m;
}

std::vector<float> scaled(float factory_value, const std::vector<float>& factors) {
    std::vector<float> out;
    for (float f : factors) out.push_back(factory_value * f);
    return out;
}

const std::vector<ItemRow>& rims() {
    static const std::vector<ItemRow> r{
        {"Steel", 0, {0.72f, 0.73f, 0.75f, 1}},
        {"Black Five", 900, {0.1f, 0.1f, 0.11f, 1}},
        {"Gold Mesh", 1500, {0.85f, 0.68f, 0.2f, 1}},
        {"Chrome Six", 1800, {0.92f, 0.93f, 0.96f, 1}},
        {"Red Three", 2200, {0.8f, 0.1f, 0.1f, 1}},
        {"Bronze Twin", 2600, {0.55f, 0.35f, 0.2f, 1}},
        {"Blue Eight", 3000, {0.15f, 0.35f, 0.85f, 1}},
        {"White Dish", 3400, {0.95f, 0.95f, 0.95f, 1}},
        {"Gunmetal", 3800, {0.3f, 0.32f, 0.35f, 1}},
        {"Lime Four", 4500, {0.5f, 0.9f, 0.2f, 1}},
    };
    return r;
}

const std::vector<ItemRow>& neons() {
    static const std::vector<ItemRow> n{
        {"None", 0, {0, 0, 0, 0}},
        {"Blue", 1000, {0.1f, 0.4f, 1, 1}},
        {"Red", 1000, {1, 0.1f, 0.1f, 1}},
        {"Green", 1200, {0.1f, 1, 0.3f, 1}},
        {"Purple", 1500, {0.7f, 0.2f, 1, 1}},
        {"Cyan", 1500, {0.1f, 0.95f, 0.95f, 1}},
        {"Orange", 1800, {1, 0.55f, 0.05f, 1}},
        {"Pink", 2000, {1, 0.3f, 0.7f, 1}},
    };
    return n;
}

const std::vector<ItemRow>& spoilers() {
    static const std::vector<ItemRow> s{
        {"None", 0, {0, 0, 0, 0}},
        {"Lip", 1200, {0, 0, 0, 0}},
        {"Wing", 2500, {0.08f, 0.08f, 0.09f, 1}},
        {"GT Wing", 4000, {0.08f, 0.08f, 0.09f, 1}},
        {"Ducktail", 3000, {0, 0, 0, 0}},
    };
    return s;
}

const std::vector<Color>& paint_colors() {
    static const std::vector<Color> c{
        {0.85f, 0.08f, 0.08f, 1},  // 0 red
        {0.95f, 0.78f, 0.1f, 1},   // 1 yellow
        {0.1f, 0.3f, 0.85f, 1},    // 2 blue
        {0.92f, 0.92f, 0.94f, 1},  // 3 white
        {0.06f, 0.06f, 0.07f, 1},  // 4 black
        {0.95f, 0.45f, 0.05f, 1},  // 5 orange
        {0.1f, 0.55f, 0.25f, 1},   // 6 green
        {0.5f, 0.15f, 0.7f, 1},    // 7 purple
    };
    return c;
}

const std::vector<TuningRange>& tuning_ranges() {
    static const std::vector<TuningRange> r{
        // The labels are the language table's keys, spelt as the table spells them, so that
        // they show in Turkish too.
        {"FrontOffset", "FRONT  OFFSET", 0, 0.15f},
        {"RearOffset", "BACK OFFSET", 0, 0.15f},
        {"FrontCamber", "FRONT CAMBER", -12, 5},
        {"RearCamber", "BACK CAMBER", -12, 5},
        {"FrontSuspension", "FRONT SUSPANSION", 0.08f, 0.4f},
        {"RearSuspension", "BACK SUSPANSION", 0.08f, 0.4f},
    };
    return r;
}

}  // namespace pitlane::scenes::shop
