/*
 * Reads the system clock as a time point shifted by CHEAT_TIME_OFFSET, as local-time text, and as
 * a millisecond count.
 */
#include "core/TimeUtility.h"

#include <ctime>

#include "core/DateTimeFormat.h"

std::chrono::system_clock::time_point TimeUtility::GetCurrentTime() {
    return std::chrono::system_clock::now() + std::chrono::seconds(CHEAT_TIME_OFFSET);
}

std::string TimeUtility::GetFormatCurrentTime() {
    using ZorviFramework::DateTimeFormat;
    return DateTimeFormat::Format(DateTimeFormat::LocalNow(), "yyyyMMddTHHmmss");
}

std::int64_t TimeUtility::CurTimeToTimestampInMilliseconds() {
    const auto now = std::chrono::system_clock::now();
    const std::int64_t utcMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // The local zone's offset from UTC on 1970-01-01 (at midnight UTC).
    const std::time_t epoch = 0;
    std::tm local{};
    localtime_r(&epoch, &local);
    // tm_gmtoff counts seconds east of UTC, so a zone one hour ahead in 1970 gives 3600 * 1000 =
    // 3600000 ms to subtract.
    const std::int64_t offsetMs = static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
    return utcMs - offsetMs;
}
