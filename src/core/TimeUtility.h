#pragma once
// Time stamps of the game: the current time, its compact text form and a millisecond
// stamp for measuring how long something took.

#include <chrono>
#include <cstdint>
#include <string>

class TimeUtility {
  public:
    TimeUtility() = delete;

    static constexpr std::int64_t MIN_TO_SECOND = 60;
    static constexpr std::int64_t HOUR_TO_MIN = 60;
    static constexpr std::int64_t HOUR_TO_SECOND = 3600;
    static constexpr std::int64_t DAY_TO_SECOND = 86400;
    // 100-nanosecond ticks per second.
    static constexpr std::int64_t TICK_TO_SECOND = 10000000;
    // Seconds from 0001-01-01 to 1970-01-01.
    static constexpr std::int64_t STAMP_1970_1_1 = 62135596800;
    // Seconds added to the current time (a tester's knob; nothing changes it).
    static constexpr std::int64_t CHEAT_TIME_OFFSET = 0;

    // The current UTC time plus CHEAT_TIME_OFFSET seconds.
    static std::chrono::system_clock::time_point GetCurrentTime();

    // The current local time as "yyyyMMddTHHmmss".
    static std::string GetFormatCurrentTime();

    // Milliseconds from 1970-01-01 00:00 to now (UTC), minus the local zone's UTC offset on
    // 1970-01-01. Only differences of two such values mean anything.
    static std::int64_t CurTimeToTimestampInMilliseconds();
};
