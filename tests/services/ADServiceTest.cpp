// Index: the start, unit ids, the internet, leaving the bus, consent and load retries (top); one
// reward per shown ad, and shows refused or dismissed; revenue: the threshold, single precision,
// attribution; the settings file's ads member.

#include "services/ad/ADService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AdServiceWorld.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "engine/core/Time.h"
#include "services/ZorviSettings.h"

namespace adtest {

namespace {

// The rewarded unit id the getter must return. It is also passed by hand into reward events and
// expected in the attribution outbox, so a changed unit id in the settings needs a change here
// too.
const char* kRewarded = "tnt-and-reward-3e7b";

}  // namespace

using ADServiceTest = AdServiceWorld;

TEST_F(ADServiceTest, StartsOnceLoadsEveryFormatAndStartsAttribution) {
    StartAndLoad();
    // A second start of a running service must do nothing. If it went through, the log and load
    // counts below would be 2 instead of 1.
    Service().StartService();
    Frames(2);
    EXPECT_EQ(LogCount("AD SDK Start Init"), 1);
    EXPECT_EQ(LogCount("AD SDK Init Success"), 1);
    EXPECT_TRUE(Service().IsInitialized());
    EXPECT_TRUE(Service().IsRewardedADReady());
    EXPECT_TRUE(Service().IsInterstitialADReady());
    ASSERT_TRUE(Sdk().banner().has_value());
    EXPECT_EQ(Sdk().banner()->extraParameters.at("adaptive_banner"), "false");
    EXPECT_FALSE(Sdk().banner()->visible);  // only DisplayBanner shows it
    EXPECT_FALSE(Sdk().IsMuted());
    // rads_load and iads_load count load requests, while rads_loaded counts the answers that
    // brought an ad.
    EXPECT_EQ(Sent("rads_load"), 1);
    EXPECT_EQ(Sent("iads_load"), 1);
    EXPECT_EQ(Sent("rads_loaded"), 1);
    EXPECT_TRUE(attribution::AttributionSdk::Instance().IsStarted());
    EXPECT_EQ(attribution::AttributionSdk::Instance().config().environment,
              attribution::Environment::Production);
}

// The service asks for the shipped Android units on every platform, and the SDK hears the same
// ids the getters give.
TEST_F(ADServiceTest, UnitIdsAreTheShippedAndroidUnits) {
    const ZorviFramework::ZorviSettings* settings = ZorviFramework::ZorviSettings::Instance();
    ASSERT_NE(settings, nullptr);
    const ZorviFramework::ADSetting& ad = settings->ADSetting;
    struct Case {
        const char* format;
        std::string got, android, ios;
    };
    const Case cases[] = {
        {"banner", ADService::GetBannerID(), ad.Android_Banner_ID, ad.IOS_Banner_ID},
        {"interstitial", ADService::GetInterstitialID(), ad.Android_Interstitial_ID,
         ad.IOS_Interstitial_ID},
        {"rewarded", ADService::GetRewardedVideoID(), ad.Android_Rewarded_ID, ad.IOS_Rewarded_ID},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.got.empty()) << c.format;
        EXPECT_EQ(c.got, c.android) << c.format;
        // As got equals the Android id, this also fails when the settings hold the same id for
        // both platforms, a state in which the test could not tell which one was used.
        EXPECT_NE(c.got, c.ios) << c.format;
    }
    EXPECT_EQ(ADService::GetRewardedVideoID(), kRewarded);
    StartAndLoad();
    // The question goes to the SDK under the getter's id rather than through the service, so an ad
    // loaded under some other id would not pass.
    EXPECT_TRUE(Sdk().IsRewardedAdReady(ADService::GetRewardedVideoID()));
    EXPECT_TRUE(Sdk().IsInterstitialReady(ADService::GetInterstitialID()));
    ASSERT_TRUE(Sdk().banner().has_value());
}

TEST_F(ADServiceTest, NothingLoadsWithoutTheInternet) {
    engine::ApplicationConfig config = engine::Application::config();
    // Configure takes a whole configuration, so the current one is copied and only this flag
    // changed.
    config.reachable = false;
    engine::Application::Configure(config);
    StartAndLoad();
    EXPECT_TRUE(Service().IsInitialized());
    EXPECT_FALSE(Service().IsRewardedADReady());
    EXPECT_EQ(Sent("rads_load"), 0);
    // Reachability comes back: the bus event requests what is missing.
    config.reachable = true;
    // The platform must report the network as back before the event is raised, or the handler
    // would still find it unreachable and load nothing.
    engine::Application::Configure(config);
    EventManager::Trigger(EventEnum::OnNetworkStateValid);
    Frames(3);
    EXPECT_TRUE(Service().IsRewardedADReady());
    EXPECT_TRUE(Service().IsInterstitialADReady());
}

// A started service listens for the network coming back; once it is gone, by its own
// destruction or the engine's shutdown, the bus holds nothing of it and raising the event
// reaches no freed object.
TEST_F(ADServiceTest, ADestroyedServiceLeavesTheEventBus) {
    // Counts the bus entries for the network event whose target is this service. The pointer is
    // compared as an address and never dereferenced, so the lambda may be called after the service
    // is destroyed.
    const auto listenersOf = [](const ADService* service) {
        const auto& dict = EventManager::FuncDict();
        const auto it = dict.find(EventEnum::OnNetworkStateValid);
        int n = 0;
        // An event without an entry in the dictionary counts as zero listeners.
        if (it != dict.end())
            for (const Events& entry : it->second)
                n += entry.Target == static_cast<const void*>(service) ? 1 : 0;
        return n;
    };
    const bool engineShutsDown[] = {false, true};
    for (const bool shutdown : engineShutsDown) {
        SCOPED_TRACE(shutdown ? "engine shuts down" : "instance destroyed");
        StartAndLoad();
        // Kept as a plain address while the service lives, since it is needed for the comparison
        // after the destruction.
        const ADService* service = &Service();
        EXPECT_EQ(listenersOf(service), 1);
        if (shutdown) {
            // The old engine must be gone before the next is built. Assigning the new one directly
            // would construct it while the old one still lived.
            eng.reset();
            eng = std::make_unique<engine::Engine>(
                std::make_unique<engine::NullPlatform>(1080, 1920));
            // The step was set on the old engine object, so the new one needs it again.
            eng->SetFixedDeltaTime(1.0 / 60);
        } else {
            ADService::DestroyInstance(true);
            Frames(1);
        }
        EXPECT_EQ(listenersOf(service), 0);
        EventManager::Trigger(EventEnum::OnNetworkStateValid);
        Frames(2);
        // Raising the event must not bring a new service into being either.
        EXPECT_FALSE(ADService::InstanceExists());
        // The SDK does not go away with the service, so its state is cleared for the next round.
        Sdk().Reset();
    }
}

// A dialog is shown in just one case: consent applies and was not given before. After that dialog,
// or when consent was given earlier or is not required, the SDK knows the answer. With an unknown
// state nothing is asked and nothing is recorded.
TEST_F(ADServiceTest, ConsentFollowsTheSdksDialogState) {
    struct Case {
        ads::ConsentDialogState state;
        bool consentBefore;
        int dialogs;
        bool consentKnown;
    };
    const Case cases[] = {
        {ads::ConsentDialogState::DoesNotApply, false, 0, true},
        {ads::ConsentDialogState::Applies, false, 1, true},
        {ads::ConsentDialogState::Applies, true, 0, true},
        {ads::ConsentDialogState::Unknown, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // Each case needs a service that has not started yet, as a running one ignores another
        // start. The frame lets the destruction finish before the SDK is reset.
        ADService::DestroyInstance(true);
        Frames(1);
        Sdk().Reset();
        // The dialog state and the earlier consent must be in place before the start, which is
        // when the service acts on them.
        Sdk().SetConsentDialogState(c.state);
        if (c.consentBefore)
            Sdk().SetHasUserConsent(true);
        StartAndLoad();
        EXPECT_EQ(Sdk().consentDialogsShown(), c.dialogs);
        EXPECT_EQ(Sdk().ConsentKnown(), c.consentKnown);
        // Known and given are separate: where consent does not apply, the question is settled
        // without the user being recorded as having agreed.
        if (c.state == ads::ConsentDialogState::DoesNotApply) {
            EXPECT_FALSE(Sdk().HasUserConsent());
        }
    }
}

TEST_F(ADServiceTest, FailedLoadsRetryAfterDoublingGameTimeAndASuccessResetsTheDelay) {
    ads::AdNetworkConfig config = Quick();
    // With a fill of 0 every load fails, which keeps the retry chain going.
    config.fill = 0;
    StartAndLoad(config);
    // Game time of every rewarded load request.
    std::vector<double> loads;
    // Index of the first event not looked at yet, so each load request is noted once although
    // collect runs after every frame.
    size_t seen = 0;
    // Called after each single frame, so a noted time is at most about one frame (1/60 s) off,
    // well inside the 0.1 s tolerance below.
    auto collect = [&] {
        const auto& sent = Analytics::SentEvents();
        for (; seen < sent.size(); ++seen)
            if (sent[seen].name == "rads_load")
                loads.push_back(engine::Time::timeAsDouble());
    };
    // Drops the first load request, so that loads[0] is the first retry.
    Analytics::ClearSentEvents();
    // 900 frames make 15 seconds. The retries fall at about 2, 2 + 4 = 6 and 6 + 8 = 14 seconds,
    // and the fourth would come at 30.
    for (int i = 0; i < 60 * 15; ++i) {
        Frames(1);
        collect();
    }
    ASSERT_GE(loads.size(), 3u);
    // This one is an absolute game time and the next two are differences, so it also relies on the
    // first load failing close to time 0.
    EXPECT_NEAR(loads[0], 2, 0.1);
    EXPECT_NEAR(loads[1] - loads[0], 4, 0.1);
    EXPECT_NEAR(loads[2] - loads[1], 8, 0.1);
    // The first load and three retries failed; the next waits 16 seconds.
    EXPECT_EQ(Service().rewardRetryAttempt(), 4);

    // The clock stops (a cover of the social SDK): the next retry waits with it.
    engine::Time::SetTimeScale(0);
    loads.clear();
    // Twenty seconds of frames are longer than the 16 second wait, so a delay counted in frames or
    // real time would show up as a load here.
    for (int i = 0; i < 60 * 20; ++i) {
        Frames(1);
        collect();
    }
    EXPECT_TRUE(loads.empty());
    engine::Time::SetTimeScale(1);

    // The network fills again: the next load succeeds and the attempt count returns to 0, so
    // the following failure waits 2 seconds again.
    Sdk().Configure(Quick());
    // About one of the 16 seconds had passed before the clock stopped. Seventeen covers the
    // remaining 15 and the load itself.
    Seconds(17);
    EXPECT_EQ(Service().rewardRetryAttempt(), 0);
    EXPECT_TRUE(Service().IsRewardedADReady());
}

// The delay is 2 to the power of the attempt, with attempts counted from 1: attempt 3 gives 8
// seconds, attempt 9 gives 512, and attempts 10 and 11 stay there. These values are exact in a
// float, so they can be compared for equality.
TEST_F(ADServiceTest, TheDelayStopsGrowingAt512Seconds) {
    const std::vector<float> expected = {2, 4, 8, 16, 32, 64, 128, 256, 512, 512, 512};
    for (int attempt = 1; attempt <= static_cast<int>(expected.size()); ++attempt)
        EXPECT_EQ(ADService::RetryDelay(attempt), expected[attempt - 1]) << attempt;
}

// ---- one reward per shown ad
// ---------------------------------------------------------------------

struct EventOrder {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    // Event names handed to the SDK's Emit, in this order.
    std::vector<const char*> events;
    // Expected runs of the reward callback and, equally, of "rads_rewarded" events sent.
    int rewards;
    int fails;
    int closes;  // "rads_close" sent
};

class RewardOnce : public AdServiceWorld, public ::testing::WithParamInterface<EventOrder> {};

// Shows one rewarded ad, plays the row's events and compares the counts. Callbacks and analytics
// are checked side by side, so a reward that was granted but not reported, or reported but not
// granted, fails.
TEST_P(RewardOnce, GrantsAtMostOnceWhateverTheOrder) {
    StartAndLoad();
    ASSERT_TRUE(Service().IsRewardedADReady());
    int rewards = 0, fails = 0, dismisses = 0;
    Service().ShowRewardedAD(
        "undo_add", [&] { ++rewards; }, [&](const std::string&) { ++fails; }, [&] { ++dismisses; });
    // The SDK's events are played directly, without a frame in between (so the SDK's own
    // display does not come in between).
    for (const char* event : GetParam().events) {
        std::string error;
        // Emit returns false with a reason when it cannot play an event, so a mistyped name in the
        // table stops the test instead of passing as an event without effect.
        ASSERT_TRUE(Sdk().Emit(ads::AdFormat::Rewarded, event, std::nullopt, error)) << error;
    }
    EXPECT_EQ(rewards, GetParam().rewards);
    EXPECT_EQ(Sent("rads_rewarded"), GetParam().rewards);
    EXPECT_EQ(fails, GetParam().fails);
    EXPECT_EQ(Sent("rads_close"), GetParam().closes);
    EXPECT_EQ(dismisses, GetParam().closes);
}

// A reward still counts after the close, but only once per show: close_twice plays two closes and
// two rewards and ends with 1 reward and 1 close. A failed display ends the show, so the reward
// and close after it are ignored. A failure that follows a granted reward calls neither the fail
// nor the dismiss callback.
INSTANTIATE_TEST_SUITE_P(
    Orders, RewardOnce,
    ::testing::Values(
        EventOrder{"in_order", {"displayed", "reward", "hidden"}, 1, 0, 1},
        EventOrder{"reward_twice", {"displayed", "reward", "reward", "hidden"}, 1, 0, 1},
        EventOrder{"reward_after_close", {"displayed", "hidden", "reward"}, 1, 0, 1},
        EventOrder{"close_twice", {"displayed", "reward", "hidden", "hidden", "reward"}, 1, 0, 1},
        EventOrder{"closed_early", {"displayed", "hidden"}, 0, 0, 1},
        EventOrder{"display_failed", {"display_failed", "reward", "hidden"}, 0, 1, 0},
        EventOrder{"failed_twice", {"display_failed", "display_failed"}, 0, 1, 0},
        EventOrder{"failed_after_reward", {"displayed", "reward", "display_failed"}, 1, 0, 0},
        EventOrder{"never_displayed", {"reward"}, 1, 0, 0},
        EventOrder{"nothing_comes", {}, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ADServiceTest, EventsWithoutAShowOrOfAnotherAdChangeNothing) {
    StartAndLoad();
    int rewards = 0;
    std::string error;
    // Nothing shown yet.
    ASSERT_TRUE(Sdk().Emit(ads::AdFormat::Rewarded, "reward", std::nullopt, error));
    ASSERT_TRUE(Sdk().Emit(ads::AdFormat::Rewarded, "hidden", std::nullopt, error));
    EXPECT_EQ(Sent("rads_rewarded"), 0);
    EXPECT_EQ(Sent("rads_close"), 0);
    // Of the two stray events, only the reward leaves this line.
    EXPECT_EQ(LogCount("OnRewardedAdReceivedRewardEvent without a shown ad, ignored"), 1);

    // A real show runs its course; then a late reward of that ad comes again.
    Service().ShowRewardedAD(
        "tube_add", [&] { ++rewards; }, nullptr, nullptr);
    // A copy taken while the ad is on screen, since its identity is needed after the close.
    const ads::AdInfo shownAd = Sdk().shownAd()->ad;
    Frames(1);
    // The ad must run its full configured length to earn the reward before it is closed; 0.2 s is
    // the margin.
    Seconds(Sdk().config().rewarded_seconds + 0.2);
    ASSERT_TRUE(Sdk().CloseShownAd());
    Frames(2);
    EXPECT_EQ(rewards, 1);
    // Invoked directly because Emit has no parameter for the ad, and this test must choose which
    // ad the reward names.
    Sdk().events.OnRewardedAdReceivedReward.Invoke(kRewarded, ads::Reward{}, shownAd);
    EXPECT_EQ(rewards, 1);

    // The next ad is shown: a reward naming the earlier ad's creative is not this one's.
    Frames(3);
    ASSERT_TRUE(Service().IsRewardedADReady());
    Service().ShowRewardedAD(
        "tube_add", [&] { ++rewards; }, nullptr, nullptr);
    Sdk().events.OnRewardedAdReceivedReward.Invoke(kRewarded, ads::Reward{}, shownAd);
    EXPECT_EQ(rewards, 1);
    // One line for both hand-made rewards: the first named the ad that had really been shown and
    // was dropped as a repeat, not as a stranger.
    EXPECT_EQ(LogCount("of another ad"), 1);
}

TEST_F(ADServiceTest, InterstitialDismissRunsOnceAndNeverAfterAFailedDisplay) {
    StartAndLoad();
    int dismissed = 0;
    std::string error;
    Service().ShowInterstitialAD("undo_add", [&] { ++dismissed; });
    Frames(1);
    EXPECT_EQ(Sent("iads_imp"), 1);
    Seconds(Sdk().config().interstitial_seconds + 0.1);
    ASSERT_TRUE(Sdk().CloseShownAd());
    // The close above has already reported "hidden" once; this repeat must not run the dismiss
    // callback or send "iads_close" again.
    ASSERT_TRUE(Sdk().Emit(ads::AdFormat::Interstitial, "hidden", std::nullopt, error));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(Sent("iads_close"), 1);

    // Gives the next interstitial time to load, without which the second show would be refused.
    Frames(3);
    ASSERT_TRUE(Service().IsInterstitialADReady());
    Service().ShowInterstitialAD("undo_add", [&] { ++dismissed; });
    ASSERT_TRUE(Sdk().Emit(ads::AdFormat::Interstitial, "display_failed", std::nullopt, error));
    ASSERT_TRUE(Sdk().Emit(ads::AdFormat::Interstitial, "hidden", std::nullopt, error));
    // Still the 1 from the first show: neither the failed display nor the "hidden" after it runs
    // the second callback.
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(Sent("iads_failed"), 1);
    EXPECT_EQ(LogCount("InterstitialFailedToDisplayEvent AdLoadFailureInfo:played by a script"), 1);
}

// Covers two refusals that differ in their log line: the service is not initialised, then it is
// but has no ad. All callbacks share one counter, so a single zero at the end shows that none ran,
// the fail callback included.
TEST_F(ADServiceTest, ShowsRefusedBeforeInitialisationOrWithoutAReadyAd) {
    int called = 0;
    Service().ShowRewardedAD(
        "undo_add", [&] { ++called; }, [&](const std::string&) { ++called; }, [&] { ++called; });
    Service().ShowInterstitialAD("GameNew", [&] { ++called; });
    EXPECT_EQ(LogCount("广告未初始化完成，无法显示视频广告"), 1);
    EXPECT_EQ(LogCount("广告未初始化完成，无法显示插屏广告"), 1);
    ads::AdNetworkConfig config = Quick();
    config.fill = 0;
    StartAndLoad(config);
    Service().ShowRewardedAD(
        "undo_add", [&] { ++called; }, nullptr, nullptr);
    Service().ShowInterstitialAD("GameNew", [&] { ++called; });
    Frames(2);
    EXPECT_EQ(LogCount("广告没有准备好，无法显示视频广告"), 1);
    EXPECT_EQ(LogCount("插屏没有加载准备好，无法显示插屏广告"), 1);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(Sdk().shownAd().has_value());
}

// ---- revenue
// -------------------------------------------------------------------------------------

TEST_F(ADServiceTest, RevenueAccumulatesToTheThresholdAcrossRestarts) {
    // Two amounts of 0.004 make 0.008, below the threshold of 0.01. The third, after the restart,
    // brings the total to 0.012 and triggers the report.
    ADService::CalcTaichi001Value(0.004);
    ADService::CalcTaichi001Value(0.004);
    EXPECT_NEAR(ADService::TchAD001RevValue(), 0.008, 1e-6);
    // A restart of the game: the preference file is closed and opened again.
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open((dataDir / "prefs.sqlite").string());
    EXPECT_NEAR(ADService::TchAD001RevValue(), 0.008, 1e-6);
    EXPECT_EQ(Sent("tch_ad_rev_roas_001"), 0);
    ADService::CalcTaichi001Value(0.004);
    ASSERT_EQ(Sent("tch_ad_rev_roas_001"), 1);
    // The total starts again from zero; the 0.002 above the threshold is not carried over.
    EXPECT_EQ(ADService::TchAD001RevValue(), 0.0);
    const auto& events = Analytics::SentEvents();
    auto it = std::find_if(events.begin(), events.end(),
                           [](const auto& e) { return e.name == "tch_ad_rev_roas_001"; });
    ASSERT_NE(it, events.end());
    // The amount must be the last extra of the event, and it is the whole accumulated 0.012 rather
    // than the threshold.
    const auto& value = it->extras.back();
    EXPECT_EQ(value.first, "value");
    EXPECT_NEAR(std::get<double>(value.second), 0.012, 1e-6);
    // The social purchase event goes with it.
    EXPECT_EQ(Sent("fb_mobile_purchase"), 1);
}

TEST_F(ADServiceTest, ExactlyTheSinglePrecisionHundredthReports) {
    // This is the float nearest to 0.01, written as a double. It lies just below the double 0.01,
    // so it reports only if the comparison is made in single precision and includes equality.
    ADService::CalcTaichi001Value(0.009999999776482582);
    EXPECT_EQ(Sent("tch_ad_rev_roas_001"), 1);
    // The report above cleared the total, so 0.0099 stands alone below the threshold and the count
    // stays at 1.
    ADService::CalcTaichi001Value(0.0099);
    EXPECT_EQ(Sent("tch_ad_rev_roas_001"), 1);
}

TEST_F(ADServiceTest, EveryRevenueReportGoesToAttributionAndBadAmountsNowhere) {
    StartAndLoad();
    Analytics::ClearSentEvents();
    // Total and outbox are compared with their state before the loop, so what came earlier does
    // not disturb the checks.
    const double before = ADService::TchAD001RevValue();
    const size_t linesBefore = Outbox("attribution").size();
    struct Case {
        ads::AdFormat format;
        double revenue;
        bool taken;
    };
    // The two good amounts add up to 0.003, too little for a threshold report. 1e308 is finite as
    // a double but far beyond the range of a float, so it is refused like infinity.
    const Case cases[] = {
        {ads::AdFormat::Rewarded, 0.002, true},
        {ads::AdFormat::MRec, 0.001, true},
        {ads::AdFormat::Interstitial, std::numeric_limits<double>::quiet_NaN(), false},
        {ads::AdFormat::Banner, -0.5, false},
        {ads::AdFormat::Rewarded, 1e308, false},
        {ads::AdFormat::Interstitial, std::numeric_limits<double>::infinity(), false},
    };
    int taken = 0;
    for (const Case& c : cases) {
        std::string error;
        // Playing the event succeeds for bad amounts too; it is the service that turns them away.
        ASSERT_TRUE(Sdk().Emit(c.format, "revenue", c.revenue, error));
        taken += c.taken ? 1 : 0;
    }
    EXPECT_NEAR(ADService::TchAD001RevValue(), before + 0.003, 1e-6);
    // One line for each of the four refused rows.
    EXPECT_EQ(LogCount("is not an amount, ignored"), 3 + 1);
    const auto lines = Outbox("attribution");
    ASSERT_EQ(lines.size(), linesBefore + taken);
    // The first new line belongs to the first row, the rewarded ad with 0.002.
    EXPECT_EQ(lines[linesBefore]["kind"], "ad_revenue");
    EXPECT_EQ(lines[linesBefore]["source"], "applovin_max_sdk");
    EXPECT_EQ(lines[linesBefore]["currency"], "USD");
    EXPECT_DOUBLE_EQ(lines[linesBefore]["revenue"].get<double>(), 0.002);
    EXPECT_EQ(lines[linesBefore]["unit"], kRewarded);
    EXPECT_EQ(Sent("tch_ad_rev_roas_001"), 0);
}

TEST_F(ADServiceTest, TheSettingsFilesAdsMemberDrivesTheNetwork) {
    ADService::ConfigureNetwork(nlohmann::json::parse(
        R"({"fill": 0, "fail_code": 777, "load_seconds": 0.5, "cpm_usd": "lots"})"));
    EXPECT_EQ(Sdk().config().fill, 0);
    EXPECT_EQ(Sdk().config().fail_code, 777);
    // A member of the wrong type keeps its default and costs one warning, while the other members
    // still apply.
    EXPECT_EQ(Sdk().config().cpm_usd, ads::AdNetworkConfig{}.cpm_usd);
    EXPECT_EQ(LogCount("[Settings] ads.cpm_usd must be a number"), 1);
    int code = 0;
    Sdk().events.OnRewardedAdLoadFailed +=
        [&](const std::string&, const ads::ErrorInfo& e) { code = e.code; };
    Frames(1);
    Service().StartService();
    // Long enough for the 0.5 s load to fail, but short of the first retry 2 seconds later, so the
    // attempt count is exactly 1.
    Seconds(0.6);
    EXPECT_EQ(code, 777);
    EXPECT_EQ(Service().rewardRetryAttempt(), 1);
}

}  // namespace adtest
