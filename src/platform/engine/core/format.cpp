/*
 * Integers are written from their unsigned magnitude, with the sign put in front separately.
 * Doubles pass through a Decimal: to_decimal15 extracts the digits, round_to shortens them and
 * fixed lays them out around the point, so the public double formatters differ just in the limits
 * they hand to fixed. Both parsers share parse_whole, which accepts a text only when all of it is
 * consumed.
 */
#include "platform/engine/core/format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace pitlane::format {

namespace {

// Negating in unsigned arithmetic keeps the lowest int64_t valid; -v would overflow there.
uint64_t magnitude(int64_t v) {
    return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

std::string digits_of(uint64_t v) {
    // The largest uint64_t has 20 digits, so to_chars cannot run out of room.
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

// A decimal number 0.DIGITS x 10^scale: `scale` is the count of integer digits (negative for
// leading fractional zeros). No trailing zeros are kept; zero has no digits.
struct Decimal {
    std::string digits;
    int scale = 0;
};

void drop_trailing_zeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.scale = 0;
}

// The 15 significant digits that .NET custom numeric formats work from.
Decimal to_decimal15(double magnitude) {
    Decimal d;
    if (magnitude == 0) return d;
    char buf[48];  // "d.ddddddddddddddde-308"
    const auto result =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
    const size_t e = text.find('e');
    d.digits.push_back(text[0]);
    d.digits.append(text.substr(2, e - 2));
    std::string_view exponent = text.substr(e + 1);
    if (exponent.front() == '+') exponent.remove_prefix(1);
    int exp10 = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp10);
    // Scientific form has one digit before the point, Decimal has none: 2.25 is 2.25e+00, hence
    // digits "225" and scale 1.
    d.scale = exp10 + 1;
    drop_trailing_zeros(d);
    return d;
}

// Half away from zero: the sign is kept apart, so rounding the magnitude up is all it takes.
void round_to(Decimal& d, int decimals) {
    // The number of leading digits that survive. For 2.25 to one decimal it is 1 + 1 = 2, so the
    // third digit, 5, decides and "22" becomes "23".
    const int keep = d.scale + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    // Even the first digit lies beyond the rounding position, as with 0.0004 to two decimals
    // (scale -3, keep -1). At keep 0 that digit can still round up: 0.05 to one decimal becomes
    // 0.1.
    if (keep < 0) {
        d = {};
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') --i;
        // All kept digits were nines, or none were kept, so the carry makes a new leading digit:
        // 9.96 to one decimal turns "99" into "1" with scale 2, shown as 10.0.
        if (i < 0) {
            d.digits = "1";
            ++d.scale;
        } else {
            ++d.digits[static_cast<size_t>(i)];
            d.digits.resize(static_cast<size_t>(i) + 1);
        }
    }
    drop_trailing_zeros(d);
}

// Positions outside the stored digits read as zero: past the end for dropped trailing zeros (1000
// is "1" with scale 4), below 0 for the zeros after the point in 0.05.
char digit_at(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size())
               ? d.digits[static_cast<size_t>(index)]
               : '0';
}

// One integer digit at least, then between min_decimals and max_decimals decimals.
std::string fixed(double v, int min_decimals, int max_decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";

    Decimal d = to_decimal15(std::fabs(v));
    round_to(d, max_decimals);

    std::string out;
    if (std::signbit(v)) out.push_back('-');
    if (d.scale <= 0) out.push_back('0');
    for (int i = 0; i < d.scale; ++i) out.push_back(digit_at(d, i));

    std::string fraction;
    for (int k = 0; k < max_decimals; ++k) fraction.push_back(digit_at(d, d.scale + k));
    while (static_cast<int>(fraction.size()) > min_decimals && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty()) out.append(".").append(fraction);
    return out;
}

// from_chars takes no '+'; we take one, but not in front of another sign.
bool strip_plus(std::string_view& text) {
    if (text.empty() || text.front() != '+') return true;
    text.remove_prefix(1);
    return !text.empty() && text.front() != '-' && text.front() != '+';
}

template <typename T, typename... Args>
std::optional<T> parse_whole(std::string_view text, Args... args) {
    if (text.empty() || !strip_plus(text)) return std::nullopt;
    T value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, args...);
    if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::string plain(int64_t v) {
    return (v < 0 ? "-" : "") + digits_of(magnitude(v));
}

std::string grouped(int64_t v) {
    if (v == 0) return "";
    const std::string digits = digits_of(magnitude(v));
    std::string out = v < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when a multiple of three digits remains: in 1234567 at i = 1
        // (six left) and i = 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string zero_padded(int64_t v, int digits) {
    const std::string body = digits_of(magnitude(v));
    std::string out = v < 0 ? "-" : "";
    // The comparison is made in int first, so the unsigned subtraction below cannot wrap.
    if (static_cast<int>(body.size()) < digits)
        out.append(static_cast<size_t>(digits) - body.size(), '0');
    return out + body;
}

std::string fixed1(double v) {
    return fixed(v, 1, 1);
}
std::string zero_decimals(double v) {
    return fixed(v, 0, 0);
}
std::string up_to_two_decimals(double v) {
    return fixed(v, 0, 2);
}

std::optional<int64_t> parse_int(std::string_view text) {
    return parse_whole<int64_t>(text);
}

std::optional<double> parse_double(std::string_view text) {
    const auto value = parse_whole<double>(text, std::chars_format::general);
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace pitlane::format
