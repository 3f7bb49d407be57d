#pragma once
// The game's advertising service on the ad-mediation SDK: starts the SDK once the player is
// past the first levels, keeps one interstitial and one rewarded ad loaded (retrying failed
// loads after 2, 4, ... 512 seconds of game time), shows them with the ad category that labels
// the placement, forwards every lifecycle step to analytics, accumulates ad revenue into the
// threshold event and hands each revenue report to the attribution service.
//
// Each shown full-screen ad is one show: its reward is granted, its dismiss or fail action
// run, and its close reported at most once, whatever order the SDK's events come in; an event
// without a show to belong to (twice, late, never asked for) is one log line and changes
// nothing. A revenue report that is not a real amount (NaN, infinite, negative, absurdly
// large) is one log line and is neither stored nor handed on.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/MonoSingleton.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "sdk/ads/AdTypes.h"

class CheatController;

namespace ZorviFramework::AD {

class ADService : public ZorviFramework::MonoSingleton<ADService> {
  public:
    ~ADService() override;

    static inline const ZorviFramework::MonoSingletonAttribute SingletonAttribute{
        ZorviFramework::EMonoSingletonType::CreateOnNewSceneObject, false, "", false};

    static constexpr const char* Category = "AD";
    static constexpr const char* RevValueKey = "TchAD001RevValue";
    // The threshold of the accumulated revenue: the single-precision 0.01.
    static constexpr float RevThreshold = 0.01f;
    // The largest revenue one impression can bring (US dollars); above it a report is refused.
    static constexpr double cfg_MaxImpressionRevenue = 1000;

    // The simulated ad network from the settings file's "ads" member (defaults for what it
    // leaves out; a wrong member is a warning and keeps its default).
    static void ConfigureNetwork(const nlohmann::json& network);

    void StartService();
    bool IsInitialized() const;
    void RequestInterstitialAD();
    void RequestRewardedAD();
    bool IsInterstitialADReady() const;
    bool IsRewardedADReady() const;
    void ShowInterstitialAD(const std::string& category, std::function<void()> dismissAction);
    void ShowRewardedAD(const std::string& category, std::function<void()> rewardAction,
                        std::function<void(const std::string&)> failAction,
                        std::function<void()> dismissAction);
    void RequestBannerAD();
    void DisplayBanner();
    void HideBanner();
    void DestroyBanner();

    // The stored revenue not yet reported (US dollars).
    static double TchAD001RevValue();
    static void SetTchAD001RevValue(double value);
    // Adds `revenue` to the stored sum and reports it once it reaches the threshold.
    static double CalcTaichi001Value(double revenue);

    // Adds the "AD" tasks to the cheat console: the three ad-unit ids and the mediation
    // debugger.
    static void CheatInit(CheatController& manager);
    // Opens the mediation SDK's debugger.
    void ShowMediationDebugger();

    // Unit ids of the settings asset (Android ids on every platform).
    static std::string GetBannerID();
    static std::string GetInterstitialID();
    static std::string GetRewardedVideoID();

    // Consecutive load failures (retry delays follow them).
    int interstitialRetryAttempt() const { return _interstitialRetryAttempt; }
    int rewardRetryAttempt() const { return _rewardRetryAttempt; }
    bool isInitService() const { return _isInitService; }
    // The internet is reachable by any means (what the launch's GameDefine.IsNetworkAvail asks).
    static bool IsNetworkAvail();
    // The delay before the next retry after `attempt` consecutive failures: 2^min(9, attempt).
    static float RetryDelay(int attempt);

  protected:
    // Leaves the event bus: no bus event reaches a destroyed service.
    void OnDestroy() override;

  private:
    // One shown full-screen ad, from the show call to its close.
    struct Show {
        bool active = false;
        std::string creative;  // the ad's creative id, when known
        bool displayed = false;
        bool rewarded = false;
        bool hidden = false;
        bool failed = false;
    };

    void SubscribeSdkEvents();
    void OnSdkInitializedEvent(const ads::SdkConfiguration& config);
    void OnAdRevenuePaidEvent(const std::string& unit, const ads::AdInfo& info);
    void OnBannerAdClickedEvent(const std::string& unit, const ads::AdInfo& info);

    void OnInterstitialLoadedEvent(const std::string& unit, const ads::AdInfo& info);
    void OnInterstitialFailedEvent(const std::string& unit, const ads::ErrorInfo& error);
    void InterstitialFailedToDisplayEvent(const std::string& unit, const ads::ErrorInfo& error,
                                          const ads::AdInfo& info);
    void OnInterstitialDisplayedEvent(const std::string& unit, const ads::AdInfo& info);
    void OnInterstitialClickedEvent(const std::string& unit, const ads::AdInfo& info);
    void OnInterstitialDismissedEvent(const std::string& unit, const ads::AdInfo& info);

    void OnRewardedAdLoadedEvent(const std::string& unit, const ads::AdInfo& info);
    void OnRewardedAdFailedEvent(const std::string& unit, const ads::ErrorInfo& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& unit, const ads::ErrorInfo& error,
                                          const ads::AdInfo& info);
    void OnRewardedAdDisplayedEvent(const std::string& unit, const ads::AdInfo& info);
    void OnRewardedAdClickedEvent(const std::string& unit, const ads::AdInfo& info);
    void OnRewardedAdDismissedEvent(const std::string& unit, const ads::AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& unit, const ads::Reward& reward,
                                         const ads::AdInfo& info);

    void OnNetworkStateValid();
    void StopListening();
    engine::Routine RequestMissingAds();
    engine::Routine RetryLater(bool interstitial, float seconds);
    // The event belongs to the current show of its format; logs and answers false otherwise.
    bool BelongsToShow(const Show& show, const ads::AdInfo& info, const char* what) const;

    bool _isInitService = false;
    bool listening_ = false;  // OnNetworkStateValid is on the event bus
    engine::Color _backColor = engine::Color::clear();
    bool bannerCreated_ = false;

    std::string _interstitialCategory;
    int _interstitialRetryAttempt = 0;
    float _loadInterstitialStartTime = 0;
    std::function<void()> _interstitialDismissAction;
    bool interstitialLoading_ = false;
    std::string interstitialCreative_;
    Show interstitialShow_;

    std::string _rewardCategory;
    int _rewardRetryAttempt = 0;
    float _loadRewardStartTime = 0;
    std::function<void()> _rewardAction;
    std::function<void(const std::string&)> _failAction;
    std::function<void()> _dismissAction;
    bool rewardLoading_ = false;
    std::string rewardCreative_;
    Show rewardShow_;
};

}  // namespace ZorviFramework::AD
