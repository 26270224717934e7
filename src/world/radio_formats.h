// The texts of the radio screen: byte counts ("1.5 KB"), durations ("3:07", "1:00:00",
// "1d 01:01:01") and the seconds to the next record ("12.0").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pitlane::world::radio_text {

// "{0:0.##} {1}" with B, KB, MB, GB, TB: below 1024 in bytes, otherwise divided by 1024 at
// least once and again while the result is at least 1024 and a larger unit remains.
std::string bytes(int64_t count);

// From the whole seconds of `seconds`: "m:ss" under an hour, "h:mm:ss" under a day, otherwise
// "dd h" as "{days}d hh:mm:ss". Negative or not-a-number values show as 0:00.
std::string duration(double seconds);

// "#0.0".
std::string delay(float seconds);

// A station's title or artist as the screen shows it: blanks trimmed, cut to at most
// `max_chars` characters (the cut ends in "..."). Nothing when the text is not plain text (the
// player marks bytes that were not UTF-8, and control characters, with U+FFFD).
std::optional<std::string> record_text(std::string_view text, size_t max_chars);

}  // namespace pitlane::world::radio_text
