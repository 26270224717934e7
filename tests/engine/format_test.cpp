/*
 * Pins the exact text that the number formatters produce and the exact text that the two parsers
 * accept. Most tests walk a table of inputs with their expected results, and the floating-point
 * formatters share one helper that compares strings. The rounding cases rest on a rule of fifteen
 * significant digits, so a value is judged by its decimal reading and not by its binary tail. The
 * last test runs a sample of the same functions under other process locales and expects output
 * identical to that of the C locale.
 */
#include "platform/engine/core/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace pitlane::format {
namespace {

constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct IntCase {
    int64_t value;
    std::string expected;
};

// The expected result is text, so cases that numbers compare badly still work: NaN equals nothing,
// and -0.0 equals 0.0 although the two print differently.
struct DoubleCase {
    double value;
    std::string expected;
};

// A failing value is printed in hexfloat, which shows its exact bits; in short decimal, 0.15 would
// hide that the stored number lies just below it.
void check_doubles(const std::function<std::string(double)>& f,
                   const std::vector<DoubleCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(f(c.value), c.expected) << "value " << std::hexfloat << c.value;
    }
}

TEST(Format, PlainIsDecimalDigitsWithSignOnlyWhenNegative) {
    // The smallest value matters because its magnitude does not fit in int64_t, so an
    // implementation that negates first would overflow.
    const std::vector<IntCase> cases = {
        {0, "0"},
        {50, "50"},
        {-7, "-7"},
        {1000, "1000"},
        {kMax64, "9223372036854775807"},
        {kMin64, "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(plain(c.value), c.expected);
}

TEST(Format, GroupedPutsACommaBetweenGroupsOfThree) {
    // The sign does not count as a digit: -999 gets no comma and -123456 splits after "-123". Zero
    // gives empty text, so a caller that wants "0" has to supply it.
    const std::vector<IntCase> cases = {
        {0, ""},  // the pattern has no mandatory digit
        {1, "1"},
        {51, "51"},
        {999, "999"},
        {1000, "1,000"},
        {10000, "10,000"},
        {100000, "100,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {1000000000000, "1,000,000,000,000"},
        {1234567890123456, "1,234,567,890,123,456"},  // more digits than the pattern shows
        {kMax64, "9,223,372,036,854,775,807"},
        {-1, "-1"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {-123456, "-123,456"},
        {kMin64, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(grouped(c.value), c.expected) << c.value;
}

TEST(Format, ZeroPaddedFillsToTheDigitCountAfterTheSign) {
    struct Case {
        int64_t value;
        int digits;
        std::string expected;
    };
    // The count covers digits without the sign, so -42 at 6 becomes seven characters. Longer
    // numbers are never cut, and a count of zero or below still prints the number. The smallest
    // value has 19 digits, so a count of 21 adds two zeros.
    const std::vector<Case> cases = {
        {0, 6, "000000"},
        {42, 6, "000042"},
        {123456, 6, "123456"},
        {1234567, 6, "1234567"},
        {-42, 6, "-000042"},
        {-123456, 6, "-123456"},
        {7, 3, "007"},
        {5, 1, "5"},
        {5, 0, "5"},
        {0, 0, "0"},
        {12, -3, "12"},
        {kMin64, 6, "-9223372036854775808"},
        {kMin64, 21, "-009223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zero_padded(c.value, c.digits), c.expected) << c.value << " / " << c.digits;
    }
    // Without a count, the padding goes to six digits.
    EXPECT_EQ(zero_padded(42), "000042");
}

// Rounding happens on the decimal reading: 0.15 is stored slightly low, but at fifteen digits it
// reads 0.150000000000000, a true half, and goes up to 0.2. A carry may lengthen the number, as
// 9.95 does in becoming 10.0.
TEST(Format, Fixed1RoundsHalfAwayFromZeroOnFifteenDigits) {
    check_doubles(fixed1, {
                              {0.0, "0.0"},
                              {3.0, "3.0"},
                              {0.05, "0.1"},
                              {0.04, "0.0"},
                              {0.15, "0.2"},  // 0.1499999999999999944... in binary
                              {1.45, "1.5"},
                              {2.25, "2.3"},
                              {-1.25, "-1.3"},
                              {0.949, "0.9"},
                              {0.95, "1.0"},
                              {9.95, "10.0"},
                              {99.96, "100.0"},
                              {59.99, "60.0"},
                              {12.345, "12.3"},
                              {123456789.25, "123456789.3"},
                              {1e20, "100000000000000000000.0"},
                              {1e-300, "0.0"},
                              {5e-324, "0.0"},
                              {-0.04, "-0.0"},  // the sign survives rounding to zero
                              {-0.0, "-0.0"},
                              {kNaN, "NaN"},
                              {kInf, "Infinity"},
                              {-kInf, "-Infinity"},
                          });
    // The largest double is about 1.7976931348623157e308. Its first fifteen digits round up to
    // 179769313486232, and zeros fill the rest of the 309 whole digits; the point and one decimal
    // add two characters. The rounded number is above what a double can hold, so passing it back
    // through one would give infinity.
    const std::string largest = fixed1(std::numeric_limits<double>::max());
    EXPECT_EQ(largest.size(), 309u + 2u);
    EXPECT_EQ(largest.substr(0, 15), "179769313486232");
    EXPECT_EQ(largest.substr(15), std::string(309 - 15, '0') + ".0");
}

TEST(Format, ZeroDecimalsRoundsToAWholeNumberWithoutPoint) {
    // Halves go away from zero and not to the even neighbour: 2.5 gives 3, where half-to-even
    // would give 2.
    check_doubles(zero_decimals, {
                                     {0.0, "0"},
                                     {0.4, "0"},
                                     {0.5, "1"},
                                     {1.49999, "1"},
                                     {2.5, "3"},
                                     {3.5, "4"},
                                     {-2.5, "-3"},
                                     {-0.4, "-0"},
                                     {59.5, "60"},
                                     {1234.5, "1235"},  // no grouping
                                     // 15 digits first: 0.499999999999999944... reads as 0.5
                                     {0.49999999999999994, "1"},
                                     {kNaN, "NaN"},
                                 });
}

TEST(Format, UpToTwoDecimalsTrimsTrailingZerosAndPoint) {
    // Trimming stops at the point, so 100 keeps its zeros. 1.005 is stored just below that value
    // but reads as a half at fifteen digits and gives 1.01. -0.001 rounds to -0.00, and trimming
    // leaves "-0".
    check_doubles(up_to_two_decimals, {
                                          {0.0, "0"},
                                          {2.0, "2"},
                                          {100.0, "100"},
                                          {1.5, "1.5"},
                                          {1.10, "1.1"},
                                          {1.005, "1.01"},
                                          {2.675, "2.68"},
                                          {0.004, "0"},
                                          {0.005, "0.01"},
                                          {0.1 + 0.2, "0.3"},
                                          {12.3456, "12.35"},
                                          {1.999, "2"},
                                          {-1.234, "-1.23"},
                                          {-0.001, "-0"},
                                          {-kInf, "-Infinity"},
                                      });
}

TEST(Format, ParseIntTakesWholeDecimalTextOnly) {
    struct Case {
        std::string text;
        std::optional<int64_t> expected;
    };
    // One sign at most is allowed, and the two values just past the int64_t limits are refused,
    // not clamped. The last text holds a zero byte: its explicit length of 3 keeps the bytes after
    // it, and the literal is split because "\02" would be read as a single escape. A parser that
    // stopped at the zero would wrongly return 1.
    const std::vector<Case> cases = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"007", 7},
        {"9223372036854775807", kMax64},
        {"-9223372036854775808", kMin64},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"++1", std::nullopt},
        {"--1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
        {"0x10", std::nullopt},
        {"1.0", std::nullopt},
        {"1,000", std::nullopt},
        {std::string("1\0"
                     "2",
                     3),
         std::nullopt},
    };
    // Comparing optionals keeps a refusal apart from a parsed 0.
    for (const auto& c : cases) EXPECT_EQ(parse_int(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Format, ParseDoubleTakesWholeFiniteTextOnly) {
    struct Case {
        std::string text;
        std::optional<double> expected;
    };
    // The whole text must be used, so "1e" fails even though its prefix "1" is a number. "1e400"
    // has valid syntax but exceeds the range of a double, and the words for infinity and NaN are
    // refused as well.
    const std::vector<Case> cases = {
        {"0", 0.0},
        {"1.5", 1.5},
        {"+1.5", 1.5},
        {"-0.25", -0.25},
        {"0.1", 0.1},
        {"1e3", 1000.0},
        {"1E-2", 0.01},
        {"42", 42.0},
        {"1,5", std::nullopt},  // never a decimal comma
        {"", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"1e400", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"nan", std::nullopt},
        {" 1", std::nullopt},
        {"1.5 ", std::nullopt},
        {"1.5x", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1e", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_double(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Everything the game shows, in one list, so a locale can be compared against the C locale.
std::vector<std::string> sample_outputs() {
    // The locale test picks entries 1 and 4 by index, so new samples belong at the end.
    std::vector<std::string> out = {
        plain(-1234567),    grouped(1234567),          grouped(-10000),
        zero_padded(-42),   fixed1(1234.56),           fixed1(-0.05),
        zero_decimals(2.5), up_to_two_decimals(1.005), up_to_two_decimals(1234.5),
    };
    // The parse results go in as words, so a locale that changed which decimal mark is accepted
    // would show up as a difference in the list.
    out.push_back(parse_double("1.5") ? "parsed 1.5" : "rejected 1.5");
    out.push_back(parse_double("1,5") ? "parsed 1,5" : "rejected 1,5");
    return out;
}

TEST(Format, OutputsDoNotDependOnTheProcessLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    const std::vector<std::string> in_c = sample_outputs();
    // Two fixed values anchor the baseline; without them, a list that was wrong in the same way
    // everywhere would still compare equal.
    ASSERT_EQ(in_c[1], "1,234,567");
    ASSERT_EQ(in_c[4], "1234.6");

    std::vector<std::string> tried;
    for (const char* name : {"tr_TR.UTF-8", "de_DE.UTF-8"}) {
        // A null result means the locale is not installed and the current one stays in force, so
        // comparing would prove nothing.
        if (!std::setlocale(LC_ALL, name)) continue;
        tried.push_back(name);
        EXPECT_EQ(sample_outputs(), in_c) << "in locale " << name;
    }
    // The locale belongs to the whole process, so it is put back before the skip below leaves the
    // test; otherwise later tests would inherit it.
    std::setlocale(LC_ALL, previous.c_str());
    if (tried.empty()) GTEST_SKIP() << "neither tr_TR.UTF-8 nor de_DE.UTF-8 is installed";
}

}  // namespace
}  // namespace pitlane::format
