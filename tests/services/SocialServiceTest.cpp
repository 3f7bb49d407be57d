// The social service on the social SDK stand-in: its start, its initialisation callback and
// the cover that stops the game clock and must always let it go.
#include "services/FBService.h"

#include <gtest/gtest.h>

#include "AdServiceWorld.h"
#include "engine/core/Time.h"
#include "sdk/social/SocialSdk.h"
#include "services/AdjustSetting.h"
#include "services/AnalyticsSetting.h"
#include "services/ad/ImpressionObject.h"
#include "services/attribution/AdjustService.h"

namespace adtest {

using ZorviFramework::FBService;

// The social SDK is one object for the whole process, so it is reset on both sides of a test to
// keep initialisation state and counts from reaching the next one.
class SocialServiceTest : public AdServiceWorld {
  protected:
    void SetUp() override {
        AdServiceWorld::SetUp();
        social::SocialSdk::Instance().Reset();
    }
    void TearDown() override {
        // The service goes first and gets a frame to finish going away, while the SDK and the base
        // world it works with are still there.
        FBService::DestroyInstance(true);
        Frames(1);
        social::SocialSdk::Instance().Reset();
        AdServiceWorld::TearDown();
    }
    static social::SocialSdk& Social() { return social::SocialSdk::Instance(); }
    // Counts over the whole outbox, so the number grows during a test: 1 after a first start, 2
    // after another.
    int Activations() const {
        int n = 0;
        for (const auto& line : Outbox("social"))
            n += line["kind"] == "activate_app" ? 1 : 0;
        return n;
    }
};

TEST_F(SocialServiceTest, StartsTheSdkAndActivatesTheAppOnceItReportsItselfInitialised) {
    FBService::Instance()->StartService();
    EXPECT_EQ(Activations(), 0);  // the SDK answers on the main thread, after the frame
    Frames(1);
    EXPECT_TRUE(Social().IsInitialized());
    EXPECT_EQ(Activations(), 1);
    EXPECT_TRUE(Social().advertiserIdCollection());
    EXPECT_TRUE(Social().autoLogAppEvents());
    // A later start only reports another activation.
    FBService::Instance()->StartService();
    Frames(1);
    EXPECT_EQ(Activations(), 2);
    // Still 1 after two starts: an SDK that is already initialised is not initialised again.
    EXPECT_EQ(Social().inits(), 1);
}

TEST_F(SocialServiceTest, AFailedInitialisationActivatesNothingAndALaterStartTriesAgain) {
    // The outcome is set before the start, as the SDK answers during the frame that follows.
    Social().SetInitOutcome(false);
    FBService::Instance()->StartService();
    Frames(1);
    EXPECT_FALSE(Social().IsInitialized());
    EXPECT_EQ(Activations(), 0);
    EXPECT_FALSE(Social().autoLogAppEvents());
    Social().SetInitOutcome(true);
    FBService::Instance()->StartService();
    Frames(1);
    // Both attempts are counted, the failed one and the one that worked, while the app was
    // activated just once.
    EXPECT_EQ(Social().inits(), 2);
    EXPECT_EQ(Activations(), 1);
}

TEST_F(SocialServiceTest, TheCoverAlwaysGivesTheGameClockBack) {
    // Each case is one way for a cover to end. The loop brings up the cover, checks that the clock
    // stands still, runs the case and expects the clock to run again.
    struct Case {
        const char* name;
        std::function<void(SocialServiceTest&)> after;  // what follows the cover
    };
    const Case cases[] = {
        {"uncovered", [](SocialServiceTest&) { Social().Cover(true); }},
        {"never uncovered",
         [](SocialServiceTest& t) {
             // Turns the limit into frames at 60 to the second and adds 2 to be past it; a limit
             // of 10 would give 602 frames. The limit has to run on time that timeScale does not
             // stop, since timeScale is 0 during the cover.
             t.Frames(static_cast<int>(FBService::cfg_CoverTimeLimit * 60) + 2);
         }},
        {"service starts again", [](SocialServiceTest&) { FBService::Instance()->StartService(); }},
        {"service goes away",
         [](SocialServiceTest& t) {
             FBService::DestroyInstance(true);
             t.Frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Started anew on each pass, so a pass does not depend on the service state the case
        // before it left behind.
        FBService::Instance()->StartService();
        Frames(1);
        // Cover(false) hides the game and Cover(true) shows it again. The clock is checked after a
        // frame, and a cover that fails to come up ends the test, as the later checks would mean
        // nothing.
        ASSERT_TRUE(Social().Cover(false));
        Frames(1);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        c.after(*this);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }
    EXPECT_EQ(LogCount("[FBService] game clock started again: the social SDK did not uncover"), 1);
    // StartService runs five times here, once at the head of each of the four passes and once
    // inside a case. One log line means that a start with the clock already running reports
    // nothing.
    EXPECT_EQ(LogCount("[FBService] game clock started again: the service starts again"), 1);
    EXPECT_EQ(LogCount("[FBService] game clock started again: the service goes away"), 1);
}

TEST_F(SocialServiceTest, ATimeLimitOfAnEarlierCoverLeavesALaterOneAlone) {
    FBService::Instance()->StartService();
    Frames(1);
    Social().Cover(false);
    // With the first cover at 0 seconds and the second at 20, the check after 15 more falls at 35:
    // the first cover's limit is over, but the second cover is 15 seconds old.
    Seconds(20);
    Social().Cover(true);
    Social().Cover(false);
    Seconds(15);  // the first cover's limit has passed; the second one's has not
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The second cover is now 15 + 16 = 31 seconds old, so its own limit has let the clock go.
    Seconds(16);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(SocialServiceTest, AttributionStartsOnlyWithAnAppToken) {
    // The start without a token comes first: once the SDK is running, IsStarted could no longer
    // show that a start was refused.
    ZorviFramework::AdjustSetting none;
    ZorviFramework::AdjustService::Instance().StartService(none);
    EXPECT_FALSE(attribution::AttributionSdk::Instance().IsStarted());
    EXPECT_EQ(LogCount("Adjust没有设置token，无法进行初始化"), 1);
    ZorviFramework::AdjustSetting given;
    given.androidAppToken = "app-token";
    ZorviFramework::AdjustService::Instance().StartService(given);
    const auto& sdk = attribution::AttributionSdk::Instance();
    ASSERT_TRUE(sdk.IsStarted());
    EXPECT_EQ(sdk.config().appToken, "app-token");
    // Neither value is set in the AdjustSetting above; the service supplies both.
    EXPECT_EQ(sdk.config().environment, attribution::Environment::Production);
    EXPECT_EQ(sdk.config().logLevel, attribution::LogLevel::Suppress);
}

TEST(AdjustTokens, ALaterEntryOfANameReplacesAnEarlierOne) {
    using Entry = ZorviFramework::AnalyticsSetting::AdjustEvent;
    // The columns are the event name, the Android token and the iOS token. Three entries with two
    // names give a dictionary of 2, where "first" is replaced by "second"; the iOS column does not
    // appear in the result.
    const std::vector<Entry> list = {{"level_end", "first", "ios1"},
                                     {"rads_imp", "r1", "ios2"},
                                     {"level_end", "second", "ios3"}};
    const auto dict = ZorviFramework::Analytics::TokenDict(list);
    EXPECT_EQ(dict.size(), 2u);
    EXPECT_EQ(dict.at("level_end"), "second");
    EXPECT_EQ(dict.at("rads_imp"), "r1");
}

TEST(ImpressionObjectTest, ListsItsFifteenMembersInOrderAndReportsAsMopubRevenue) {
    ZorviFramework::AD::ImpressionObject impression;
    impression.id = "i1";
    impression.adunit_id = "u1";
    impression.adgroup_priority = 3;
    impression.publisher_revenue = 0.5;
    impression.currency = "USD";
    impression.network_name = "net";
    impression.precision = "exact";
    // Members left unset are still listed, with nothing after their label, so the text keeps the
    // same fifteen labels whatever is filled in.
    EXPECT_EQ(impression.ToString(),
              "id: i1, adunit_id: u1, adunit_name: , adunit_format: , adgroup_id: , "
              "adgroup_name: , adgroup_type: , currency: USD, country: , app_version: , "
              "adgroup_priority: 3, publisher_revenue: 0.5, network_name: net, "
              "network_placement_id: , precision: exact");
    const auto json = nlohmann::json::parse(impression.ToJson());
    // Unset members are written to the JSON as well: seven are set above, yet there are 15 keys.
    EXPECT_EQ(json.size(), 15u);
    EXPECT_EQ(json["adgroup_priority"], 3);
}

}  // namespace adtest
