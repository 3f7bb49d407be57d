// The player records: first launch, the day count, settings and where their changes go, and
// what survives a restart.

#include "storage/PlayerGlobalData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "storage/StorageTool.h"

namespace {

using namespace storage_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Tools::Nrbf::DateTime;

// Starting a second holder in the same test stands for a restart of the game: the data directory
// stays the same for the whole test, so what the first holder saved is what the next one loads.
class PlayerGlobalDataTest : public DataDirTest {
  protected:
    // A fresh holder, as at the start of a run, whose outside calls are recorded.
    PlayerGlobalData Start() {
        // Saves queued by an earlier holder must reach the disk first, or the new holder could
        // load an older record.
        StorageTool::WaitForBackgroundSaves();
        PlayerGlobalData::Services s;
        // The callbacks write into the fixture's own list, so every holder started in one test
        // shares one log, in call order. std::to_string prints a float with six decimals, which is
        // why the tests expect texts such as "0.800000".
        s.setEffectVolume = [this](float v) { calls.push_back("sound " + std::to_string(v)); };
        s.setMusicVolume = [this](float v) { calls.push_back("music " + std::to_string(v)); };
        s.setLanguageName = [this](const std::string& n) { calls.push_back("language " + n); };
        s.resetPagesLanguage = [this] { calls.push_back("pages"); };
        s.vibrateMediumImpact = [this] { calls.push_back("vibrate"); };
        return PlayerGlobalData(s);
    }

    // Reads the record back from disk instead of asking the holder, so a change that stayed in
    // memory is noticed. A failed load marks the test as failed but still returns the record,
    // because a fatal ASSERT cannot be used in a function that returns a value.
    template <class T>
    T Stored() {
        StorageTool::WaitForBackgroundSaves();
        T record;
        EXPECT_TRUE(StorageTool::LoadClassFromLocal(record));
        return record;
    }

    std::vector<std::string> calls;
};

TEST_F(PlayerGlobalDataTest, FirstLaunchMakesAndSavesTheDefaults) {
    PlayerGlobalData data = Start();
    data.InitUserData();
    const DateTime today = DateTime::UtcNow().Date();
    EXPECT_EQ(data.Level(), 1);
    // The day of the first launch already counts as day 1, not 0.
    EXPECT_EQ(data.GapDays(), 1);
    // The record keeps midnight of the UTC day, not the moment of the start.
    EXPECT_EQ(data.LastGameTime().Ticks(), today.Ticks());
    EXPECT_FALSE(data.HasShowRate());
    EXPECT_FALSE(data.HasFinishRate());
    EXPECT_EQ(data.pourWater, AudioType::PourWater1);
    // Fatal on purpose, because the next line dereferences the optional.
    ASSERT_TRUE(data.userData->UserCreatedTimestamp.has_value());
    EXPECT_THAT(*data.userData->UserCreatedTimestamp, ::testing::MatchesRegex("[0-9]{8}T[0-9]{6}"));
    EXPECT_EQ(Stored<UserData>(), *data.userData);

    EXPECT_TRUE(data.Sound());
    EXPECT_TRUE(data.Music());
    EXPECT_TRUE(data.Vibration());
    EXPECT_FALSE(data.IsCheatUser());
    EXPECT_EQ(data.Language(), LanguageType::English);
    // Neither the first launch nor the reads above send volumes out; the language name is the
    // single outside call.
    EXPECT_THAT(calls, ElementsAre("language English"));
    EXPECT_EQ(Stored<LocalSetting>(), data.Setting());
}

TEST_F(PlayerGlobalDataTest, DaysCountOncePerUtcCalendarDay) {
    // This temporary holder is gone after the statement, so the next one can learn about the first
    // start from the file alone.
    Start().InitUserData();
    PlayerGlobalData sameDay = Start();
    sameDay.InitUserData();
    EXPECT_EQ(sameDay.GapDays(), 1);

    // The last start was yesterday.
    UserData stored = Stored<UserData>();
    // The stored time is a midnight, so one day of ticks less is exactly the midnight before. The
    // next start then sees a new day and counts 1 up to 2.
    stored.LastGameTime = stored.LastGameTime.AddTicks(-DateTime::kTicksPerDay);
    StorageTool::SaveClassToLocal(stored);
    PlayerGlobalData nextDay = Start();
    nextDay.InitUserData();
    EXPECT_EQ(nextDay.GapDays(), 2);
    EXPECT_EQ(nextDay.LastGameTime().Ticks(), DateTime::UtcNow().Date().Ticks());
    EXPECT_EQ(Stored<UserData>().GapDays, 2);
}

TEST_F(PlayerGlobalDataTest, UnreadableRecordsFallBackToDefaults) {
    WriteBytes(File("UserData"), "damaged");
    WriteBytes(File("LocalSetting"), "damaged");
    // The capture stays open until the settings have been read through Music() as well, so that
    // messages from loading either record fall inside it.
    testing::internal::CaptureStderr();
    PlayerGlobalData data = Start();
    data.InitUserData();
    EXPECT_TRUE(data.Music());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("【本地读取数据异常】:"));
    EXPECT_EQ(data.Level(), 1);
    // The defaults also replace the damaged files, so both records load again from disk.
    EXPECT_EQ(Stored<UserData>().GapDays, 1);
    EXPECT_TRUE(Stored<LocalSetting>().Music);
}

TEST_F(PlayerGlobalDataTest, ProgressChangesAreSavedAndSurviveARestart) {
    PlayerGlobalData data = Start();
    data.InitUserData();
    data.EnterNextLevel();
    data.EnterNextLevel();
    data.SetHasShowRate(true);
    data.SetHasFinishRate(true);
    // A fixed instant lets the value after the restart be compared exactly, without depending on
    // the clock.
    const DateTime shown = DateTime::FromTicks(638000000000000000, Tools::Nrbf::DateTimeKind::Utc);
    data.SetLastPopRateGameTime(shown);

    PlayerGlobalData again = Start();
    again.InitUserData();
    // A new player starts at level 1, and two wins give 3.
    EXPECT_EQ(again.Level(), 3);
    EXPECT_TRUE(again.HasShowRate());
    EXPECT_TRUE(again.HasFinishRate());
    EXPECT_EQ(again.LastPopRateGameTime(), shown);

    again.SetLevel(40);
    EXPECT_EQ(Stored<UserData>().Level, 40);
}

// Stored counts at the edges of their range: the level and the day count stop at the largest
// value instead of wrapping, and a level below 1 is level 1.
TEST_F(PlayerGlobalDataTest, LevelAndDayCountsStayInRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t storedLevel;
        std::int32_t storedDays;
        std::int32_t level;      // as read
        std::int32_t nextLevel;  // after a win
        std::int32_t days;       // after the first start of a new day
    };
    // In the row {-7, 3} the level reads as 1 and a win makes it 2, while the days go from 3 to 4.
    // The row with kMin shows that the day count has no lower bound: it simply becomes kMin + 1,
    // whereas the level is lifted to 1.
    const Case cases[] = {
        {kMax, kMax, kMax, kMax, kMax},
        {kMax - 1, kMax - 1, kMax - 1, kMax, kMax},
        {0, 0, 1, 2, 1},
        {-7, 3, 1, 2, 4},
        {kMin, kMin, 1, 2, kMin + 1},
        {41, 9, 41, 42, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.storedLevel) + ", days " +
                     std::to_string(c.storedDays));
        UserData stored = UserData::CreateDefault();
        stored.Level = c.storedLevel;
        stored.GapDays = c.storedDays;
        // With yesterday as the last game day, InitUserData counts exactly one new day for each
        // row.
        stored.LastGameTime = DateTime::UtcNow().Date().AddTicks(-DateTime::kTicksPerDay);
        StorageTool::SaveClassToLocal(stored);

        PlayerGlobalData data = Start();
        data.InitUserData();
        EXPECT_EQ(data.Level(), c.level);
        EXPECT_EQ(data.GapDays(), c.days);
        // The win counts from the level as read, not as stored: a stored 0 reads as 1 and becomes
        // 2.
        data.EnterNextLevel();
        EXPECT_EQ(data.Level(), c.nextLevel);
        EXPECT_EQ(Stored<UserData>().Level, c.nextLevel);
    }
    PlayerGlobalData data = Start();
    data.InitUserData();
    // The lower limit holds for writing too: -3 is stored as 1, so the file itself never receives
    // the bad value here.
    data.SetLevel(-3);
    EXPECT_EQ(Stored<UserData>().Level, 1);
}

TEST_F(PlayerGlobalDataTest, SavingWithoutAProgressRecordIsRefusedAndLogged) {
    // InitUserData is left out on purpose, so the holder has no progress record to save.
    PlayerGlobalData data = Start();
    testing::internal::CaptureStderr();
    data.EnterNextLevel();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("用户信息为空不能保存"));
    // Without the wait, a wrongly queued save could still create the file after the check.
    StorageTool::WaitForBackgroundSaves();
    EXPECT_FALSE(fs::exists(File("UserData")));
}

TEST_F(PlayerGlobalDataTest, SettingChangesReachTheSoundManagerAndAreRemembered) {
    PlayerGlobalData data = Start();
    // Loading the settings reports the language once; doing it before the clear keeps that call
    // out of the expected list.
    data.Setting();
    calls.clear();
    data.SetMusic(false);
    data.SetSound(false);
    data.SetVibration(false);
    data.SetCheat(true);
    // Switching off sends volume 0. The vibration and cheat switches cause no outside call, so two
    // entries are the whole list.
    EXPECT_THAT(calls, ElementsAre("music 0.000000", "sound 0.000000"));

    PlayerGlobalData restarted = Start();
    EXPECT_FALSE(restarted.Music());
    EXPECT_FALSE(restarted.Sound());
    EXPECT_FALSE(restarted.Vibration());
    EXPECT_TRUE(restarted.IsCheatUser());
    calls.clear();
    restarted.SetMusic(true);
    restarted.SetSound(true);
    // Switching on does not mean full volume for both: music returns to 0.8, sound effects to 1.0.
    EXPECT_THAT(calls, ElementsAre("music 0.800000", "sound 1.000000"));
}

TEST_F(PlayerGlobalDataTest, VibrationFollowsTheSwitch) {
    PlayerGlobalData data = Start();
    data.Setting();
    calls.clear();
    data.OpenVirbation();
    data.SetVibration(false);
    data.OpenVirbation();
    // The first call vibrates and the one after switching off does not, which leaves a single
    // entry.
    EXPECT_THAT(calls, ElementsAre("vibrate"));
}

// Records what the bus delivered, with what the store held at that moment.
struct LanguageEventProbe {
    // The handler is registered as a plain function pointer and cannot capture the fixture, so the
    // list is reached through this static. It must be set before the event fires.
    static inline std::vector<std::string>* calls = nullptr;
    static void OnRefreshLanguage() {
        // Counts a save that was merely queued before the event as stored. A save requested after
        // the event would still show the old language here.
        StorageTool::WaitForBackgroundSaves();
        LocalSetting stored;
        StorageTool::LoadClassFromLocal(stored);
        calls->push_back("event, stored " + LanguageTypeName(stored.Language));
    }
};

TEST_F(PlayerGlobalDataTest, ChangingTheLanguageAppliesSavesThenAnnounces) {
    PlayerGlobalData data = Start();
    data.Setting();
    calls.clear();
    LanguageEventProbe::calls = &calls;
    EventManager::Add(EventEnum::OnRefreshLanguage, &LanguageEventProbe::OnRefreshLanguage);
    data.SetLanguage(LanguageType::Korean);
    // The registration is not tied to this test's lifetime. Left in place, a later event would
    // call the probe with a pointer to a destroyed list.
    EventManager::Remove(EventEnum::OnRefreshLanguage, &LanguageEventProbe::OnRefreshLanguage);

    EXPECT_THAT(calls, ElementsAre("language Korean", "pages", "event, stored Korean"));
    EXPECT_EQ(data.Language(), LanguageType::Korean);
    calls.clear();
    PlayerGlobalData restarted = Start();
    EXPECT_EQ(restarted.Language(), LanguageType::Korean);
    // A restart applies the stored language name but does not reset the pages, as nothing has
    // changed.
    EXPECT_THAT(calls, ElementsAre("language Korean"));
}

TEST_F(PlayerGlobalDataTest, PopGapCountsWholeDaysSinceTheDialog) {
    struct Case {
        std::int64_t agoTicks;
        std::int32_t days;
    };
    // The cases stay a minute away from the day boundary, so the moments that pass between setting
    // the time and reading the gap cannot change the result. One minute short of a day gives 0,
    // one minute over gives 1, and ten days and an hour give 10.
    constexpr std::int64_t kMinute = 60 * DateTime::kTicksPerSecond;
    const std::vector<Case> cases = {
        {0, 0},
        {DateTime::kTicksPerDay - kMinute, 0},
        {DateTime::kTicksPerDay + kMinute, 1},
        {10 * DateTime::kTicksPerDay + 60 * kMinute, 10},
    };
    PlayerGlobalData data = Start();
    data.InitUserData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agoTicks);
        data.SetLastPopRateGameTime(DateTime::UtcNow().AddTicks(-c.agoTicks));
        EXPECT_EQ(data.GetLastPopGapPassDays(), c.days);
    }
}

}  // namespace
