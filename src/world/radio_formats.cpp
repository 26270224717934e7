#include "world/radio_formats.h"

#include <cmath>

#include "platform/engine/core/format.h"

namespace pitlane::world::radio_text {

namespace {
std::string two(int64_t v) {
    return format::zero_padded(v, 2);
}
}  // namespace

std::string bytes(int64_t count) {
    static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(count);
    int unit = 0;
    if (count >= 1024) {
        do {
            value /= 1024;
            ++unit;
        } while (value >= 1024 && unit < 4);
    }
    return format::up_to_two_decimals(value) + " " + kUnits[unit];
}

std::string duration(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    if (seconds > 9.0e15) seconds = 9.0e15;  // beyond any run; keeps the cast defined
    const auto total = static_cast<int64_t>(seconds);
    const int64_t s = total % 60, m = total / 60 % 60, h = total / 3600 % 24, d = total / 86400;
    if (total < 3600) return std::to_string(total / 60) + ":" + two(s);
    if (total < 86400) return std::to_string(total / 3600) + ":" + two(m) + ":" + two(s);
    return std::to_string(d) + "d " + two(h) + ":" + two(m) + ":" + two(s);
}

std::string delay(float seconds) {
    return format::fixed1(seconds);
}

}  // namespace pitlane::world::radio_text
