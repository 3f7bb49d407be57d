#include "core/TimeUtil.h"

#include <chrono>

std::int32_t TimeUtil::GetCurrentTimeStamp() {
    // Ticks (100 ns) since 0001-01-01, as the stamp is defined, then back to 1970.
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
            sinceEpoch)
            .count() +
        STAMP_1970_1_1 * TICK_TO_SECOND;
    return static_cast<std::int32_t>(ticks / TICK_TO_SECOND - STAMP_1970_1_1);
}
