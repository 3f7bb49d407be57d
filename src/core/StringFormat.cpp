// Index: type names; small text helpers (code points, alignment, digit groups); decimal rounding
// and the shortest round-trip form; standard formats (ParseStandard, Exponential,
// FormatInteger, FormatFloating) and custom patterns (FormatCustom); FormatValue per argument;
// StringFormat::FormatArgs, the "{index,alignment:format}" parser (bottom).

#include "core/StringFormat.h"

#include <cxxabi.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace ZorviFramework {

namespace format_detail {

// Falls back to the raw name from type_info when demangling reports a failure, so a caller still
// gets a text to print.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer has to be released with free
    // and not with delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled) {
        return demangled.get();
    }
    return type.name();
}

}  // namespace format_detail

namespace {

// ---- small text helpers -------------------------------------------------------------

std::size_t CodePointCount(std::string_view text) {
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte
    // letter counts as one column. Padding by size() would come out too short for such text.
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// A positive alignment pads on the left and a negative one on the right; zero adds nothing. Text
// longer than the width is never cut. With alignment 6, "42" gets four spaces in front.
void AppendAligned(std::string& out, std::string_view text, int alignment) {
    const std::size_t width = static_cast<std::size_t>(std::abs(alignment));
    const std::size_t length = CodePointCount(text);
    const std::size_t pad = width > length ? width - length : 0;
    if (alignment > 0) {
        out.append(pad, ' ');
    }
    out.append(text);
    if (alignment < 0) {
        out.append(pad, ' ');
    }
}

// Inserts "," between groups of three digits of a run of digits.
std::string Group(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The comma goes where the number of digits still to come is a multiple of three:
        // "1234567" gets one before index 1 (6 left) and index 4 (3 left), giving "1,234,567". The
        // i != 0 test prevents a leading comma for lengths such as 3 or 6.
        if (i != 0 && (digits.size() - i) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(digits[i]);
    }
    return out;
}

// The decimal digits of a magnitude, rounded half away from zero to `decimals` places:
// returns {integer digits, fraction digits}.
struct Decimal {
    std::string integer;
    std::string fraction;
    bool negative = false;
};

// Works on decimal text instead of scaling the double, since a multiplication could itself round a
// value across the midpoint. The digits are printed, cut after the wanted places, and a carry is
// run back through them by hand.
Decimal RoundMagnitude(double value, int decimals) {
    Decimal result;
    result.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Print far more digits than needed; the digits are those of the exact binary value, so
    // the extra ones tell a true midpoint from a value just below it.
    constexpr int kExtra = 25;
    const int precision = decimals + kExtra;
    std::string text(static_cast<std::size_t>(precision) + 340,
                     '\0');  // 309 integer digits at most
    auto printed = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                 std::chars_format::fixed, precision);
    if (printed.ec != std::errc()) {
        result.integer = "0";  // cannot happen: the buffer fits every double
    }
    text.resize(static_cast<std::size_t>(printed.ptr - text.data()));
    if (text.find('.') == std::string::npos) {
        text += ".";
    }
    const std::size_t dot = text.find('.');
    // Without the point, integer and fraction digits form one run, so a carry can pass from the
    // fraction into the integer part; dot remembers where to split again.
    std::string digits = text.substr(0, dot) + text.substr(dot + 1);
    const std::size_t integerLength = dot;
    const std::size_t keep = integerLength + static_cast<std::size_t>(decimals);
    // The first dropped digit decides alone. 0.125 to 2 places has the digits "0125...", keep is 3
    // and digits[3] is '5', so it becomes 0.13. 2.675 is stored slightly below its written value,
    // shows a '4' there and becomes 2.67.
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    std::size_t intLength = integerLength;
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        // The carry ran through nines only, so the number gains a digit: 9.99 to 1 place is cut to
        // "99", turns into "00", then "100". Raising intLength to 2 makes the split give "10" and
        // "0".
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++intLength;
        }
    }
    result.integer = digits.substr(0, intLength);
    result.fraction = digits.substr(intLength);
    // Strip leading zeros of the integer part but keep one.
    const std::size_t nonZero = result.integer.find_first_not_of('0');
    result.integer =
        nonZero == std::string::npos ? std::string("0") : result.integer.substr(nonZero);
    const bool allZero =
        result.integer == "0" && result.fraction.find_first_not_of('0') == std::string::npos;
    // A value that rounds to zero loses its sign, so -0.004 to 2 places reads "0.00" and not
    // "-0.00".
    if (allZero) {
        result.negative = false;
    }
    return result;
}

// Puts the rounded parts together; only the integer digits are grouped, and the point is left out
// when there are no fraction digits.
std::string Join(const Decimal& d, bool grouped, bool forceSign = true) {
    std::string out;
    if (d.negative && forceSign) {
        out.push_back('-');
    }
    out += grouped ? Group(d.integer) : d.integer;
    if (!d.fraction.empty()) {
        out.push_back('.');
        out += d.fraction;
    }
    return out;
}

// Shortest round-trip text of a floating value, switching to exponent form for very large
// and very small magnitudes.
template <class F>
std::string Shortest(F value, int maxFixedExponent) {
    // NaN and the infinities have no digits or exponent to take apart, so they must return before
    // the parsing below.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    char buffer[64];
    // Called without a precision, to_chars gives the fewest digits that read back as the same F.
    // Scientific form always has the shape "d.ddde+XX", which makes digits and exponent easy to
    // separate.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    int exponent = 0;
    // from_chars accepts a leading '-' but not a '+', so a plus sign has to be stepped over first.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    std::string out = negative ? "-" : "";
    // Zero has the single digit "0". A negative zero keeps its sign here and prints "-0", unlike
    // in RoundMagnitude.
    if (digits == "0") {
        return out + "0";
    }
    // Fixed form covers exponents from -4 up to maxFixedExponent - 1. With the double limit of 15,
    // 0.0001 stays fixed while 0.00001 prints "1E-05" and 1e15 prints "1E+15".
    if (exponent >= maxFixedExponent || exponent < -4) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int absExp = std::abs(exponent);
        // The exponent has at least two digits here, whereas Exponential pads to three.
        if (absExp < 10) {
            out.push_back('0');
        }
        out += std::to_string(absExp);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        // The first significant digit stands at place -exponent, so one zero fewer goes before it:
        // 0.0015 has digits "15" and exponent -3, giving "0." + "00" + "15".
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // An exponent of n means n + 1 integer digits. 1500 has digits "15" and exponent 3, so two
    // zeros are added; 12.5 has "125" and exponent 1, so the point goes after "12".
    const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
    } else {
        out.append(digits, 0, intDigits);
        out.push_back('.');
        out.append(digits, intDigits);
    }
    return out;
}

// An unset precision is kept apart from 0, because each letter picks its own default: 2 for N, F
// and P, 6 for E, 0 for D and X.
struct StandardFormat {
    char letter = 0;               // upper-cased standard format letter, 0 when custom/none
    bool lowerCase = false;        // for x
    std::optional<int> precision;  // the digits after the letter
};

// Returns letter 0 for an empty format and nullopt for text that is no standard format, which
// tells the callers to try FormatCustom. "N2" gives 'N' with precision 2, while "#,##0" gives
// nullopt because it does not start with a letter.
std::optional<StandardFormat> ParseStandard(std::string_view format) {
    if (format.empty()) {
        return StandardFormat{};
    }
    const char c = format.front();
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        return std::nullopt;
    }
    StandardFormat fmt;
    fmt.letter = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    fmt.lowerCase = c >= 'a';
    std::string_view rest = format.substr(1);
    if (!rest.empty()) {
        int precision = 0;
        const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), precision);
        // The number must use up the whole tail, so "N2x" is refused, as is "D100" for being above
        // 99. FormatCustom then refuses these too because of the letter, and the value ends up
        // printed plainly.
        if (ec != std::errc() || ptr != rest.data() + rest.size() || precision > 99) {
            return std::nullopt;
        }
        fmt.precision = precision;
    }
    return fmt;
}

// Custom numeric patterns made of 0 # , and one "." ("0.00", "#,##0", "000").
std::optional<std::string> FormatCustom(double value, std::string_view pattern) {
    if (pattern.empty() || pattern.find_first_not_of("0#,.") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t dot = pattern.find('.');
    if (dot != std::string_view::npos && pattern.find('.', dot + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view integerPart = pattern.substr(0, dot);
    const std::string_view fractionPart =
        dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    int minInteger = 0;
    bool grouped = false;
    for (std::size_t i = 0; i < integerPart.size(); ++i) {
        if (integerPart[i] == '0') {
            ++minInteger;
        } else if (integerPart[i] == ',' && i + 1 < integerPart.size()) {
            grouped = true;
        }
    }
    int minFraction = 0;
    int maxFraction = 0;
    for (char c : fractionPart) {
        if (c == '0') {
            ++minFraction;
            ++maxFraction;
        } else if (c == '#') {
            ++maxFraction;
        }
    }
    // Rounds to the most places the pattern allows, then drops trailing zeros down to the places
    // marked '0'. With "0.0#", 1.5 becomes "1.50" and then "1.5", and 2 becomes "2.0".
    Decimal d = RoundMagnitude(value, maxFraction);
    while (static_cast<int>(d.fraction.size()) > minFraction && !d.fraction.empty() &&
           d.fraction.back() == '0') {
        d.fraction.pop_back();
    }
    // A pattern without '0' before the point hides a zero integer part, so "#.##" prints 0.5 as
    // ".5".
    if (d.integer == "0" && minInteger == 0) {
        d.integer.clear();
    }
    // Padding has to come before grouping so that the added zeros are grouped too: 1234 with
    // "00,000" becomes "01234" and then "01,234".
    if (static_cast<int>(d.integer.size()) < minInteger) {
        d.integer.insert(0, static_cast<std::size_t>(minInteger) - d.integer.size(), '0');
    }
    // A zero under a pattern of only '#' has lost all its digits by now; one is put back so that
    // the output is not empty.
    if (d.integer.empty() && d.fraction.empty()) {
        d.integer = "0";
    }
    std::string out = d.negative ? "-" : "";
    out += grouped ? Group(d.integer) : d.integer;
    if (!d.fraction.empty()) {
        out.push_back('.');
        out += d.fraction;
    }
    return out;
}

// Takes the text of printf apart at the 'e' and rebuilds it with a wider exponent: 1500 prints as
// "1.500000e+03" and becomes "1.500000E+003". Exponents that already have three digits stay as
// they are. The case of the format letter carries over to the 'e'.
std::string Exponential(double value, const StandardFormat& fmt) {
    const int precision = fmt.precision.value_or(6);
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    std::string text(buffer);
    // glibc prints e+05; the game's texts use three exponent digits as in 1.500000E+005.
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const char sign = text[e + 1];
    std::string exp = text.substr(e + 2);
    while (exp.size() < 3) {
        exp.insert(exp.begin(), '0');
    }
    return mantissa + (fmt.lowerCase ? "e" : "E") + sign + exp;
}

// Integers keep their exact magnitude (no detour through double for plain and D/X forms).
std::string FormatInteger(bool negative, unsigned long long magnitude, std::string_view format) {
    const auto plain = [&] { return (negative ? "-" : "") + std::to_string(magnitude); };
    const auto asDouble = [&] {
        const double d = static_cast<double>(magnitude);
        return negative ? -d : d;
    };
    const std::optional<StandardFormat> fmt = ParseStandard(format);
    if (!fmt) {
        // A format that is neither standard nor a usable custom pattern falls back to the plain
        // number.
        return FormatCustom(asDouble(), format).value_or(plain());
    }
    switch (fmt->letter) {
        case 0:
        case 'G':
        case 'R':
            return plain();
        // The precision counts digits without the sign, so -5 with "D3" prints "-005".
        case 'D': {
            std::string digits = std::to_string(magnitude);
            const std::size_t width = static_cast<std::size_t>(fmt->precision.value_or(0));
            if (digits.size() < width) {
                digits.insert(0, width - digits.size(), '0');
            }
            return (negative ? "-" : "") + digits;
        }
        case 'X': {
            // Rebuilds the two's complement bits from the magnitude, so hex output carries no
            // minus sign. The width is 64 bits whatever type the caller passed: -1 prints as
            // sixteen F digits.
            unsigned long long bits = negative ? (~magnitude + 1ULL) : magnitude;
            char buffer[32];
            const auto res = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
            std::string digits(buffer, res.ptr);
            if (!fmt->lowerCase) {
                for (char& c : digits) {
                    if (c >= 'a' && c <= 'f') {
                        c = static_cast<char>(c - 'a' + 'A');
                    }
                }
            }
            const std::size_t width = static_cast<std::size_t>(fmt->precision.value_or(0));
            if (digits.size() < width) {
                digits.insert(0, width - digits.size(), '0');
            }
            return digits;
        }
        // An integer has no fraction, so the decimals are plain zeros added as text and the value
        // stays exact: 1234 with "N2" gives "1,234.00".
        case 'N': {
            std::string out = negative ? "-" : "";
            out += Group(std::to_string(magnitude));
            const int decimals = fmt->precision.value_or(2);
            if (decimals > 0) {
                out.push_back('.');
                out.append(static_cast<std::size_t>(decimals), '0');
            }
            return out;
        }
        case 'F': {
            std::string out = plain();
            const int decimals = fmt->precision.value_or(2);
            if (decimals > 0) {
                out.push_back('.');
                out.append(static_cast<std::size_t>(decimals), '0');
            }
            return out;
        }
        case 'P':
            return Join(RoundMagnitude(asDouble() * 100.0, fmt->precision.value_or(2)), true) +
                   " %";
        case 'E':
            return Exponential(asDouble(), *fmt);
        default:
            return plain();
    }
}

template <class F>
std::string FormatFloating(F value, std::string_view format) {
    // Exponents from 7 (float) or 15 (double) switch the plain form to exponent notation: 1234567
    // as a float stays fixed, 12345678 prints "1.2345678E+07".
    const int maxFixedExponent = std::is_same_v<F, float> ? 7 : 15;
    // Uses value in its own type F. Widened to double first, 0.1f would need many more digits to
    // round-trip and would no longer print as "0.1".
    const auto plain = [&] { return Shortest(value, maxFixedExponent); };
    if (std::isnan(value) || std::isinf(value)) {
        return plain();
    }
    // Widening a float is exact, so many decimals show the value actually stored: 0.1f with "F10"
    // gives "0.1000000015".
    const double d = static_cast<double>(value);
    const std::optional<StandardFormat> fmt = ParseStandard(format);
    if (!fmt) {
        return FormatCustom(d, format).value_or(plain());
    }
    switch (fmt->letter) {
        case 'F':
            return Join(RoundMagnitude(d, fmt->precision.value_or(2)), false);
        case 'N':
            return Join(RoundMagnitude(d, fmt->precision.value_or(2)), true);
        case 'P':
            return Join(RoundMagnitude(d * 100.0, fmt->precision.value_or(2)), true) + " %";
        case 'E':
            return Exponential(d, *fmt);
        // G, R, an empty format and letters meant for integers such as D and X end here, and a
        // precision given with them is ignored.
        default:
            return plain();
    }
}

// Only numbers look at the format string; an absent value gives empty text, and booleans and texts
// print as they are. Alignment is applied later, so an empty result is still padded.
std::string FormatValue(const FormatArg& arg, std::string_view format) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::nullptr_t>) {
                return {};
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<V, long long>) {
                const bool negative = v < 0;
                // Negating the smallest long long as a signed value would overflow; the unsigned
                // subtraction wraps and gives its magnitude, 2^63.
                const unsigned long long magnitude = negative
                                                         ? 0ULL - static_cast<unsigned long long>(v)
                                                         : static_cast<unsigned long long>(v);
                return FormatInteger(negative, magnitude, format);
            } else if constexpr (std::is_same_v<V, unsigned long long>) {
                return FormatInteger(false, v, format);
            } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
                return FormatFloating(v, format);
            } else {
                return std::string(v);
            }
        },
        arg.value());
}

// Reads a run of decimal digits; false when there is none or it overflows.
bool ReadNumber(std::string_view text, std::size_t& pos, int& number) {
    const std::size_t start = pos;
    long long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        // The limit is tested after each digit, so value cannot overflow however long the run is,
        // and the result fits an int. It also caps the padding an alignment can ask for. On this
        // exit number is left unchanged.
        if (value > 1'000'000) {
            return false;
        }
        ++pos;
    }
    number = static_cast<int>(value);
    return pos > start;
}

void SkipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
}

}  // namespace

// Scans left to right, and each pass of the loop moves pos forward by at least one character.
// Values are inserted as finished text and not scanned again, so braces inside an argument are
// harmless to the parsing.
std::string StringFormat::FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos];
        if (c == '}') {
            // "}}" is one brace; a lone closing brace is kept as written.
            out.push_back('}');
            pos += (pos + 1 < format.size() && format[pos + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            // Copies plain text in one piece up to the next brace. The current character is not a
            // brace, so end lies beyond pos.
            const std::size_t next = format.find_first_of("{}", pos);
            const std::size_t end = next == std::string_view::npos ? format.size() : next;
            out.append(format, pos, end - pos);
            pos = end;
            continue;
        }
        // Has to be tested before an item is parsed: "{{0}}" then yields "{", "0" and "}" instead
        // of the first value.
        if (pos + 1 < format.size() && format[pos + 1] == '{') {
            out.push_back('{');
            pos += 2;
            continue;
        }
        // A format item: {index[,alignment][:format]}
        const std::size_t itemStart = pos;
        std::size_t p = pos + 1;
        int index = 0;
        int alignment = 0;
        // The index must follow the brace directly, so "{ 0}" is kept as text, while spaces after
        // the index are allowed.
        bool valid = ReadNumber(format, p, index);
        SkipSpaces(format, p);
        if (valid && p < format.size() && format[p] == ',') {
            ++p;
            SkipSpaces(format, p);
            bool negative = false;
            if (p < format.size() && format[p] == '-') {
                negative = true;
                ++p;
            }
            int width = 0;
            valid = ReadNumber(format, p, width);
            // The minus sign is read apart because ReadNumber takes digits only; "{2,-4}" gives
            // -4, which AppendAligned treats as left-aligned.
            alignment = negative ? -width : width;
            SkipSpaces(format, p);
        }
        std::string_view itemFormat;
        if (valid && p < format.size() && format[p] == ':') {
            const std::size_t fmtStart = p + 1;
            // The format runs to the first closing brace, so it cannot contain one itself. For
            // "{0:N2}" itemFormat is "N2" and p ends up on the brace, where the check below
            // expects it.
            const std::size_t close = format.find('}', fmtStart);
            if (close == std::string_view::npos) {
                valid = false;
            } else {
                itemFormat = format.substr(fmtStart, close - fmtStart);
                p = close;
            }
        }
        // The index is compared with the argument count here, before it is used, so "{5}" with one
        // value stays in the output as text.
        valid = valid && p < format.size() && format[p] == '}' &&
                static_cast<std::size_t>(index) < args.size();
        if (!valid) {
            // Not a usable item: keep its text and go on after the opening brace.
            out.push_back('{');
            // Resuming right after the brace, and not behind the whole item, lets a usable item
            // further in still be filled: "{x {0}}" with the value 7 gives "{x 7}".
            pos = itemStart + 1;
            continue;
        }
        AppendAligned(out, FormatValue(args[static_cast<std::size_t>(index)], itemFormat),
                      alignment);
        pos = p + 1;
    }
    return out;
}

}  // namespace ZorviFramework
