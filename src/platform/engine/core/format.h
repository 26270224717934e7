// Number texts shown by the game. The patterns come from C#-style custom format strings; the
// group separator is always "," and the decimal point always ".", whatever the process locale,
// because nothing here goes through printf or iostreams.
//
// Doubles are first reduced to 15 significant decimal digits and then rounded half away from
// zero on those digits, as .NET custom numeric formats do. So 2.25 gives "2.3" and 1.005 gives
// "1.01" although neither is exactly representable, and a negative value keeps its sign even when
// it rounds to zero (-0.4 gives "-0", -0.04 gives "-0.0"; so does -0.0). NaN and infinities give
// "NaN", "Infinity" and "-Infinity".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pitlane::format {

// Decimal digits with a leading minus sign for negatives: -12 -> "-12".
std::string plain(int64_t v);

// "###,###,###,###": groups of three digits, no leading zeros, 1234567 -> "1,234,567",
// -1000 -> "-1,000". Zero gives the empty string, as the pattern does (it has no mandatory digit);
// callers that may show zero use plain().
std::string grouped(int64_t v);

// "000000" for digits == 6: at least `digits` digits, padded with leading zeros, the sign first:
// 42 -> "000042", -42 -> "-000042". digits below 1 pad nothing.
std::string zero_padded(int64_t v, int digits = 6);

// "#0.0", also "{0:0.0}": at least one integer digit and exactly one decimal: 3 -> "3.0",
// 0.05 -> "0.1", -1.25 -> "-1.3".
std::string fixed1(double v);

// "{0:0.}": rounded to a whole number, no decimal point: 2.5 -> "3", -0.4 -> "-0".
std::string zero_decimals(double v);

// "{0:0.##}": at most two decimals, trailing zeros and a bare point dropped: 1.5 -> "1.5",
// 2 -> "2", 1.005 -> "1.01", 0.004 -> "0".
std::string up_to_two_decimals(double v);

// Whole-string parses in the C locale: an optional '+' or '-', then digits (and for doubles a
// decimal point and exponent). Empty text, stray characters or spaces, values out of range, and
// for doubles "inf"/"nan", give nullopt.
std::optional<int64_t> parse_int(std::string_view text);
std::optional<double> parse_double(std::string_view text);

}  // namespace pitlane::format
