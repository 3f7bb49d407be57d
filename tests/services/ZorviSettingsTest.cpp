/*
 * Checks how the ZorviSettings record is read from its JSON asset under the resources root:
 * complete, with bad fields, absent, and as shipped with the game. The fixture points the root at
 * a temporary folder and collects the texts logged as errors, so a test writes an asset, loads it
 * and compares both the record and the complaints. The root is global state and is read at load
 * time, so it has to be set, and the asset written, before the load. The last test does without
 * the fixture and goes through Instance, which hands out the same record again.
 */
#include "services/ZorviSettings.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"

namespace {

using ZorviFramework::ZorviSettings;

class SettingsTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time, in one build or
        // several, out of each other's folders.
        root = std::filesystem::temp_directory_path() /
               ("tintora-settings-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        // Read before SetRoot replaces it, so TearDown can put it back.
        previousRoot = engine::Resources::root();
        engine::Resources::SetRoot(root.string());
        listener = engine::Debug::AddListener([this](engine::LogType type, std::string_view text) {
            if (type == engine::LogType::Error) {
                // A message may be logged from another thread, so the list is guarded.
                std::lock_guard lock(mutex);
                // The text arrives as a view, so it is copied into a string that outlives the
                // call.
                errors.emplace_back(text);
            }
        });
    }
    void TearDown() override {
        // The listener holds this fixture's address, so it must be gone before the fixture is.
        engine::Debug::RemoveListener(listener);
        engine::Resources::SetRoot(previousRoot);
        std::filesystem::remove_all(root);
    }
    void WriteAsset(const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the whole text is in the
        // file before a load reads it.
        std::ofstream(root / "ZorviSettings.asset.json") << text;
    }

    std::filesystem::path root;
    std::string previousRoot;
    int listener = 0;
    std::mutex mutex;
    std::vector<std::string> errors;
};

TEST_F(SettingsTest, EveryRecordIsReadFromTheAsset) {
    // The ids and tokens differ from one another, "ab" for one platform's banner and "ib" for the
    // other's, so a value read into the wrong field would show. The key names must match the
    // loader's letter for letter, "enalbe" included.
    WriteAsset(R"({
      "OvraSetting": {"appID": "app-1", "tokenValidTime": 3600},
      "AnalyticsSetting": {"levelEndSuccessNum": 20, "enalbeFirebaseAnalytics": true,
        "enalbeFacebookAnalytics": false, "enalbeAdjustAnalytics": true,
        "adjustEventList": [{"EventName": "level_end", "AndroidToken": "a1", "IOSToken": "i1"},
                            {"EventName": "level_end", "AndroidToken": "a2", "IOSToken": "i2"}]},
      "ADSetting": {"SDK_KEY": "key", "Android_Banner_ID": "ab", "Android_Interstitial_ID": "ai",
        "Android_Rewarded_ID": "ar", "IOS_Banner_ID": "ib", "IOS_Interstitial_ID": "ii",
        "IOS_Rewarded_ID": "ir"},
      "AdjustSetting": {"androidAppToken": "tokA", "iOSAppToken": "tokI"}})");

    const auto settings = ZorviSettings::LoadSettingsAsset();

    ASSERT_NE(settings, nullptr);
    // The message is evaluated only when the check fails, which is when the list has a first
    // element, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(settings->OvraSetting.AppId(), "app-1");
    EXPECT_EQ(settings->OvraSetting.TokenValidTime(), 3600);
    const auto& analytics = settings->AnalyticsSetting;
    EXPECT_EQ(analytics.LevelEndSuccessNum(), 20);
    EXPECT_TRUE(analytics.EnalbeFirebaseAnalytics());
    EXPECT_FALSE(analytics.EnalbeFacebookAnalytics());
    EXPECT_TRUE(analytics.EnalbeAdjustAnalytics());
    ASSERT_EQ(analytics.AdjustEventList().size(), 2u);  // kept in order, duplicates included
    EXPECT_EQ(analytics.AdjustEventList()[1].AndroidToken, "a2");
    EXPECT_EQ(analytics.AdjustEventList()[1].IOSToken, "i2");
    EXPECT_EQ(settings->ADSetting.SDK_KEY, "key");
    // The getters without a platform in their name pick the Android value here, "ab" and not "ib";
    // the same goes for GetAppToken, which gives "tokA".
    EXPECT_EQ(settings->ADSetting.GetBannerID(), "ab");
    EXPECT_EQ(settings->ADSetting.GetInterstitialID(), "ai");
    EXPECT_EQ(settings->ADSetting.GetRewardedVideoID(), "ar");
    EXPECT_EQ(settings->ADSetting.IOS_Rewarded_ID, "ir");
    EXPECT_EQ(settings->AdjustSetting.GetAppToken(), "tokA");
    EXPECT_EQ(settings->AdjustSetting.IOSAppToken(), "tokI");
}

TEST_F(SettingsTest, BadFieldsAreNamedAndKeepTheirDefaults) {
    // Each kind of damage appears once: a number for a text, a text for a number, a list entry
    // that is no record, a text in place of a whole record, and AdjustSetting left out altogether.
    WriteAsset(R"({
      "OvraSetting": {"appID": 12, "tokenValidTime": 3600},
      "AnalyticsSetting": {"levelEndSuccessNum": "many", "enalbeFirebaseAnalytics": true,
        "enalbeFacebookAnalytics": true, "enalbeAdjustAnalytics": true,
        "adjustEventList": [7, {"EventName": "level_start", "AndroidToken": "a", "IOSToken": "i"}]},
      "ADSetting": "not a record"})");

    const auto settings = ZorviSettings::LoadSettingsAsset();

    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->OvraSetting.appID, "");
    // A bad field does not spoil its neighbours: appID falls back to its default while this one is
    // still read.
    EXPECT_EQ(settings->OvraSetting.tokenValidTime, 3600);
    // The default, kept because "many" is not a number.
    EXPECT_EQ(settings->AnalyticsSetting.levelEndSuccessNum, 50);
    // The entry 7 is dropped and the good entry moves up to index 0. The error still names
    // adjustEventList[0], the position in the asset.
    ASSERT_EQ(settings->AnalyticsSetting.adjustEventList.size(), 1u);
    EXPECT_EQ(settings->AnalyticsSetting.adjustEventList[0].EventName, "level_start");
    EXPECT_EQ(settings->ADSetting.SDK_KEY, "");
    // One message has to hold both the settings name and the field, so a maintainer can tell from
    // that single line what to correct.
    const auto mentions = [this](const std::string& field) {
        for (const auto& e : errors) {
            if (e.find("ZorviSettings") != std::string::npos &&
                e.find(field) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    for (const char* field :
         {"appID", "levelEndSuccessNum", "adjustEventList[0]", "ADSetting", "AdjustSetting"}) {
        EXPECT_TRUE(mentions(field)) << field;
    }
}

TEST_F(SettingsTest, MissingAssetLoadsNothing) {
    // SetUp made an empty folder and no asset was written. The result is null plus an error, not a
    // record full of defaults.
    EXPECT_EQ(ZorviSettings::LoadSettingsAsset(), nullptr);
    EXPECT_FALSE(errors.empty());
}

TEST(ShippedSettings, AssetOfTheGameLoadsCompleteAndIsKept) {
    const std::string previous = engine::Resources::root();
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
    // The root is set before this call because Instance keeps the record it loads; a later change
    // of root would not replace it.
    const ZorviSettings* settings = ZorviSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(ZorviSettings::Instance(), settings);

    // Every key a service needs is present.
    EXPECT_FALSE(settings->OvraSetting.appID.empty());
    EXPECT_GT(settings->OvraSetting.tokenValidTime, 0);
    EXPECT_FALSE(settings->AnalyticsSetting.adjustEventList.empty());
    for (const auto& e : settings->AnalyticsSetting.adjustEventList) {
        EXPECT_FALSE(e.EventName.empty());
        // The iOS token is not checked, so an entry may lack it; a failure prints the event's
        // name.
        EXPECT_FALSE(e.AndroidToken.empty()) << e.EventName;
    }
    for (const std::string* id :
         {&settings->ADSetting.SDK_KEY, &settings->ADSetting.Android_Banner_ID,
          &settings->ADSetting.Android_Interstitial_ID, &settings->ADSetting.Android_Rewarded_ID,
          &settings->AdjustSetting.androidAppToken}) {
        EXPECT_FALSE(id->empty());
    }
    engine::Resources::SetRoot(previous);
}

}  // namespace
