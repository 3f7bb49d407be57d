#pragma once
// Calendar parts of a moment and the date patterns the game writes into log lines, file
// names and time stamps ("yyyy-MM-dd-HH-mm-ss", "HH:mm:ss.fff", "yyyyMMddTHHmmss").

#include <chrono>
#include <string>
#include <string_view>

namespace ZorviFramework {

struct CivilTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class DateTimeFormat {
  public:
    static CivilTime ToLocal(std::chrono::system_clock::time_point moment);
    static CivilTime ToUtc(std::chrono::system_clock::time_point moment);
    static CivilTime LocalNow() { return ToLocal(std::chrono::system_clock::now()); }

    // Pattern letters: yyyy, MM, dd, HH, mm, ss, fff (and shorter runs: M, d, H, m, s, f, ff);
    // text in single quotes and every other character are copied as they are.
    static std::string Format(const CivilTime& time, std::string_view pattern);
};

}  // namespace ZorviFramework
