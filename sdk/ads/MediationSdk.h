#pragma once
// The ad-mediation SDK as this machine plays it: initialisation with a key and consent,
// per-format loading, ready checks and showing by ad-unit id, the banner, lifecycle and
// revenue events, and a mediation debugger. The network behind it is simulated from an
// AdNetworkConfig (fill rate, load time, failure code, revenue per impression, seed), so the
// same configuration and the same frames give the same ads.
//
// Time moves through Tick(seconds): while an engine runs, the SDK's overlay (AdOverlay) ticks
// it every frame with the unscaled frame time, as a real SDK keeps running while the game
// clock stands still. Every event is delivered from Tick, on the main thread, never from
// inside the call that caused it. A shown interstitial or rewarded ad is a visible test ad
// above every page; the banner is a visible strip at the bottom. What the SDK would have sent
// is recorded in <data>/outbox/ads.jsonl.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "sdk/ads/AdNetworkConfig.h"
#include "sdk/ads/AdTypes.h"

namespace ads {

class MediationSdk {
  public:
    // The SDK's events. Listeners are kept until ClearEvents.
    struct Events {
        AdEvent<SdkConfiguration> OnSdkInitialized;

        AdEvent<std::string, AdInfo> OnInterstitialLoaded;
        AdEvent<std::string, ErrorInfo> OnInterstitialLoadFailed;
        AdEvent<std::string, ErrorInfo, AdInfo> OnInterstitialDisplayFailed;
        AdEvent<std::string, AdInfo> OnInterstitialDisplayed;
        AdEvent<std::string, AdInfo> OnInterstitialClicked;
        AdEvent<std::string, AdInfo> OnInterstitialHidden;
        AdEvent<std::string, AdInfo> OnInterstitialRevenuePaid;

        AdEvent<std::string, AdInfo> OnRewardedAdLoaded;
        AdEvent<std::string, ErrorInfo> OnRewardedAdLoadFailed;
        AdEvent<std::string, ErrorInfo, AdInfo> OnRewardedAdDisplayFailed;
        AdEvent<std::string, AdInfo> OnRewardedAdDisplayed;
        AdEvent<std::string, AdInfo> OnRewardedAdClicked;
        AdEvent<std::string, AdInfo> OnRewardedAdHidden;
        AdEvent<std::string, Reward, AdInfo> OnRewardedAdReceivedReward;
        AdEvent<std::string, AdInfo> OnRewardedAdRevenuePaid;

        AdEvent<std::string, AdInfo> OnBannerLoaded;
        AdEvent<std::string, ErrorInfo> OnBannerLoadFailed;
        AdEvent<std::string, AdInfo> OnBannerClicked;
        AdEvent<std::string, AdInfo> OnBannerRevenuePaid;

        AdEvent<std::string, AdInfo> OnMRecRevenuePaid;
    };

    // What the overlay draws of the shown full-screen ad.
    struct ShownAd {
        std::string unit;
        AdFormat format = AdFormat::Interstitial;
        AdInfo ad;
        double elapsed = 0;      // seconds on screen
        double duration = 0;     // interstitial: closable after; rewarded: reward after
        bool displayed = false;  // the displayed event went out
        bool rewarded = false;   // the reward event went out
        bool MayClose() const;
        double SecondsLeft() const;
    };

    struct BannerView {
        std::string unit;
        BannerPosition position = BannerPosition::BottomCenter;
        engine::Color background = engine::Color::clear();
        std::map<std::string, std::string> extraParameters;
        bool visible = false;  // ShowBanner was called last (not HideBanner)
        bool loaded = false;   // an ad fills it
        bool loading = false;
        double timer = 0;
        AdInfo ad;
    };

    static MediationSdk& Instance();

    // ---- the simulated network -----------------------------------------------------------
    void Configure(const AdNetworkConfig& config);
    const AdNetworkConfig& config() const { return config_; }
    // The consent state the SDK reports at initialisation (the player's region).
    void SetConsentDialogState(ConsentDialogState state) { consentState_ = state; }

    // ---- initialisation and switches -----------------------------------------------------
    void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
    // Initialises on the next tick (OnSdkInitialized). Without a key the SDK logs an error and
    // stays uninitialised.
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }
    bool HasUserConsent() const { return hasUserConsent_.value_or(false); }
    bool ConsentKnown() const { return hasUserConsent_.has_value(); }
    void SetHasUserConsent(bool consent) { hasUserConsent_ = consent; }
    // The consent dialog: answered "consent given" at once on this machine.
    void ShowConsentDialog();
    int consentDialogsShown() const { return consentDialogsShown_; }
    void SetVerboseLogging(bool on) { verbose_ = on; }
    bool IsVerboseLoggingEnabled() const { return verbose_; }
    void SetMuted(bool muted) { muted_ = muted; }
    bool IsMuted() const { return muted_; }

    // ---- interstitial and rewarded -------------------------------------------------------
    void LoadInterstitial(const std::string& unit);
    bool IsInterstitialReady(const std::string& unit) const;
    void ShowInterstitial(const std::string& unit, const std::string& placement = "",
                          const std::string& customData = "");
    void LoadRewardedAd(const std::string& unit);
    bool IsRewardedAdReady(const std::string& unit) const;
    void ShowRewardedAd(const std::string& unit, const std::string& placement = "",
                        const std::string& customData = "");

    // The ad on screen (none when no full-screen ad shows).
    const std::optional<ShownAd>& shownAd() const { return shown_; }
    // The player closes the shown ad: only once it may close (an interstitial after its
    // seconds; a rewarded ad at any time, earning nothing before its seconds). False when
    // nothing shows or it may not close yet.
    bool CloseShownAd();
    // The player taps the shown ad.
    bool ClickShownAd();

    // ---- banner ---------------------------------------------------------------------------
    void CreateBanner(const std::string& unit, BannerPosition position);
    void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                 const std::string& value);
    void SetBannerBackgroundColor(const std::string& unit, const engine::Color& color);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);
    void DestroyBanner(const std::string& unit);
    const std::optional<BannerView>& banner() const { return banner_; }
    bool ClickBanner();

    // ---- mediation debugger ---------------------------------------------------------------
    void ShowMediationDebugger();
    void HideMediationDebugger() { debuggerOpen_ = false; }
    bool IsMediationDebuggerOpen() const { return debuggerOpen_; }
    // The debugger's text: the SDK's state and every ad unit's.
    std::string DebuggerText() const;

    // ---- time and events ------------------------------------------------------------------
    void Tick(double seconds);
    Events events;
    void ClearEvents() { events = Events{}; }

    // The state of one ad unit ("idle" when unknown).
    AdState StateOf(const std::string& unit) const;
    // {"initialized", "interstitial": {unit: state}, "rewarded": ..., "banner": ..., "shown"}.
    nlohmann::json StateJson() const;

    // Reports an event as the SDK would, without changing the simulated network (for scripts
    // that play a misbehaving SDK: twice, out of order, late). `event` is one of "loaded",
    // "load_failed", "displayed", "display_failed", "clicked", "hidden", "revenue" and, for
    // rewarded ads, "reward". `revenue` replaces the ad's revenue. False with `error` for an
    // unknown name or format.
    bool Emit(AdFormat format, std::string_view event, std::optional<double> revenue,
              std::string& error);

    // Back to a fresh, uninitialised SDK with the default network (tests).
    void Reset();

  private:
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        AdState state = AdState::Idle;
        double timer = 0;
        AdInfo ad;
        bool loadAfterClose = false;  // a load asked for while the ad showed
    };

    MediationSdk() = default;
    void Post(std::function<void()> callback) { posted_.push_back(std::move(callback)); }
    void Load(AdFormat format, const std::string& unit);
    bool IsReady(const std::string& unit) const;
    void Show(AdFormat format, const std::string& unit, const std::string& placement);
    bool Filled();
    AdInfo NewAd(AdFormat format, const std::string& unit);
    void FinishLoad(const std::string& unitId, Unit& unit);
    void TickShown(double seconds);
    void TickBanner(double seconds);
    void Hide();
    void Record(nlohmann::json line) const;
    void EnsureOverlay();
    AdInfo CurrentAd(AdFormat format) const;

    AdNetworkConfig config_;
    std::mt19937_64 rng_{1};
    std::uint64_t served_ = 0;
    std::string sdkKey_;
    bool initializing_ = false;
    bool initialized_ = false;
    ConsentDialogState consentState_ = ConsentDialogState::DoesNotApply;
    std::optional<bool> hasUserConsent_;
    int consentDialogsShown_ = 0;
    bool verbose_ = false;
    bool muted_ = true;
    bool debuggerOpen_ = false;
    std::map<std::string, Unit> units_;
    std::optional<ShownAd> shown_;
    std::optional<BannerView> banner_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace ads
