// Where the analytics facade's events go: the three services' outboxes as the settings asset
// and each event's setting say, the attribution tokens, the gates (cloud start-up, debug
// build, InitAnalytics), crash-report keys and the instance twin EventLogger.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "diagnostics/Debuger.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/WriteQueue.h"
#include "engine/resources/Resources.h"
#include "sdk/attribution/AttributionSdk.h"
#include "sdk/cloud/AnalyticsSdk.h"
#include "sdk/cloud/Crashlytics.h"
#include "sdk/social/SocialSdk.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/EventLogger.h"
#include "services/native/PlatformUtil.h"
#include "services/remoteconfig/FirebaseUtil.h"

using ZorviFramework::Analytics;
using ZorviFramework::FirebaseUtil;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Opens the gates, gives each test an empty data folder and records the log. Tests send through
// the facade and read back what each service wrote to its outbox file. The SDKs and gates are
// process-wide, so SetUp brings them to a known state and TearDown closes the gates again.
class AnalyticsRouting : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The random number is added because one process runs several tests, and each must begin
        // with empty outboxes.
        dataDir = fs::temp_directory_path() /
                  ("tintora-routing-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        engine::ApplicationConfig config;
        config.dataDir = dataDir.string();
        // Set before anything is sent, so the outbox lines land in the folder that Lines reads.
        engine::Application::Configure(config);
        // The expected tokens and the default routing come from the game's own settings asset, so
        // changing that asset can break these tests.
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        // The resets come before InitAnalytics, so what it sends and sets up is not wiped and can
        // be checked.
        cloud::AnalyticsSdk::Instance().Reset();
        social::SocialSdk::Instance().Reset();
        attribution::AttributionSdk::Instance().Reset();
        // Without this a debug build of the tests would send nothing.
        Analytics::OverrideDebugBuild(false);
        Analytics::InitAnalytics();
        FirebaseUtil::SetInitialized(true);
        cloud::Crashlytics::SetCrashlyticsCollectionEnabled(true);
        logId = engine::Debug::AddListener([this](engine::LogType, std::string_view text) {
            std::lock_guard lock(logMutex);
            logs.emplace_back(text);
        });
    }
    void TearDown() override {
        // Removed first, as the callback writes into members of this fixture.
        engine::Debug::RemoveListener(logId);
        FirebaseUtil::SetInitialized(false);
        cloud::Crashlytics::SetCrashlyticsCollectionEnabled(false);
        Analytics::OverrideDebugBuild(std::nullopt);
        Analytics::ClearSentEvents();
        engine::WriteQueue::Flush();  // the crash log's last lines land before the folder goes
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    // The lines of one outbox whose "kind" is `kind`.
    std::vector<Json> Lines(const std::string& service, const std::string& kind) const {
        engine::WriteQueue::Flush();  // outbox lines are written off the caller's thread
        std::vector<Json> lines;
        engine::WriteQueue::Flush();  // the crash log's lines are written on the queue
        // If the service has written nothing the file does not open, the loop is skipped and the
        // result is empty, so tests can count before the first event.
        std::ifstream in(dataDir / "outbox" / (service + ".jsonl"));
        for (std::string line; std::getline(in, line);) {
            Json j = Json::parse(line);
            // A line without a kind yields an empty text and is passed over, where indexing a
            // missing key would not be valid on a constant object.
            if (j.value("kind", "") == kind)
                lines.push_back(std::move(j));
        }
        return lines;
    }
    // The social outbox calls its events "app_event"; the other two use "event".
    std::vector<Json> Events(const std::string& service) const {
        return Lines(service, service == "analytics" ? "event"
                              : service == "social"  ? "app_event"
                                                     : "event");
    }
    // Counts lines and not occurrences: a line holding the text twice adds 1.
    int LogCount(std::string_view part) {
        std::lock_guard lock(logMutex);
        int n = 0;
        for (const auto& line : logs)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    fs::path dataDir;
    std::mutex logMutex;
    std::vector<std::string> logs;
    int logId = 0;
};

TEST_F(AnalyticsRouting, InitialisationTurnsCollectionOnWithSignUpMethodAndSessionTimeout) {
    // InitAnalytics in SetUp wrote these lines; the test itself sends nothing.
    const auto property = Lines("analytics", "user_property");
    ASSERT_FALSE(property.empty());
    EXPECT_EQ(property.front()["name"], "sign_up_method");
    EXPECT_EQ(property.front()["value"], "Google");
    const auto timeout = Lines("analytics", "session_timeout");
    ASSERT_EQ(timeout.size(), 1u);
    EXPECT_EQ(timeout[0]["seconds"], 1800);
    const auto setting = Analytics::DefaultEventSetting();
    ASSERT_TRUE(setting.has_value());
    // The settings asset switches all three services on.
    EXPECT_TRUE(setting->EnableFirebaseAnalytics && setting->EnableFacebookAnalytics &&
                setting->EnableAdjustAnalytics);
}

TEST_F(AnalyticsRouting, AnEventReachesEachServiceItsSettingEnables) {
    // One event with the setting passed for it, the services it should reach, the token expected
    // at attribution and how many missing-token lines it should log.
    struct Case {
        const char* name;
        std::optional<Analytics::EventSetting> setting;
        bool analytics, social, attribution;
        const char* token;  // expected attribution token
        int tokenErrors;
    };
    // No setting means the default, which has all three services on. The flags of a setting stand
    // for analytics, social and attribution in that order. rads_load is enabled for attribution
    // but has no token, so it is held back with one log line. level_end has attribution off, so it
    // is neither sent there nor reported.
    const Case cases[] = {
        {"level_start", std::nullopt, true, true, true, "tq4k2m", 0},
        {"rads_load", std::nullopt, true, true, false, "", 1},
        {"rads_imp", Analytics::EventSetting{false, false, true}, false, false, true, "tj9d4v", 0},
        {"level_end", Analytics::EventSetting{true, false, false}, true, false, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outboxes grow from case to case, so each case compares with the counts taken just
        // before its event.
        const size_t a = Events("analytics").size(), s = Events("social").size(),
                     t = Events("attribution").size();
        const int errors = LogCount(std::string("没有添加 event:") + c.name + "的Token值");
        Analytics::LogEvent(
            c.name, Analytics::Extras{{"level", int32_t{7}}, {"puzzle_id", std::string("p7")}},
            c.setting);
        EXPECT_EQ(Events("analytics").size(), a + (c.analytics ? 1 : 0));
        EXPECT_EQ(Events("social").size(), s + (c.social ? 1 : 0));
        // This check ends the test on failure, so back() below is not reached when no event
        // arrived.
        ASSERT_EQ(Events("attribution").size(), t + (c.attribution ? 1 : 0));
        if (c.attribution) {
            // Copied, because Events returns a temporary list that is gone after this statement.
            const Json e = Events("attribution").back();
            EXPECT_EQ(e["event"], c.token);
            // Attribution parameters are texts, so the number 7 arrives as "7".
            EXPECT_EQ(e["callback_params"], (Json{{"level", "7"}, {"puzzle_id", "p7"}}));
            EXPECT_EQ(e["partner_params"], e["callback_params"]);
        }
        EXPECT_EQ(LogCount(std::string("[Adjust] AdjustEventTokenDict 没有添加 event:") + c.name +
                           "的Token值 ") -
                      errors,
                  c.tokenErrors);
    }
}

TEST_F(AnalyticsRouting, ParametersKeepTheirTypesAndValuesOfNoneAreLeftOut) {
    // One value of each type. 1 << 40 does not fit in 32 bits, so a narrowed value would show, and
    // 0.5 and 0.25 are exact in binary, so they compare equal even after a float is widened.
    Analytics::LogEvent("level_start", Analytics::Extras{{"s", std::string("text")},
                                                         {"i32", int32_t{-3}},
                                                         {"i64", int64_t{1} << 40},
                                                         {"f", 0.5f},
                                                         {"d", 0.25},
                                                         {"none", std::monostate{}}});
    const Json params = Events("analytics").back()["params"];
    EXPECT_EQ(
        params,
        (Json{{"s", "text"}, {"i32", -3}, {"i64", int64_t{1} << 40}, {"f", 0.5}, {"d", 0.25}}));
    EXPECT_EQ(Events("social").back()["params"], params);
    // The same values as text: 1 << 40 becomes "1099511627776", and "none" is left out here too.
    EXPECT_EQ(
        Events("attribution").back()["callback_params"],
        (Json{
            {"s", "text"}, {"i32", "-3"}, {"i64", "1099511627776"}, {"f", "0.5"}, {"d", "0.25"}}));
}

TEST_F(AnalyticsRouting, TheSuccessEventOfALevelNeverReachesAttribution) {
    Analytics::OnLevelEnd(3, "s01-003", 1, "success", 10, 4, 1, 0);
    std::vector<std::string> social;
    for (const Json& e : Events("social"))
        social.push_back(e["name"]);
    // Three events for a won level 3: level_end, level_up and the success event carrying the level
    // number.
    EXPECT_EQ(social, (std::vector<std::string>{"level_end", "level_up", "level_end_success_3"}));
    for (const Json& e : Events("attribution"))
        EXPECT_NE(e["event"], "");  // only level_end has a token; the success event none
    EXPECT_EQ(Events("attribution").size(), 1u);
    // No missing-token line for this event means that attribution was switched off for it, not
    // that a token lookup failed.
    EXPECT_EQ(LogCount("event:level_end_success_3"), 0);
}

TEST_F(AnalyticsRouting, NothingLeavesBeforeTheCloudStartUpOrFromADebugBuild) {
    // Taken as a baseline; each blocked call below must leave this sum unchanged.
    const size_t before = Events("analytics").size() + Events("social").size();
    FirebaseUtil::SetInitialized(false);
    Analytics::OnLevelStart(4, "s01-004");
    Analytics::SetCrashlyticsCustomKey("MatchCount", "3");
    // The cloud gate opens again before the debug build is switched on, so the second half tests
    // the debug gate alone.
    FirebaseUtil::SetInitialized(true);
    Analytics::OverrideDebugBuild(true);
    Analytics::OnLevelStart(4, "s01-004");
    Analytics::ShowGamePage();
    EXPECT_EQ(Events("analytics").size() + Events("social").size(), before);
    EXPECT_TRUE(Lines("attribution", "event").empty());
    // The key set while the cloud was down was dropped, not stored for later.
    EXPECT_FALSE(Analytics::GetCrashlyticsCustomKey("MatchCount").has_value());
    // The build's own answer is the default.
    Analytics::OverrideDebugBuild(std::nullopt);
    // The cloud is marked as started at this point, so the answer depends on the build alone and
    // the check holds for debug and release builds.
    EXPECT_EQ(Analytics::IsEnable(), !ZorviFramework::PlatformUtil::IsDebug());
}

TEST_F(AnalyticsRouting, ScreensGoToTheAnalyticsServiceOnly) {
    Analytics::ShowResultPage();
    const Json e = Events("analytics").back();
    EXPECT_EQ(e["name"], "screen_view");
    EXPECT_EQ(e["params"], (Json{{"screen_class", "ResultView"}, {"screen_name", "success"}}));
    EXPECT_TRUE(Events("social").empty());
    EXPECT_TRUE(Events("attribution").empty());
}

TEST_F(AnalyticsRouting, KeysPropertiesAndUserIdGoWhereTheyBelong) {
    Analytics::OnLevelStart(12, "s02-002");
    // The level number 12 is kept as text, and the same call also sets it as a user property.
    EXPECT_EQ(Analytics::GetCrashlyticsCustomKey("level"), "12");
    EXPECT_EQ(Lines("analytics", "user_property").back()["name"], "level");
    EXPECT_EQ(Lines("crash", "custom_key").back()["value"], "12");
    Analytics::SetUserIDProperty("player-1");
    EXPECT_EQ(Lines("analytics", "user_id").back()["user_id"], "player-1");
    // The two outboxes name the field differently: user_id for analytics and userId for crash
    // reports.
    EXPECT_EQ(Lines("crash", "user_id").back()["userId"], "player-1");
    // Without the cloud start-up neither a key nor the property of SetCustomKey is set.
    FirebaseUtil::SetInitialized(false);
    const size_t properties = Lines("analytics", "user_property").size();
    Analytics::SetCustomKey("level", "13");
    // Reading still works with the gate closed and gives the value from OnLevelStart, as "13" was
    // refused.
    EXPECT_EQ(Analytics::GetCrashlyticsCustomKey("level"), "12");
    EXPECT_EQ(Lines("analytics", "user_property").size(), properties);
}

TEST_F(AnalyticsRouting, ThePurchaseEventGoesToTheSocialServiceEvenWhenTheGateIsClosed) {
    // With the cloud gate closed, one call still sends the purchase to the social service, while
    // the analytics outbox stays empty.
    FirebaseUtil::SetInitialized(false);
    Analytics::TaichADRev001Value(0.0123);
    const auto social = Events("social");
    ASSERT_EQ(social.size(), 1u);
    EXPECT_EQ(social[0]["name"], "fb_mobile_purchase");
    // Compared with a tolerance, since 0.0123 has no exact binary form and may be rounded on its
    // way.
    EXPECT_NEAR(social[0]["value_to_sum"].get<double>(), 0.0123, 1e-6);
    EXPECT_EQ(social[0]["params"], (Json{{"fb_currency", "USD"}, {"fb_content_type", "ads"}}));
    EXPECT_TRUE(Events("analytics").empty());

    FirebaseUtil::SetInitialized(true);
    // With the gate open, the same call also sends the analytics event, carrying the amount it was
    // given.
    Analytics::TaichADRev001Value(0.02);
    const Json e = Events("analytics").back();
    EXPECT_EQ(e["name"], "tch_ad_rev_roas_001");
    EXPECT_EQ(e["params"], (Json{{"ad_platform", "MoPub"}, {"currency", "USD"}, {"value", 0.02}}));
}

TEST_F(AnalyticsRouting, EventLoggerRoutesToAllThreeOnceInitialisedWithoutTheCloudGate) {
    auto& logger = ZorviFramework::EventLogger::Instance();
    FirebaseUtil::SetInitialized(false);
    // Both gates of the facade are now closed, so whatever arrives below got there by the logger's
    // own rule.
    Analytics::OverrideDebugBuild(true);
    const size_t before = Events("analytics").size();
    // The logger is one object for the process and may have been initialised earlier, so the part
    // before initialisation is checked only if it can still be observed.
    if (!logger.IsInited()) {
        logger.LogEvent("level_start");
        EXPECT_EQ(Events("analytics").size(), before);
        logger.InitEventLogger();
    }
    logger.LogEvent("level_start", Analytics::Extras{{"level", int32_t{2}}});
    // Exactly one more than at the start: the event logged before initialisation was lost and not
    // sent afterwards.
    EXPECT_EQ(Events("analytics").size(), before + 1);
    EXPECT_EQ(Events("social").back()["name"], "level_start");
    EXPECT_EQ(Events("attribution").back()["event"], "tq4k2m");
}

}  // namespace
