/*
 * Turns a system clock moment into calendar fields and writes those fields out by a pattern. Both
 * conversions take whole seconds from one helper, let the C library split them into a tm, and
 * share one step that adds the milliseconds. Formatting reads only the fields it is given, so the
 * choice between local time and UTC is made earlier, at conversion.
 */
#include "core/DateTimeFormat.h"

#include <ctime>

namespace ZorviFramework {

namespace {

// tm counts years from 1900 and months from 0, hence the offsets; it holds no fraction, so
// milliseconds come from the moment itself.
CivilTime FromTm(const std::tm& tm, std::chrono::system_clock::time_point moment) {
    CivilTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    const auto sinceEpoch = moment.time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch) -
                    std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    long long millis = ms.count();
    // Casts truncate toward zero, so a moment before 1970 leaves a negative rest: -250 ms becomes
    // 750.
    if (millis < 0) {
        millis += 1000;
    }
    t.millisecond = static_cast<int>(millis);
    return t;
}

// Floors instead of truncating, so -0.25 s gives second -1, which pairs with millisecond 750.
std::time_t Seconds(std::chrono::system_clock::time_point moment) {
    return static_cast<std::time_t>(
        std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count());
}

// Width is a minimum: 7 at width 2 gives "07", while 2024 at width 3 stays whole.
void AppendPadded(std::string& out, int value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) {
        out.append(width - digits.size(), '0');
    }
    out += digits;
}

}  // namespace

CivilTime DateTimeFormat::ToLocal(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = Seconds(moment);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return FromTm(tm, moment);
}

CivilTime DateTimeFormat::ToUtc(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = Seconds(moment);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return FromTm(tm, moment);
}

std::string DateTimeFormat::Format(const CivilTime& time, std::string_view pattern) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            const std::size_t close = pattern.find('\'', i + 1);
            // An unclosed quote runs to the end of the pattern.
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern, i + 1, end - i - 1);
            i = end == pattern.size() ? end : end + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        switch (c) {
            case 'y':
                if (run <= 2) {
                    // Year 2005 gives "05" for yy and "5" for y.
                    AppendPadded(out, time.year % 100, run);
                } else {
                    AppendPadded(out, time.year, run);
                }
                break;
            case 'M':
                AppendPadded(out, time.month, run);
                break;
            case 'd':
                AppendPadded(out, time.day, run);
                break;
            case 'H':
                AppendPadded(out, time.hour, run);
                break;
            case 'm':
                AppendPadded(out, time.minute, run);
                break;
            case 's':
                AppendPadded(out, time.second, run);
                break;
            case 'f': {
                // Fractions of a second: f = tenths, ff = hundredths, fff = milliseconds.
                int value = time.millisecond;
                std::size_t digits = run > 3 ? 3 : run;
                // Drops digits without rounding: 987 ms under ff gives 98.
                for (std::size_t k = digits; k < 3; ++k) {
                    value /= 10;
                }
                AppendPadded(out, value, digits);
                // Runs beyond three digits are filled with zeros, so ffff prints 987 as "9870".
                out.append(run - digits, '0');
                break;
            }
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace ZorviFramework
