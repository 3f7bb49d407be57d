/*
 * Exercises the ad SDK's shared instance by moving its clock by hand: requests and shows are
 * answered in Tick, so a test decides the moment an ad loads, appears or may be closed. The usual
 * path is Configure, SetSdkKey, InitializeSdk and a Tick, then load, tick, show, tick and close,
 * with the outcome read from event handlers and state queries. Settings, ad states and handlers
 * live in the one instance, so the fixture resets it around each test. The last test lets engine
 * frames drive the SDK and looks at the overlay's objects instead.
 */
#include "sdk/ads/MediationSdk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "sdk/ads/AdOverlay.h"

namespace {

namespace fs = std::filesystem;

class MediationSdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The process id and a random number keep test processes that run side by side out of each
        // other's folder.
        dataDir = fs::temp_directory_path() /
                  ("tintora-sdk-ads-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        engine::ApplicationConfig config;
        config.dataDir = dataDir.string();
        engine::Application::Configure(config);
        Sdk().Reset();
    }
    void TearDown() override {
        Sdk().Reset();
        std::error_code ec;
        // The error_code overload doesn't throw, so a folder that was never created or can't be
        // removed doesn't fail the test.
        fs::remove_all(dataDir, ec);
    }
    static ads::MediationSdk& Sdk() { return ads::MediationSdk::Instance(); }

    // Initialisation completes in a Tick, not inside InitializeSdk, hence the Tick of zero
    // seconds. The assertion leaves only this helper when it fails; the calling test carries on.
    void Initialise(const ads::AdNetworkConfig& config) {
        Sdk().Configure(config);
        Sdk().SetSdkKey("key");
        Sdk().InitializeSdk();
        Sdk().Tick(0);
        ASSERT_TRUE(Sdk().IsInitialized());
    }

    // Loads `n` rewarded ads in turn; true for each that was filled.
    std::vector<bool> FillSequence(const ads::AdNetworkConfig& config, int n) {
        // Starting from a reset makes two runs with the same settings comparable and drops the
        // handlers of the run before. Those handlers refer to the local `filled`, so after this
        // function returns no rewarded ad may be loaded until the next reset.
        Sdk().Reset();
        Initialise(config);
        std::vector<bool> filled;
        Sdk().events.OnRewardedAdLoaded +=
            [&](const std::string&, const ads::AdInfo&) { filled.push_back(true); };
        Sdk().events.OnRewardedAdLoadFailed +=
            [&](const std::string&, const ads::ErrorInfo&) { filled.push_back(false); };
        for (int i = 0; i < n; ++i) {
            Sdk().LoadRewardedAd("r");
            // Exactly the configured load time, so the answer arrives within this one Tick.
            Sdk().Tick(config.load_seconds);
            // A filled ad is used up before the next request: Tick(0) displays it, the rewarded
            // time passes, and only then may it be closed.
            if (Sdk().IsRewardedAdReady("r")) {
                Sdk().ShowRewardedAd("r");
                Sdk().Tick(0);
                Sdk().Tick(config.rewarded_seconds);
                Sdk().CloseShownAd();
            }
        }
        return filled;
    }

    fs::path dataDir;
};

TEST_F(MediationSdkTest, TheSameSeedFillsTheSameRequests) {
    ads::AdNetworkConfig config;
    config.fill = 0.5;
    config.seed = 7;
    const auto first = FillSequence(config, 40);
    const auto again = FillSequence(config, 40);
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(first, again);
    const long filled = std::count(first.begin(), first.end(), true);
    // With a fill of 0.5, about 20 of 40 requests should succeed. The wide bounds only rule out a
    // fill rate that is ignored or far off.
    EXPECT_GT(filled, 8);
    EXPECT_LT(filled, 32);
    config.seed = 8;
    // Another seed must give another sequence; otherwise the equality above could come from a seed
    // that has no effect.
    EXPECT_NE(FillSequence(config, 40), first);
}

TEST_F(MediationSdkTest, ALoadAnswersAfterItsTimeWithTheConfiguredFailure) {
    ads::AdNetworkConfig config;
    // A fill of 0 makes the load fail for certain, without depending on the seed.
    config.fill = 0;
    config.load_seconds = 1.5;
    config.fail_code = 503;
    Initialise(config);
    int code = 0;
    Sdk().events.OnInterstitialLoadFailed +=
        [&](const std::string&, const ads::ErrorInfo& e) { code = e.code; };
    Sdk().LoadInterstitial("i");
    Sdk().Tick(1.0);
    EXPECT_EQ(Sdk().StateOf("i"), ads::AdState::Loading);
    EXPECT_EQ(code, 0);
    // 1.0 + 0.6 = 1.6 seconds, past the configured 1.5.
    Sdk().Tick(0.6);
    EXPECT_EQ(code, 503);
    EXPECT_EQ(Sdk().StateOf("i"), ads::AdState::Idle);
}

TEST_F(MediationSdkTest, AShownAdDisplaysPaysAndClosesOnlyWhenItMay) {
    ads::AdNetworkConfig config;
    config.load_seconds = 0;
    config.cpm_usd = 6;
    config.interstitial_seconds = 3;
    Initialise(config);
    std::vector<std::string> order;
    double paid = 0;
    auto& e = Sdk().events;
    e.OnInterstitialDisplayed +=
        [&](const std::string&, const ads::AdInfo&) { order.push_back("displayed"); };
    e.OnInterstitialRevenuePaid += [&](const std::string&, const ads::AdInfo& info) {
        order.push_back("paid");
        paid = info.revenue;
    };
    e.OnInterstitialHidden +=
        [&](const std::string&, const ads::AdInfo&) { order.push_back("hidden"); };
    Sdk().LoadInterstitial("i");
    Sdk().Tick(0);
    Sdk().ShowInterstitial("i");
    EXPECT_TRUE(order.empty());  // nothing from inside the call
    Sdk().Tick(0);
    EXPECT_EQ(order, (std::vector<std::string>{"displayed", "paid"}));
    // The price is per thousand impressions: 6 / 1000 = 0.006 for one.
    EXPECT_DOUBLE_EQ(paid, 0.006);
    // 2.9 of the required 3 seconds have passed, so closing is refused; the next 0.2 bring it to
    // 3.1.
    Sdk().Tick(2.9);
    EXPECT_FALSE(Sdk().CloseShownAd());
    Sdk().Tick(0.2);
    EXPECT_TRUE(Sdk().CloseShownAd());
    // The hidden event comes from within CloseShownAd, without another Tick.
    EXPECT_EQ(order.back(), "hidden");
    // Showing uses the ad up; the unit needs a new load.
    EXPECT_FALSE(Sdk().IsInterstitialReady("i"));
}

TEST_F(MediationSdkTest, ShowingWithoutAReadyAdFailsToDisplayOnTheNextTick) {
    Initialise(ads::AdNetworkConfig{});
    int failed = 0;
    Sdk().events.OnRewardedAdDisplayFailed +=
        [&](const std::string&, const ads::ErrorInfo&, const ads::AdInfo&) { ++failed; };
    // The failure is reported by the next Tick and not inside the call, the same rule a successful
    // display follows.
    Sdk().ShowRewardedAd("nothing");
    EXPECT_EQ(failed, 0);
    Sdk().Tick(0);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(Sdk().shownAd().has_value());
}

TEST_F(MediationSdkTest, WithoutAKeyTheSdkNeverInitialises) {
    Sdk().InitializeSdk();
    Sdk().Tick(1);
    EXPECT_FALSE(Sdk().IsInitialized());
    Sdk().LoadRewardedAd("r");
    // Five seconds are well past the default load time of 1, so a request that had been accepted
    // would have been answered.
    Sdk().Tick(5);
    EXPECT_FALSE(Sdk().IsRewardedAdReady("r"));
}

TEST_F(MediationSdkTest, NetworkSettingsAreReadMemberByMember) {
    struct Case {
        const char* json;
        size_t problems;
        double fill;
        double loadSeconds;
        bool autoClose;
    };
    // A bad member adds one problem and keeps its default, while the others are still read. So a
    // text for fill and a load time of -1 give two problems and the defaults 1 and 1. An unknown
    // member counts as a problem too, and so does a document that isn't an object.
    const Case cases[] = {
        {R"({})", 0, 1, 1, false},
        {R"({"fill": 0.25, "load_seconds": 0, "auto_close": true, "seed": 3})", 0, 0.25, 0, true},
        {R"({"fill": 1.5})", 1, 1, 1, false},
        {R"({"fill": "half", "load_seconds": -1})", 2, 1, 1, false},
        {R"({"load_seconds": 1e308})", 1, 1, 1, false},
        {R"({"fail_code": 1.5, "seed": -2})", 2, 1, 1, false},
        {R"({"colour": "red"})", 1, 1, 1, false},
        {R"([1, 2])", 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> problems;
        const auto config = ads::AdNetworkConfig::FromJson(nlohmann::json::parse(c.json), problems);
        EXPECT_EQ(problems.size(), c.problems);
        // Exact comparison is fine here: 0.25, 0 and 1 have exact binary forms.
        EXPECT_EQ(config.fill, c.fill);
        EXPECT_EQ(config.load_seconds, c.loadSeconds);
        EXPECT_EQ(config.auto_close, c.autoClose);
    }
}

TEST_F(MediationSdkTest, TheOverlayShowsTheAdAndEnablesItsCloseButtonInTime) {
    engine::Engine eng(std::make_unique<engine::NullPlatform>(1080, 1920));
    // A frame is worth half a second, so the interstitial's 2 seconds take four frames.
    eng.SetFixedDeltaTime(0.5);
    ads::AdNetworkConfig config;
    config.load_seconds = 0;
    config.interstitial_seconds = 2;
    Sdk().Configure(config);
    Sdk().SetSdkKey("key");
    Sdk().InitializeSdk();
    // The engine's frame ticks the SDK, so the fixture's Initialise, which ticks by hand, isn't
    // used.
    eng.Tick();
    Sdk().CreateBanner("b", ads::BannerPosition::BottomCenter);
    Sdk().LoadInterstitial("i");
    eng.Tick();
    engine::GameObject* ad = engine::GameObject::Find("AdMediationOverlay/TestAd");
    engine::GameObject* banner = engine::GameObject::Find("AdMediationOverlay/Banner");
    ASSERT_NE(ad, nullptr);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(ad->activeSelf());
    EXPECT_FALSE(banner->activeSelf());  // filled, not shown yet
    Sdk().ShowBanner("b");
    Sdk().ShowInterstitial("i");
    eng.Tick();
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_TRUE(ad->activeSelf());
    auto* close = engine::GameObject::Find("AdMediationOverlay/TestAd/Panel/CloseBtn")
                      ->GetComponent<engine::Button>();
    EXPECT_FALSE(close->IsInteractable());
    // A press on a button that isn't interactable must have no effect, so the ad is still there a
    // frame later.
    close->Press();
    eng.Tick();
    EXPECT_TRUE(ad->activeSelf());
    // With the frame after the early press these make five, or 2.5 seconds, past the required 2.
    for (int i = 0; i < 4; ++i)
        eng.Tick();
    EXPECT_TRUE(close->IsInteractable());
    close->Press();
    // The overlay follows the SDK's state on the next frame, so a frame is needed after the press
    // before the object is inactive.
    eng.Tick();
    EXPECT_FALSE(ad->activeSelf());
    Sdk().HideBanner("b");
    eng.Tick();
    EXPECT_FALSE(banner->activeSelf());
}

}  // namespace
