/*
 * Tests the small shared helpers: clocks and time stamps, date patterns, list search, a two-level
 * dictionary and empty-text checks. Functions that read the current time cannot be compared with a
 * fixed value, so the tests take the clock before and after the call and require the result to lie
 * between the two. Tests that depend on local time set the zone through a scope object that puts
 * the old one back. The remaining helpers work on fixed data and are checked exactly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/DateTimeFormat.h"
#include "core/EngineExtensions.h"
#include "core/ListUtil.h"
#include "core/MultiKeyDictionary.h"
#include "core/TimeUtil.h"
#include "core/TimeUtility.h"

namespace {

using Clock = std::chrono::system_clock;

// Drops the fraction of a second, as the stamp under test does, so that both can be compared as
// whole numbers.
std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch())
        .count();
}

std::int64_t MillisNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

// Sets the process's time zone for one test and restores it afterwards.
class ZoneScope {
  public:
    // The old value is copied into a string because the pointer from getenv may become invalid
    // once setenv changes the variable. The tzset call makes the C library take over the new zone.
    // The environment belongs to the whole process, so scopes must not overlap on different
    // threads.
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    // A variable that was not set before is removed again, not set to some text, since the C
    // library treats the two differently. The second tzset is needed for the restored zone to take
    // effect.
    ~ZoneScope() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST(TimeUtility, CurrentTimeIsUtcNow) {
    const auto before = Clock::now();
    const auto now = TimeUtility::GetCurrentTime();
    const auto after = Clock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(TimeUtility, FormattedTimeIsLocalCompactText) {
    ZoneScope zone("XYZ-9");  // nine hours east of UTC, no tz database needed
    const auto before = Clock::now();
    const std::string text = TimeUtility::GetFormatCurrentTime();
    const auto after = Clock::now();

    ASSERT_TRUE(std::regex_match(text, std::regex(R"(\d{8}T\d{6})"))) << text;
    using ZorviFramework::DateTimeFormat;
    const std::string early =
        DateTimeFormat::Format(DateTimeFormat::ToLocal(before), "yyyyMMddTHHmmss");
    const std::string late =
        DateTimeFormat::Format(DateTimeFormat::ToLocal(after), "yyyyMMddTHHmmss");
    // The clock may move to the next second during the call, so the text may match either bound.
    EXPECT_TRUE(text == early || text == late)
        << text << " not in [" << early << ", " << late << "]";
    // The hour is the local one.
    const std::string utc = DateTimeFormat::Format(DateTimeFormat::ToUtc(before), "HH");
    // In yyyyMMddTHHmmss the date fills positions 0 to 7 and the T position 8, so the hour starts
    // at 9. The remainder handles midnight: 23 UTC plus 9 gives 8.
    const int localHour = std::stoi(text.substr(9, 2));
    EXPECT_EQ(localHour, (std::stoi(utc) + 9) % 24);
}

// The stamp is not plain UTC milliseconds: the zone's offset is taken off. In these zone strings a
// minus sign means east of UTC, so XYZ-8 gives a stamp 28,800,000 lower than the UTC count, and
// XYZ+5 one that is 18,000,000 higher.
TEST(TimeUtility, MillisecondStampSubtractsThe1970ZoneOffset) {
    struct Zone {
        const char* tz;
        std::int64_t offsetMs;
    };
    for (const Zone zone :
         {Zone{"UTC0", 0}, Zone{"XYZ-8", 8 * 3600 * 1000LL}, Zone{"XYZ+5", -5 * 3600 * 1000LL}}) {
        ZoneScope scope(zone.tz);
        const std::int64_t before = MillisNow();
        const std::int64_t stamp = TimeUtility::CurTimeToTimestampInMilliseconds();
        const std::int64_t after = MillisNow();
        EXPECT_GE(stamp, before - zone.offsetMs) << zone.tz;
        EXPECT_LE(stamp, after - zone.offsetMs) << zone.tz;
    }
}

TEST(TimeUtil, StampIsWholeUtcSecondsSince1970) {
    const std::int64_t before = SecondsNow();
    const std::int32_t stamp = TimeUtil::GetCurrentTimeStamp();
    const std::int64_t after = SecondsNow();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST(DateTimeFormat, PatternsOfTheLogsAndStamps) {
    // Small values are chosen on purpose, because they show whether a field is padded: MM gives
    // "03" but M gives "3". Fractions are cut and not rounded, so 45 milliseconds print as "045"
    // with fff and "04" with ff. Quoted letters are copied literally, and so is the bare T.
    const ZorviFramework::CivilTime t{2024, 3, 5, 14, 7, 9, 45};
    using ZorviFramework::DateTimeFormat;
    EXPECT_EQ(DateTimeFormat::Format(t, "yyyy-MM-dd-HH-mm-ss"), "2024-03-05-14-07-09");
    EXPECT_EQ(DateTimeFormat::Format(t, "yyyy-MM-ddTHH:mm:ss"), "2024-03-05T14:07:09");
    EXPECT_EQ(DateTimeFormat::Format(t, "HH:mm:ss.fff"), "14:07:09.045");
    EXPECT_EQ(DateTimeFormat::Format(t, "yyyyMMddTHHmmss"), "20240305T140709");
    EXPECT_EQ(DateTimeFormat::Format(t, "yy/M/d H:m:s.ff"), "24/3/5 14:7:9.04");
    EXPECT_EQ(DateTimeFormat::Format(t, "'yyyy' yyyy"), "yyyy 2024");
}

TEST(DateTimeFormat, LocalAndUtcPartsOfOneMoment) {
    // Two hours east moves 23:30 past midnight, so the date has to change along with the hour,
    // while the milliseconds stay the same in both forms.
    ZoneScope zone("XYZ-2");
    // 2024-03-05 23:30:00.250 UTC
    const Clock::time_point moment =
        Clock::from_time_t(1709681400) + std::chrono::milliseconds(250);
    using ZorviFramework::DateTimeFormat;
    EXPECT_EQ(DateTimeFormat::Format(DateTimeFormat::ToUtc(moment), "yyyy-MM-dd HH:mm:ss.fff"),
              "2024-03-05 23:30:00.250");
    EXPECT_EQ(DateTimeFormat::Format(DateTimeFormat::ToLocal(moment), "yyyy-MM-dd HH:mm:ss.fff"),
              "2024-03-06 01:30:00.250");
}

TEST(ListUtil, FirstMatchByPositionOrNone) {
    std::vector<int> values{4, 7, 8, 9};
    // 4 fails the first condition and 7 is odd, so 8 at index 2 is the first match. The result
    // points into the vector itself and is valid only as long as the vector does not reallocate.
    int* even = ListUtil::FindFirstOrDefault(values, [](int v) { return v > 4 && v % 2 == 0; });
    ASSERT_NE(even, nullptr);
    EXPECT_EQ(even, &values[2]);
    EXPECT_EQ(ListUtil::FindFirstOrDefault(values, [](int v) { return v > 100; }), nullptr);

    const std::vector<std::string> empty;
    EXPECT_EQ(ListUtil::FindFirstOrDefault(empty, [](const std::string&) { return true; }),
              nullptr);
}

TEST(MultiKeyDictionary, ContainsKeyNeverCreatesAndIndexerDoes) {
    ZorviFramework::MultiKeyDictionary<std::string, int, std::string> map;
    // Indexing creates what is missing at both levels: the inner map for "stage1" and then its
    // entry 3.
    map["stage1"][3] = "level 3";

    EXPECT_TRUE(map.ContainsKey("stage1", 3));
    EXPECT_FALSE(map.ContainsKey("stage1", 4));
    EXPECT_FALSE(map.ContainsKey("stage2", 3));
    EXPECT_EQ(map.size(), 1u);  // the test for stage2 made no inner map

    // Merely indexing adds an empty inner map. The size counts outer keys and rises to 2, and the
    // one-key check now succeeds while the two-key check still fails.
    auto& inner = map["stage2"];
    EXPECT_TRUE(inner.empty());
    EXPECT_EQ(map.size(), 2u);
    EXPECT_TRUE(map.ContainsKey("stage2"));
    EXPECT_FALSE(map.ContainsKey("stage2", 3));
}

// Covers the three forms a text can take here: character pointer, string and optional string. A
// null pointer and an optional without a value count as empty, but a single space does not, so
// nothing is trimmed before the check.
TEST(EngineExtensions, MissingOrEmptyText) {
    const char* missing = nullptr;
    EXPECT_TRUE(EngineExtensions::IsNullOrEmpty(missing));
    EXPECT_TRUE(EngineExtensions::IsNullOrEmpty(""));
    EXPECT_TRUE(EngineExtensions::IsNullOrEmpty(std::string()));
    EXPECT_TRUE(EngineExtensions::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_FALSE(EngineExtensions::IsNullOrEmpty(" "));
    EXPECT_FALSE(EngineExtensions::IsNullOrEmpty(std::string("x")));
    EXPECT_FALSE(EngineExtensions::IsNullOrEmpty(std::optional<std::string>("x")));
}

}  // namespace
