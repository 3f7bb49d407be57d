#pragma once
// Whole-second UTC time stamps.

#include <cstdint>

class TimeUtil {
  public:
    TimeUtil() = delete;

    static constexpr std::int64_t MIN_TO_SECOND = 60;
    static constexpr std::int64_t HOUR_TO_MIN = 60;
    static constexpr std::int64_t HOUR_TO_SECOND = 3600;
    static constexpr std::int64_t DAY_TO_SECOND = 86400;
    static constexpr std::int64_t TICK_TO_SECOND = 10000000;
    static constexpr std::int64_t STAMP_1970_1_1 = 62135596800;

    // The current UTC time in whole seconds since 1970-01-01 00:00 UTC.
    static std::int32_t GetCurrentTimeStamp();
};
