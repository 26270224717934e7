// Every saved key of the racing game and the garage, in one place; the mini-game's keys and the
// tutorial flags are the constants of KeyMasters (key_masters.h). Composed keys are plain
// concatenations of fixed words and decimal numbers (no separator, a minus sign only when
// negative), for example car 2 and wheel 5 give "2Wheel5" and level 3 gives "CarMinutes_23".
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace pitlane::keys {

// Money and race progress.
inline constexpr std::string_view kTotalMoney = "totalMoneyKey";
inline constexpr std::string_view kFirstRunMoney = "FirstRunMoney";
inline constexpr std::string_view kLevelId = "Level_ID";
inline constexpr std::string_view kLevelNum = "LevelNum";
inline constexpr std::string_view kMaksLevel = "maksLevel";
// Garage.
inline constexpr std::string_view kSelectedPlayerCarIndex = "SelectedPlayerCarIndex";
inline constexpr std::string_view kPlayerNickname = "PlayerNickname";
inline constexpr std::string_view kFirstColor = "FirstColor";
// The free-drive map played last (its scene name), marked on FREE DRIVE's choice of map.
inline constexpr std::string_view kFreeDriveMap = "FreeDriveMap";
// Settings and services.
inline constexpr std::string_view kGameLanguage = "GameLanguage";
inline constexpr std::string_view kAppMenuNumber = "appMenuNumber";
// The settings screen's graphic quality: 0 HIGH, 1 MEDIUM, 2 LOW (unset: HIGH).
inline constexpr std::string_view kGraphicQuality = "GraphicQuality";

// The value of an ownership flag or a done first-run marker.
inline constexpr int kOwned = 3;

// A stored counter or index one up. A hand-edited save can hold the largest int; the count then
// stays there instead of overflowing.
inline constexpr int32_t count_up(int32_t value) {
    return value == std::numeric_limits<int32_t>::max() ? value : value + 1;
}

inline std::string join(std::string_view a, long long n) {
    return std::string(a) + std::to_string(n);
}
inline std::string join(long long n, std::string_view b) {
    return std::to_string(n) + std::string(b);
}

inline std::string car_minutes(int level) {
    return join("CarMinutes_2", level);
}
inline std::string car_seconds(int level) {
    return join("CarSeconds_2", level);
}
inline std::string car(int car_index) {
    return join("Car", car_index);
}
inline std::string engine(int car_index) {
    return join("Engine", car_index);
}
inline std::string speed(int car_index) {
    return join("Speed", car_index);
}
inline std::string brake(int car_index) {
    return join("Brake", car_index);
}
inline std::string car_color(int car_index) {
    return join("CarColor", car_index);
}
inline std::string owned(std::string_view car_object_name) {
    return std::string(car_object_name) + "Owned";
}
// ⟨c⟩"Wheel"⟨i⟩, ⟨c⟩"Neon"⟨i⟩, ⟨c⟩"Spoiler"⟨i⟩ and ⟨c⟩"WheelID" ...
inline std::string item(int car_index, std::string_view kind, int item_index) {
    return join(car_index, kind) + std::to_string(item_index);
}
inline std::string item_id(int car_index, std::string_view kind) {
    return join(car_index, std::string(kind) + "ID");
}

}  // namespace pitlane::keys
