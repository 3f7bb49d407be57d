#pragma once
// Whole-second UTC time stamps.

#include <cstdint>

#include "core/TimeUtility.h"

class TimeUtil {
  public:
    TimeUtil() = delete;

    // The same units as TimeUtility.
    static constexpr std::int64_t MIN_TO_SECOND = TimeUtility::MIN_TO_SECOND;
    static constexpr std::int64_t HOUR_TO_MIN = TimeUtility::HOUR_TO_MIN;
    static constexpr std::int64_t HOUR_TO_SECOND = TimeUtility::HOUR_TO_SECOND;
    static constexpr std::int64_t DAY_TO_SECOND = TimeUtility::DAY_TO_SECOND;
    static constexpr std::int64_t TICK_TO_SECOND = TimeUtility::TICK_TO_SECOND;
    static constexpr std::int64_t STAMP_1970_1_1 = TimeUtility::STAMP_1970_1_1;

    // The current UTC time in whole seconds since 1970-01-01 00:00 UTC.
    static std::int32_t GetCurrentTimeStamp();
};
