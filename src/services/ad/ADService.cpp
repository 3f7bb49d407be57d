// Index: unit ids, network and retry delay (top); start (StartService, the SDK's events);
// loading and its retries; shows of interstitial and rewarded ads, each show's own events and
// its reward granted once; the banner; network return and revenue (the TCH-AD001 value); the
// mediation debugger for the cheat console (bottom; the console's page is
// src/cheat/ADServiceCheat.cpp).

#include "services/ad/ADService.h"

#include <algorithm>
#include <cmath>

#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "core/RoutineRunner.h"
#include "diagnostics/Debuger.h"
#include "diagnostics/GameLog.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/MediationSdk.h"
#include "services/ZorviSettings.h"
#include "services/analytics/Analytics.h"
#include "services/attribution/AdjustService.h"

namespace ZorviFramework::AD {

namespace {

ads::MediationSdk& Sdk() {
    return ads::MediationSdk::Instance();
}

// Points into the settings asset, which is kept for the process, so the pointer stays usable. It
// is null when the asset is missing, and callers must handle that.
const ADSetting* Setting() {
    const ZorviSettings* settings = ZorviSettings::Instance();
    return settings != nullptr ? &settings->ADSetting : nullptr;
}

std::string FailureText(const ads::ErrorInfo& error) {
    return error.adLoadFailureInfo + ", Message: " + error.message;
}

// Decided when the code is built: with NDEBUG defined, OnSdkInitializedEvent does not turn on the
// SDK's verbose log.
bool IsDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

}  // namespace

// The unit id is looked up in the settings on each call and not cached here; without the asset it
// is an empty string. The two getters below work the same way.
std::string ADService::GetBannerID() {
    const ADSetting* s = Setting();
    return s != nullptr ? s->GetBannerID() : std::string();
}

std::string ADService::GetInterstitialID() {
    const ADSetting* s = Setting();
    return s != nullptr ? s->GetInterstitialID() : std::string();
}

std::string ADService::GetRewardedVideoID() {
    const ADSetting* s = Setting();
    return s != nullptr ? s->GetRewardedVideoID() : std::string();
}

bool ADService::IsNetworkAvail() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// Seconds to wait before the next load, doubling with each failure in a row. The load handlers
// count the failure first, so attempt 1 waits 2 s and attempt 3 waits 8 s; from attempt 9 on the
// clamp holds the wait at 512 s.
float ADService::RetryDelay(int attempt) {
    return std::pow(2.0f, static_cast<float>(std::clamp(attempt, 0, 9)));
}

// Problems found in the JSON are logged one by one and do not stop the start: the configuration
// that FromJson returns is applied either way.
void ADService::ConfigureNetwork(const nlohmann::json& network) {
    std::vector<std::string> problems;
    const ads::AdNetworkConfig config = ads::AdNetworkConfig::FromJson(network, problems);
    for (const std::string& problem : problems) {
        engine::Debug::LogWarning("[Settings] " + problem);
    }
    Sdk().Configure(config);
}

// ---- start
// ---------------------------------------------------------------------------------------

void ADService::StartService() {
    // _isInitService covers the time between InitializeSdk and the SDK's answer, when
    // IsInitialized() may still be false. Without it a second call would attach the handlers
    // again, and each SDK event would then be handled twice.
    if (Sdk().IsInitialized() || _isInitService) {
        return;
    }
    _isInitService = true;
    Debuger::Log("AD SDK Start Init");
    // Has to come before InitializeSdk: the first loads are started by the handler of the
    // initialised event, and an event raised before the handlers are attached would be lost.
    SubscribeSdkEvents();
    EventManager::Add(EventEnum::OnNetworkStateValid, this, &ADService::OnNetworkStateValid);
    listening_ = true;
    ads::AdOverlay::SetStyle({engine::Resources::LoadSprite("Sprites/UI/panel"),
                              engine::Resources::LoadSprite("Sprites/UI/button_pill")});
    const ADSetting* setting = Setting();
    Sdk().SetSdkKey(setting != nullptr ? setting->SDK_KEY : std::string());
    Sdk().InitializeSdk();
}

ADService::~ADService() {
    // A service destroyed without OnDestroy (never awoken) leaves the bus here.
    StopListening();
}

void ADService::OnDestroy() {
    StopListening();
}

// The bus was given this object, so the entry has to go before the object does. Both OnDestroy and
// the destructor come here; listening_ makes the second call, or a call on a service that never
// started, do nothing.
void ADService::StopListening() {
    if (listening_) {
        EventManager::Remove(EventEnum::OnNetworkStateValid, this, &ADService::OnNetworkStateValid);
        listening_ = false;
    }
}

bool ADService::IsInitialized() const {
    return Sdk().IsInitialized();
}

void ADService::SubscribeSdkEvents() {
    // The SDK outlives this component only in tests; its handlers find the instance afresh.
    auto& e = Sdk().events;
    // This lambda captures nothing, so the handlers hold no pointer to a service. InstanceExists
    // is asked first, and an event that arrives when there is no service is dropped.
    auto self = [] { return ADService::InstanceExists() ? ADService::Instance() : nullptr; };
// Makes one handler that passes the event's arguments on unchanged, so a method's parameters must
// accept what its event delivers. It is a macro because the event and the method are given as
// member names.
#define TINTORA_AD_HANDLER(event, method)    \
    e.event += [self](const auto&... args) { \
        if (ADService* s = self())           \
            s->method(args...);              \
    }
    TINTORA_AD_HANDLER(OnSdkInitialized, OnSdkInitializedEvent);
    // Revenue of all four ad formats ends in one handler, so it adds up to a single sum.
    TINTORA_AD_HANDLER(OnInterstitialRevenuePaid, OnAdRevenuePaidEvent);
    TINTORA_AD_HANDLER(OnRewardedAdRevenuePaid, OnAdRevenuePaidEvent);
    TINTORA_AD_HANDLER(OnBannerRevenuePaid, OnAdRevenuePaidEvent);
    TINTORA_AD_HANDLER(OnMRecRevenuePaid, OnAdRevenuePaidEvent);
    TINTORA_AD_HANDLER(OnBannerClicked, OnBannerAdClickedEvent);
    TINTORA_AD_HANDLER(OnInterstitialLoaded, OnInterstitialLoadedEvent);
    TINTORA_AD_HANDLER(OnInterstitialLoadFailed, OnInterstitialFailedEvent);
    TINTORA_AD_HANDLER(OnInterstitialDisplayFailed, InterstitialFailedToDisplayEvent);
    TINTORA_AD_HANDLER(OnInterstitialDisplayed, OnInterstitialDisplayedEvent);
    TINTORA_AD_HANDLER(OnInterstitialClicked, OnInterstitialClickedEvent);
    TINTORA_AD_HANDLER(OnInterstitialHidden, OnInterstitialDismissedEvent);
    TINTORA_AD_HANDLER(OnRewardedAdLoaded, OnRewardedAdLoadedEvent);
    TINTORA_AD_HANDLER(OnRewardedAdLoadFailed, OnRewardedAdFailedEvent);
    TINTORA_AD_HANDLER(OnRewardedAdDisplayFailed, OnRewardedAdFailedToDisplayEvent);
    TINTORA_AD_HANDLER(OnRewardedAdDisplayed, OnRewardedAdDisplayedEvent);
    TINTORA_AD_HANDLER(OnRewardedAdClicked, OnRewardedAdClickedEvent);
    TINTORA_AD_HANDLER(OnRewardedAdHidden, OnRewardedAdDismissedEvent);
    TINTORA_AD_HANDLER(OnRewardedAdReceivedReward, OnRewardedAdReceivedRewardEvent);
#undef TINTORA_AD_HANDLER
}

void ADService::OnSdkInitializedEvent(const ads::SdkConfiguration& config) {
    Debuger::Log("AD SDK Init Success");
    // Where consent does not apply, the flag is set to false. The dialog comes up when consent
    // applies and has not been given; in other cases the SDK's consent state is left as it is.
    if (config.consentDialogState == ads::ConsentDialogState::DoesNotApply) {
        Sdk().SetHasUserConsent(false);
    } else if (config.consentDialogState == ads::ConsentDialogState::Applies &&
               !Sdk().HasUserConsent()) {
        Sdk().ShowConsentDialog();
    }
    if (IsDebugBuild()) {
        Sdk().SetVerboseLogging(true);
    }
    // The three requests return silently unless IsInitialized() already holds, so the SDK must
    // count as initialised by the time it raises this event. Later loads follow from a close, a
    // failure or the return of the network.
    RequestBannerAD();
    RequestInterstitialAD();
    RequestRewardedAD();
    Sdk().SetMuted(false);
    AdjustService::Instance().StartService();
}

// ---- loading
// -------------------------------------------------------------------------------------

void ADService::RequestInterstitialAD() {
    // Nothing is scheduled when the network is away. OnNetworkStateValid makes up for the skipped
    // load once the network is back.
    if (!Sdk().IsInitialized() || !IsNetworkAvail()) {
        return;
    }
    // Start of the load time that OnInterstitialLoadedEvent reports.
    _loadInterstitialStartTime = engine::Time::realtimeSinceStartup();
    // Set before the SDK is called: an answer delivered from inside LoadInterstitial would
    // otherwise be ignored as one without a load in progress.
    interstitialLoading_ = true;
    Analytics::ADIadsLoad(GetInterstitialID());
    Sdk().LoadInterstitial(GetInterstitialID());
}

// Follows the same steps as RequestInterstitialAD but with its own flag and start time, so the two
// formats can load side by side.
void ADService::RequestRewardedAD() {
    if (!Sdk().IsInitialized() || !IsNetworkAvail()) {
        return;
    }
    _loadRewardStartTime = engine::Time::realtimeSinceStartup();
    rewardLoading_ = true;
    Analytics::ADRadsLoad(GetRewardedVideoID());
    Sdk().LoadRewardedAd(GetRewardedVideoID());
}

// The SDK is asked about the unit only once it is initialised; until then the answer is simply no.
bool ADService::IsInterstitialADReady() const {
    return Sdk().IsInitialized() && Sdk().IsInterstitialReady(GetInterstitialID());
}

bool ADService::IsRewardedADReady() const {
    return Sdk().IsInitialized() && Sdk().IsRewardedAdReady(GetRewardedVideoID());
}

engine::Routine ADService::RetryLater(bool interstitial, float seconds) {
    // The request after the wait checks the network again. If it is away by then, this chain of
    // retries ends, and the next load comes from OnNetworkStateValid.
    co_await engine::Seconds{seconds};
    if (interstitial)
        RequestInterstitialAD();
    else
        RequestRewardedAD();
}

void ADService::OnInterstitialLoadedEvent(const std::string& unit, const ads::AdInfo& info) {
    // The flag lets one request take one answer. A repeated answer would send its analytics event
    // twice, and a repeated failure would also start a second chain of retries.
    if (!interstitialLoading_) {
        Debuger::LogWarning("OnInterstitialLoadedEvent without a load in progress, ignored");
        return;
    }
    interstitialLoading_ = false;
    // Kept for ShowInterstitialAD, which copies it into the show so that later events can be
    // matched to this ad.
    interstitialCreative_ = info.creativeIdentifier;
    Analytics::ADIadsLoaded(unit,
                            engine::Time::realtimeSinceStartup() - _loadInterstitialStartTime);
    // A success ends the run of failures, so the next failure waits 2 s again.
    _interstitialRetryAttempt = 0;
}

void ADService::OnInterstitialFailedEvent(const std::string& unit, const ads::ErrorInfo& error) {
    if (!interstitialLoading_) {
        Debuger::LogWarning("OnInterstitialFailedEvent without a load in progress, ignored");
        return;
    }
    interstitialLoading_ = false;
    GameLog::LogError("OnInterstitialFailedEvent AdLoadFailureInfo:" + FailureText(error));
    // Counted before the delay is worked out: the first failure waits 2 s, the second 4 s. The
    // counter itself has no upper limit; RetryDelay clamps it.
    ++_interstitialRetryAttempt;
    // The loading flag is already clear during this wait, so a returning network can start a load
    // sooner than the retry does.
    StartCoroutine(RetryLater(true, RetryDelay(_interstitialRetryAttempt)));
    Analytics::ADIadsFailed(unit, error.code);
}

void ADService::OnRewardedAdLoadedEvent(const std::string& unit, const ads::AdInfo& info) {
    if (!rewardLoading_) {
        Debuger::LogWarning("OnRewardedAdLoadedEvent without a load in progress, ignored");
        return;
    }
    rewardLoading_ = false;
    rewardCreative_ = info.creativeIdentifier;
    Analytics::ADRadsLoaded(unit, engine::Time::realtimeSinceStartup() - _loadRewardStartTime);
    _rewardRetryAttempt = 0;
}

// Rewarded ads count their failures separately, so trouble with interstitials does not lengthen
// the wait here.
void ADService::OnRewardedAdFailedEvent(const std::string& unit, const ads::ErrorInfo& error) {
    if (!rewardLoading_) {
        Debuger::LogWarning("OnRewardedAdFailedEvent without a load in progress, ignored");
        return;
    }
    rewardLoading_ = false;
    GameLog::LogError("OnRewardedAdFailedEvent AdLoadFailureInfo:" + FailureText(error));
    Analytics::ADRadsFailed(unit, error.code);
    ++_rewardRetryAttempt;
    StartCoroutine(RetryLater(false, RetryDelay(_rewardRetryAttempt)));
}

// ---- shows
// ---------------------------------------------------------------------------------------

bool ADService::BelongsToShow(const Show& show, const ads::AdInfo& info, const char* what) const {
    // Active is set when an ad is shown, and the event handlers do not clear it when the show
    // ends. Late events of a finished show therefore pass this test, and each handler decides by
    // the hidden, failed and rewarded flags.
    if (!show.active) {
        Debuger::LogWarning(std::string(what) + " without a shown ad, ignored");
        return false;
    }
    // Creative ids are compared only when both are known. While "B" is shown, an event for "A" is
    // refused, but an event that names no creative is accepted.
    if (!show.creative.empty() && !info.creativeIdentifier.empty() &&
        info.creativeIdentifier != show.creative) {
        Debuger::LogWarning(std::string(what) + " of another ad (" + info.creativeIdentifier +
                            "), ignored");
        return false;
    }
    return true;
}

// When the SDK is not initialised or no ad is ready, this returns with a log warning and neither
// keeps nor calls dismissAction. A caller whose flow depends on the action should ask
// IsInterstitialADReady first.
void ADService::ShowInterstitialAD(const std::string& category,
                                   std::function<void()> dismissAction) {
    if (!Sdk().IsInitialized()) {
        Debuger::LogWarning("广告未初始化完成，无法显示插屏广告");
        return;
    }
    if (!IsInterstitialADReady()) {
        Debuger::LogWarning("插屏没有加载准备好，无法显示插屏广告");
        return;
    }
    // The category, the action and the show are all stored before the SDK is called, because its
    // events read them and may arrive during the call.
    _interstitialCategory = category;
    _interstitialDismissAction = std::move(dismissAction);
    // A new Show also clears the displayed, hidden and failed marks of the previous one.
    interstitialShow_ = Show{true, interstitialCreative_};
    Sdk().ShowInterstitial(GetInterstitialID());
}

void ADService::OnInterstitialDisplayedEvent(const std::string& unit, const ads::AdInfo& info) {
    if (!BelongsToShow(interstitialShow_, info, "OnInterstitialDisplayedEvent"))
        return;
    // One show counts as one impression, and a display report that comes after the end is not
    // counted.
    if (interstitialShow_.displayed || interstitialShow_.hidden || interstitialShow_.failed) {
        Debuger::LogWarning("OnInterstitialDisplayedEvent again for one show, ignored");
        return;
    }
    interstitialShow_.displayed = true;
    Analytics::ADIadsImp(_interstitialCategory, unit);
}

// Clicks have no once-only mark: each click event that belongs to the show is counted.
void ADService::OnInterstitialClickedEvent(const std::string& unit, const ads::AdInfo& info) {
    if (!BelongsToShow(interstitialShow_, info, "OnInterstitialClickedEvent"))
        return;
    Analytics::ADIadsClick(_interstitialCategory, unit);
}

void ADService::OnInterstitialDismissedEvent(const std::string& unit, const ads::AdInfo& info) {
    if (!BelongsToShow(interstitialShow_, info, "OnInterstitialDismissedEvent"))
        return;
    // A show ends once, by closing or by failing to display; whichever is reported first wins.
    if (interstitialShow_.hidden || interstitialShow_.failed) {
        Debuger::LogWarning("OnInterstitialDismissedEvent after the show ended, ignored");
        return;
    }
    // Marked before the action runs, so a second close event raised from inside the action is
    // ignored. The action is not cleared afterwards; this mark is what keeps it to one call per
    // show.
    interstitialShow_.hidden = true;
    if (_interstitialDismissAction) {
        _interstitialDismissAction();
    }
    Analytics::ADIadsClose(unit);
    // Asks for the next ad right after the close, so that it can be ready for the next show.
    RequestInterstitialAD();
}

void ADService::InterstitialFailedToDisplayEvent(const std::string& unit,
                                                 const ads::ErrorInfo& error,
                                                 const ads::AdInfo& info) {
    if (!BelongsToShow(interstitialShow_, info, "InterstitialFailedToDisplayEvent"))
        return;
    if (interstitialShow_.hidden || interstitialShow_.failed) {
        Debuger::LogWarning("InterstitialFailedToDisplayEvent after the show ended, ignored");
        return;
    }
    // Failing to display ends the show just as a close does, so a close event that still follows
    // is ignored.
    interstitialShow_.failed = true;
    GameLog::LogError("InterstitialFailedToDisplayEvent AdLoadFailureInfo:" + FailureText(error));
    Analytics::ADIadsFailed(unit, error.code);
    // A failed display asks for another ad at once; the growing delay applies to failed loads.
    RequestInterstitialAD();
}

// In the usual order of events (displayed, reward, hidden) rewardAction runs first and
// dismissAction second; when the network reports the reward late, the two are swapped. failAction
// belongs to a failed display. If the method returns early with a warning, none of the three is
// kept or called.
void ADService::ShowRewardedAD(const std::string& category, std::function<void()> rewardAction,
                               std::function<void(const std::string&)> failAction,
                               std::function<void()> dismissAction) {
    if (!Sdk().IsInitialized()) {
        Debuger::LogWarning("广告未初始化完成，无法显示视频广告");
        return;
    }
    if (!IsRewardedADReady()) {
        Debuger::LogWarning("广告没有准备好，无法显示视频广告");
        return;
    }
    _rewardCategory = category;
    _rewardAction = std::move(rewardAction);
    _failAction = std::move(failAction);
    _dismissAction = std::move(dismissAction);
    // Starts with the rewarded mark clear, which allows this show one grant of its own.
    rewardShow_ = Show{true, rewardCreative_};
    Sdk().ShowRewardedAd(GetRewardedVideoID());
}

void ADService::OnRewardedAdDisplayedEvent(const std::string& unit, const ads::AdInfo& info) {
    if (!BelongsToShow(rewardShow_, info, "OnRewardedAdDisplayedEvent"))
        return;
    if (rewardShow_.displayed || rewardShow_.hidden || rewardShow_.failed) {
        Debuger::LogWarning("OnRewardedAdDisplayedEvent again for one show, ignored");
        return;
    }
    rewardShow_.displayed = true;
    Analytics::ADRadsImp(_rewardCategory, unit);
}

void ADService::OnRewardedAdClickedEvent(const std::string& unit, const ads::AdInfo& info) {
    if (!BelongsToShow(rewardShow_, info, "OnRewardedAdClickedEvent"))
        return;
    Analytics::ADRadsClick(_rewardCategory, unit);
}

void ADService::OnRewardedAdReceivedRewardEvent(const std::string& unit, const ads::Reward& reward,
                                                const ads::AdInfo& info) {
    (void)reward;  // label and amount are the network's; the game grants its own reward
    if (!BelongsToShow(rewardShow_, info, "OnRewardedAdReceivedRewardEvent"))
        return;
    // A network may report the reward more than once; the mark limits the grant to one per show.
    if (rewardShow_.rewarded) {
        Debuger::LogWarning("OnRewardedAdReceivedRewardEvent again for one show, granted once");
        return;
    }
    // The caller has already been told through failAction that this show failed, so it must not
    // get a reward for it as well.
    if (rewardShow_.failed) {
        Debuger::LogWarning(
            "OnRewardedAdReceivedRewardEvent for an ad that failed to display, "
            "ignored");
        return;
    }
    if (rewardShow_.hidden) {
        // Some networks report the reward after the close: it was still earned.
        Debuger::LogWarning("OnRewardedAdReceivedRewardEvent after the ad closed, granted");
    }
    // Set before the action runs, so that a repeated reward event from inside the action cannot
    // grant again.
    rewardShow_.rewarded = true;
    Analytics::ADRadsRewarded(_rewardCategory, unit);
    if (_rewardAction) {
        _rewardAction();
    }
}

void ADService::OnRewardedAdDismissedEvent(const std::string& unit, const ads::AdInfo& info) {
    if (!BelongsToShow(rewardShow_, info, "OnRewardedAdDismissedEvent"))
        return;
    if (rewardShow_.hidden || rewardShow_.failed) {
        Debuger::LogWarning("OnRewardedAdDismissedEvent after the show ended, ignored");
        return;
    }
    // The close leaves the rewarded mark alone and does not bar a reward that is reported later.
    rewardShow_.hidden = true;
    Analytics::ADRadsClose(unit);
    // Runs on a close with or without a reward, so callers must not take it as a sign that the
    // reward was earned.
    if (_dismissAction) {
        _dismissAction();
    }
    RequestRewardedAD();
}

void ADService::OnRewardedAdFailedToDisplayEvent(const std::string& unit,
                                                 const ads::ErrorInfo& error,
                                                 const ads::AdInfo& info) {
    if (!BelongsToShow(rewardShow_, info, "OnRewardedAdFailedToDisplayEvent"))
        return;
    // Unlike the interstitial handler, this one also refuses a failure once the reward is granted.
    // Together with the failed test in OnRewardedAdReceivedRewardEvent, it ensures that one show
    // never runs both rewardAction and failAction.
    if (rewardShow_.rewarded || rewardShow_.hidden || rewardShow_.failed) {
        Debuger::LogWarning(
            "OnRewardedAdFailedToDisplayEvent after the reward or the close, "
            "ignored");
        return;
    }
    rewardShow_.failed = true;
    GameLog::LogError("OnRewardedAdFailedToDisplayEvent AdLoadFailureInfo:" + FailureText(error));
    Analytics::ADRadsFailed(unit, error.code);
    // The action receives the name of the event, not the SDK's message; the message goes to the
    // log above.
    if (_failAction) {
        _failAction("OnRewardedAdFailedToDisplayEvent");
    }
    RequestRewardedAD();
}

// ---- banner
// --------------------------------------------------------------------------------------

void ADService::RequestBannerAD() {
    // The banner is created once, however often this is called. Unlike the two load requests, it
    // does not look at the network.
    if (bannerCreated_ || !Sdk().IsInitialized()) {
        return;
    }
    bannerCreated_ = true;
    const std::string id = GetBannerID();
    Sdk().CreateBanner(id, ads::BannerPosition::BottomCenter);
    // The SDK takes extra parameters as text, hence "false" in quotes.
    Sdk().SetBannerExtraParameter(id, "adaptive_banner", "false");
    Sdk().SetBannerBackgroundColor(id, _backColor);
}

// Relies on the banner that RequestBannerAD creates when the SDK reports that it is initialised.
// The background colour is set again after the banner is shown.
void ADService::DisplayBanner() {
    Sdk().ShowBanner(GetBannerID());
    Sdk().SetBannerBackgroundColor(GetBannerID(), _backColor);
}

void ADService::HideBanner() {
    Sdk().HideBanner(GetBannerID());
}

void ADService::DestroyBanner() {
    Sdk().DestroyBanner(GetBannerID());
}

void ADService::OnBannerAdClickedEvent(const std::string& unit, const ads::AdInfo& info) {
    (void)info;
    Analytics::ADBadsClick(unit);
}

// ---- network and revenue
// -------------------------------------------------------------------------

void ADService::OnNetworkStateValid() {
    // The work runs on the shared runner and not as a coroutine of this component. Without a
    // runner the network's return is passed over.
    RoutineRunner* runner = RoutineRunner::Instance();
    if (runner != nullptr) {
        runner->Begin(RequestMissingAds());
    }
}

engine::Routine ADService::RequestMissingAds() {
    // The instance is looked up here because the runner, not the service, drives this routine, and
    // the service may be gone when it runs.
    if (ADService::InstanceExists()) {
        ADService* self = ADService::Instance();
        // An ad that is ready is kept, and a load under way is left to finish: a second request
        // would reset its start time and spoil the reported load time.
        if (!self->IsInterstitialADReady() && !self->interstitialLoading_)
            self->RequestInterstitialAD();
        if (!self->IsRewardedADReady() && !self->rewardLoading_)
            self->RequestRewardedAD();
    }
    // The only co_await in the body, and what makes this function a coroutine that the runner can
    // take.
    co_await engine::NextFrame{};
}

void ADService::OnAdRevenuePaidEvent(const std::string& unit, const ads::AdInfo& info) {
    (void)unit;
    const double revenue = info.revenue;
    // The finite test is needed besides the range: NaN is neither below 0 nor above the limit, and
    // once added it would turn the stored sum into NaN. Zero and the limit itself are accepted.
    if (!std::isfinite(revenue) || revenue < 0 || revenue > cfg_MaxImpressionRevenue) {
        GameLog::LogError("OnAdRevenuePaidEvent: revenue " + std::to_string(revenue) +
                          " of ad unit " + info.adUnitIdentifier + " is not an amount, ignored");
        return;
    }
    // Refused amounts have returned by now, so they reach neither the running sum nor the
    // attribution service.
    CalcTaichi001Value(revenue);
    AdjustService::TrackAdjustRevenue(&info);
}

// The sum lives in the player preferences, so it carries on over restarts; it counts as 0 until
// something has been stored.
double ADService::TchAD001RevValue() {
    return static_cast<double>(engine::PlayerPrefs::GetFloat(RevValueKey, 0.0f));
}

// Preferences hold floats, so the sum is rounded to float precision each time it is stored.
void ADService::SetTchAD001RevValue(double value) {
    engine::PlayerPrefs::SetFloat(RevValueKey, static_cast<float>(value));
}

// Adds one impression to the stored sum and reports the sum once it reaches RevThreshold. If the
// threshold were 0.01, a stored 0.008 plus 0.003 would report about 0.011 and start again from 0.
double ADService::CalcTaichi001Value(double revenue) {
    SetTchAD001RevValue(TchAD001RevValue() + revenue);
    // Read back rather than computed, so the value compared and reported is the one that was
    // stored, float rounding included.
    const double sum = TchAD001RevValue();
    if (sum >= static_cast<double>(RevThreshold)) {
        Analytics::TaichADRev001Value(sum);
        // Goes back to 0 and not to the surplus over the threshold, because the reported sum
        // already contains that surplus.
        SetTchAD001RevValue(0);
    }
    // The sum from before the reset, so a caller can still see the value that was reported.
    return sum;
}

// ---- cheat console -----------------------------------------------------------------------------

void ADService::ShowMediationDebugger() {
    Sdk().ShowMediationDebugger();
}

}  // namespace ZorviFramework::AD
