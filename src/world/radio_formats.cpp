/*
 * Turns counts, times and station texts into display strings with independent functions that keep
 * no state. Times out of range are clamped, while a text that cannot be shown comes back as
 * nullopt for the caller to handle.
 */
#include "world/radio_formats.h"

#include <algorithm>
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
    // Divides before it tests, so 1536 becomes 1.5 KB. Negative counts skip the loop and stay in
    // B, and the limit of 4 is the last index of kUnits.
    if (count >= 1024) {
        do {
            value /= 1024;
            ++unit;
        } while (value >= 1024 && unit < 4);
    }
    return format::up_to_two_decimals(value) + " " + kUnits[unit];
}

std::string duration(double seconds) {
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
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

std::optional<std::string> record_text(std::string_view text, size_t max_chars) {
    if (text.find("\xEF\xBF\xBD") != std::string_view::npos) return std::nullopt;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    }
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Characters start at every byte that is not a UTF-8 continuation byte.
    size_t chars = 0, cut = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Remembers where to cut if the text proves too long: with max_chars 10 that is the start
        // of the eighth character, so seven characters and "..." make ten.
        if (chars == max_chars - std::min<size_t>(max_chars, 3)) cut = std::min(cut, i);
        if (++chars > max_chars) {
            std::string out(text.substr(0, cut));
            while (!out.empty() && out.back() == ' ') out.pop_back();
            return out + "...";
        }
    }
    return std::string(text);
}

}  // namespace pitlane::world::radio_text
