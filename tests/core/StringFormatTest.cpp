/*
 * Pins down the text that the formatter produces for composite patterns such as "{0,8:F2}". Three
 * tables feed one parameterised test: the first covers the syntax of items, the second the plain
 * text of each kind of value, the third the numeric formats. Rows hold the finished output next to
 * the expected text, so the test body just compares the two. A recurring rule is that bad input
 * does not fail: malformed items stay as written, and unsuitable formats fall back to the plain
 * value. The final test covers the direct conversion of a single value.
 */
#include "core/StringFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

using ZorviFramework::StringFormat;

namespace {

// Offers its text through a ToString member, which the formatter must detect and call.
struct Named {
    std::string ToString() const { return "named"; }
};

// Has no text form at all, which forces the fallback to the type's name. That name includes the
// anonymous namespace, so moving or renaming this struct changes an expected string below.
struct Opaque {};

// The value is 3 so that the printed number cannot be mistaken for a position starting at zero.
enum class Colour : int { Red = 3 };

// Formatting happens when the row is constructed, so a crash in the formatter would show up before
// the test body is entered.
struct Case {
    const char* name;
    std::string actual;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class StringFormatTable : public testing::TestWithParam<Case> {};

TEST_P(StringFormatTable, FormatsLikeTheGameTexts) {
    EXPECT_EQ(GetParam().actual, GetParam().expected) << GetParam().name;
}

// Doubled braces are resolved from the left: in "{{{0}}}" the first pair gives one brace, then
// comes the item, then the last pair gives the closing brace, so 7 prints as "{7}". Width is
// counted in characters: 音效 is two characters but six bytes, and a width of 4 therefore adds two
// spaces. A negative width pads on the right. An index without an argument, as in "{0} {1}" with
// one value, leaves that item in the output.
INSTANTIATE_TEST_SUITE_P(
    Items, StringFormatTable,
    testing::Values(
        Case{"index order", StringFormat::Format("{1}-{0}-{1}", "a", "b"), "b-a-b"},
        Case{"escaped braces", StringFormat::Format("{{{0}}}", 7), "{7}"},
        Case{"right alignment", StringFormat::Format("[{0,5}]", 42), "[   42]"},
        Case{"left alignment", StringFormat::Format("[{0,-5}]", 42), "[42   ]"},
        Case{"alignment counts characters not bytes", StringFormat::Format("[{0,4}]", "音效"),
             "[  音效]"},
        Case{"alignment with format", StringFormat::Format("[{0,8:F2}]", 3.14159), "[    3.14]"},
        Case{"spaces inside the item", StringFormat::Format("{0 , 3}", 1), "  1"},
        Case{"no items", StringFormat::Format("plain text"), "plain text"},
        Case{"lone closing brace kept", StringFormat::Format("a}b{0}", 1), "a}b1"},
        Case{"unknown index kept as written", StringFormat::Format("{0} {1}", "x"), "x {1}"},
        Case{"malformed item kept as written", StringFormat::Format("{x} {0}", 1), "{x} 1"},
        Case{"unclosed item kept as written", StringFormat::Format("{0", 1), "{0"},
        Case{"unclosed format kept as written", StringFormat::Format("{0:N2", 1), "{0:N2"}));

// The 64-bit limits guard the edges: the smallest signed value has no positive counterpart in its
// type, so negating it before printing would overflow. Floats must be shortened at their own
// precision, since 1.1f widened to double would show extra digits. Small numbers switch to
// exponent form between 0.0001, still fixed, and 0.00001, printed as "1E-05". Null pointers and
// empty optionals give no text, while filled ones print the value they hold.
INSTANTIATE_TEST_SUITE_P(
    Values, StringFormatTable,
    testing::Values(
        Case{"true", StringFormat::Format("{0}", true), "True"},
        Case{"false", StringFormat::Format("{0}", false), "False"},
        Case{"negative int", StringFormat::Format("{0}", -12), "-12"},
        Case{"int64 min", StringFormat::Format("{0}", std::numeric_limits<std::int64_t>::min()),
             "-9223372036854775808"},
        Case{"uint64 max", StringFormat::Format("{0}", std::numeric_limits<std::uint64_t>::max()),
             "18446744073709551615"},
        Case{"char", StringFormat::Format("{0}", 'c'), "c"},
        Case{"enum as number", StringFormat::Format("{0}", Colour::Red), "3"},
        Case{"std::string", StringFormat::Format("{0}", std::string("s")), "s"},
        Case{"null text is empty", StringFormat::Format("[{0}]", static_cast<const char*>(nullptr)),
             "[]"},
        Case{"nullptr is empty", StringFormat::Format("[{0}]", nullptr), "[]"},
        Case{"empty optional is empty", StringFormat::Format("[{0}]", std::optional<int>()), "[]"},
        Case{"optional value", StringFormat::Format("{0}", std::optional<int>(5)), "5"},
        Case{"pointer to value", StringFormat::Format("{0}", std::make_unique<int>(9)), "9"},
        Case{"ToString member", StringFormat::Format("{0}", Named{}), "named"},
        Case{"type name without text form", StringFormat::Format("{0}", Opaque{}),
             "(anonymous namespace)::Opaque"},
        Case{"double shortest", StringFormat::Format("{0}", 0.1), "0.1"},
        Case{"double whole", StringFormat::Format("{0}", 2.0), "2"},
        Case{"float shortest", StringFormat::Format("{0}", 1.1f), "1.1"},
        Case{"large double in exponent form", StringFormat::Format("{0}", 1e21), "1E+21"},
        Case{"small double in exponent form", StringFormat::Format("{0}", 0.00001), "1E-05"},
        Case{"small double fixed", StringFormat::Format("{0}", 0.0001), "0.0001"},
        Case{"not a number", StringFormat::Format("{0}", std::numeric_limits<double>::quiet_NaN()),
             "NaN"},
        Case{"negative infinity",
             StringFormat::Format("{0:F2}", -std::numeric_limits<double>::infinity()),
             "-Infinity"}));

// Rounding works on the exact stored value, with midpoints going away from zero. 0.125 is exact in
// binary and becomes "0.13", whereas 1.005 is stored slightly below its written value and becomes
// "1.00". 9.96 carries into a new digit as "10.0", and -0.04 loses its sign once it rounds to
// zero. P multiplies by 100 first, so 0.125 gives "12.5 %". E writes at least three exponent
// digits, unlike the two in the plain form.
INSTANTIATE_TEST_SUITE_P(
    NumericFormats, StringFormatTable,
    testing::Values(
        Case{"D pads", StringFormat::Format("{0:D3}", 7), "007"},
        Case{"D negative", StringFormat::Format("{0:D3}", -7), "-007"},
        Case{"N groups int", StringFormat::Format("{0:N0}", 1234567), "1,234,567"},
        Case{"N default decimals", StringFormat::Format("{0:N}", 1234), "1,234.00"},
        Case{"N double", StringFormat::Format("{0:N2}", 1234.5678), "1,234.57"},
        Case{"N negative", StringFormat::Format("{0:N1}", -1234.25), "-1,234.3"},
        Case{"F int", StringFormat::Format("{0:F1}", 3), "3.0"},
        Case{"F midpoint rounds away from zero", StringFormat::Format("{0:F0}", 2.5), "3"},
        Case{"F exact midpoint", StringFormat::Format("{0:F2}", 0.125), "0.13"},
        Case{"F below midpoint", StringFormat::Format("{0:F2}", 1.005), "1.00"},
        Case{"F carries", StringFormat::Format("{0:F1}", 9.96), "10.0"},
        Case{"F negative rounding to zero", StringFormat::Format("{0:F1}", -0.04), "0.0"},
        Case{"X", StringFormat::Format("{0:X}", 255), "FF"},
        Case{"x padded", StringFormat::Format("{0:x4}", 255), "00ff"},
        Case{"P", StringFormat::Format("{0:P1}", 0.125), "12.5 %"},
        Case{"E", StringFormat::Format("{0:E2}", 12345.0), "1.23E+004"},
        Case{"custom zeros", StringFormat::Format("{0:00}", 5), "05"},
        Case{"custom decimals", StringFormat::Format("{0:0.00}", 2.345), "2.35"},
        Case{"custom optional decimals", StringFormat::Format("{0:0.##}", 2.5), "2.5"},
        Case{"custom grouping", StringFormat::Format("{0:#,##0}", 1234567.0), "1,234,567"},
        Case{"custom without integer digit", StringFormat::Format("{0:#.00}", 0.5), ".50"},
        Case{"unknown format letter plain", StringFormat::Format("{0:Q7}", 12), "12"},
        Case{"unknown custom pattern plain", StringFormat::Format("{0:abc}", 12), "12"},
        Case{"D on double prints plainly", StringFormat::Format("{0:D2}", 1.5), "1.5"},
        Case{"format on text ignored", StringFormat::Format("{0:N2}", "t"), "t"}));

// Converting a value directly must agree with printing it through "{0}". Braces inside a value are
// data, so they come out unchanged instead of being read as an item.
TEST(StringFormat, ToTextMatchesPlainItem) {
    EXPECT_EQ(StringFormat::ToText(3.5), "3.5");
    EXPECT_EQ(StringFormat::ToText(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(StringFormat::ToText(std::string("{0}")), "{0}");  // values are never formats
}

}  // namespace
