// Index: names of formats and states; the instance, configuration, reset and the outbox record;
// initialisation (InitializeSdk, consent); loading (Filled, Load, FinishLoad, readiness);
// showing (Show, TickShown, Hide, close and click of the shown ad); the banner; time (Tick);
// state (StateJson, DebuggerText, CurrentAd) and the events a misbehaving network plays (Emit).

#include "sdk/ads/MediationSdk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/platform/Debug.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/outbox/Outbox.h"

namespace ads {

namespace {

// Plays a mediated ad network in process. The public calls mostly change state or start timers,
// and Tick then moves everything on: posted callbacks first, then unit loads, the banner and
// finally the shown ad. A full-screen unit goes from Idle through Loading and Loaded to Showing
// and back to Idle, or from Loading straight to Idle when there is no fill. Loads need a finished
// initialisation, and a single shown_ slot keeps two full-screen ads from overlapping. Fill draws
// come from the seeded rng_, so equal calls and ticks repeat the same outcome.
constexpr const char* kTag = "[AdMediation] ";
constexpr const char* kNetworkName = "TintoraTestNetwork";
constexpr int kNotReadyCode = -24;  // shown without a loaded ad

}  // namespace

// These names are also data: they go into the outbox records, and StateJson uses them as object
// keys, so "interstitial" and "rewarded" must match the keys it creates up front.
const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::MRec:
            return "mrec";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    // Reached only by a value cast from outside the enum; the cases above cover each enumerator.
    return "?";
}

const char* ToString(AdState state) {
    switch (state) {
        case AdState::Idle:
            return "idle";
        case AdState::Loading:
            return "loading";
        case AdState::Loaded:
            return "loaded";
        case AdState::Showing:
            return "showing";
    }
    return "?";
}

// A rewarded ad may be left early at the cost of its reward, while an interstitial must run its
// full duration. CloseShownAd additionally waits for the displayed event.
bool MediationSdk::ShownAd::MayClose() const {
    return format == AdFormat::Rewarded || elapsed >= duration;
}

// Clamped because a frame rarely lands exactly on the end: with a duration of 5 and 5.02 elapsed
// this gives 0, not -0.02.
double MediationSdk::ShownAd::SecondsLeft() const {
    return std::max(0.0, duration - elapsed);
}

MediationSdk& MediationSdk::Instance() {
    static MediationSdk sdk;
    return sdk;
}

// Reseeds even when the configuration is unchanged, which restarts the sequence of fill draws.
// Loads already under way keep the timer they started with, and the creative counter runs on.
void MediationSdk::Configure(const AdNetworkConfig& config) {
    config_ = config;
    rng_.seed(config.seed);
}

// Assigns a default-constructed SDK over this one, so the object's address stays valid for holders
// of Instance(). Listeners, posted callbacks, units, the key and the consent answer all go, and
// rng_ returns to its seed of 1.
void MediationSdk::Reset() {
    *this = MediationSdk();
}

void MediationSdk::Record(nlohmann::json line) const {
    outbox::Append(outbox::DefaultPath("ads"), std::move(line));
}

void MediationSdk::EnsureOverlay() {
    AdOverlay::Ensure(*this);
}

// ---- initialisation ----------------------------------------------------------------------------

void MediationSdk::InitializeSdk() {
    // initializing_ covers the gap between this call and the next Tick, so a repeated call cannot
    // post a second OnSdkInitialized.
    if (initialized_ || initializing_) {
        return;
    }
    if (sdkKey_.empty()) {
        engine::Debug::LogError(std::string(kTag) + "no SDK key: the SDK cannot initialise");
        return;
    }
    // Set only after the key check, so a refused call can be repeated once a key is there.
    initializing_ = true;
    EnsureOverlay();
    // Only the presence of the key is recorded, not the key; an empty one has already returned
    // above.
    Record({{"call", "initialize"}, {"sdk_key_set", true}});
    Post([this] {
        initializing_ = false;
        // Set before the listeners run, so a listener of OnSdkInitialized can load ads straight
        // away. consentState_ is read here too, so a value set between InitializeSdk and the tick
        // is the one reported.
        initialized_ = true;
        events.OnSdkInitialized.Invoke(SdkConfiguration{consentState_});
    });
}

void MediationSdk::ShowConsentDialog() {
    ++consentDialogsShown_;
    hasUserConsent_ = true;
    Record({{"call", "consent_dialog"}, {"consent", true}});
}

// ---- loading -----------------------------------------------------------------------------------

bool MediationSdk::Filled() {
    // The two sure cases return without a draw, so they leave the random sequence untouched.
    // Otherwise the draw lies in [0, 1): with a fill of 0.25, a draw of 0.2 fills and one of 0.25
    // does not.
    if (config_.fill >= 1)
        return true;
    if (config_.fill <= 0)
        return false;
    return std::uniform_real_distribution<double>(0, 1)(rng_) < config_.fill;
}

AdInfo MediationSdk::NewAd(AdFormat format, const std::string& unit) {
    AdInfo ad;
    ad.adUnitIdentifier = unit;
    ad.format = format;
    ad.networkName = kNetworkName;
    ad.networkPlacement = std::string("test-") + ToString(format);
    // Incremented before use, so the first ad is "creative-1". The counter is shared by all
    // formats, and the ad built for a failed show takes a number as well.
    ad.creativeIdentifier = "creative-" + std::to_string(++served_);
    ad.revenue = config_.RevenuePerImpression();
    ad.revenuePrecision = "estimated";
    return ad;
}

void MediationSdk::Load(AdFormat format, const std::string& unit) {
    if (!initialized_) {
        engine::Debug::LogWarning(std::string(kTag) +
                                  "load before initialisation ignored: " + unit);
        return;
    }
    // Creates the entry on the first load of this id, in state Idle.
    Unit& u = units_[unit];
    u.format = format;
    // Returns without an event or a record: a caller that loads an already loaded unit gets no
    // second loaded event and should ask the ready check instead.
    if (u.state == AdState::Loading || u.state == AdState::Loaded) {
        return;  // one ad per unit at a time, as the mediation keeps it
    }
    if (u.state == AdState::Showing) {
        u.loadAfterClose = true;  // the next ad loads once this one is closed
        return;
    }
    u.state = AdState::Loading;
    // Only Tick counts this down. Even a load time of 0 therefore completes in a Tick, not inside
    // this call.
    u.timer = config_.load_seconds;
    Record({{"call", "load"}, {"format", ToString(format)}, {"ad_unit", unit}});
}

// Ends a load with one fill draw. The state changes before the listeners run, so a loaded listener
// can show the ad at once, and a failed listener can call load again because the unit is already
// Idle.
void MediationSdk::FinishLoad(const std::string& unitId, Unit& unit) {
    if (Filled()) {
        unit.state = AdState::Loaded;
        unit.ad = NewAd(unit.format, unitId);
        // The listeners get a copy, since one of them may show or reload the unit while the others
        // are still to be called.
        const AdInfo ad = unit.ad;
        if (unit.format == AdFormat::Interstitial)
            events.OnInterstitialLoaded.Invoke(unitId, ad);
        else
            events.OnRewardedAdLoaded.Invoke(unitId, ad);
    } else {
        unit.state = AdState::Idle;
        const ErrorInfo error{config_.fail_code, "No Fill", "simulated network: no fill"};
        if (unit.format == AdFormat::Interstitial)
            events.OnInterstitialLoadFailed.Invoke(unitId, error);
        else
            events.OnRewardedAdLoadFailed.Invoke(unitId, error);
    }
}

void MediationSdk::LoadInterstitial(const std::string& unit) {
    Load(AdFormat::Interstitial, unit);
}

void MediationSdk::LoadRewardedAd(const std::string& unit) {
    Load(AdFormat::Rewarded, unit);
}

bool MediationSdk::IsReady(const std::string& unit) const {
    // find rather than operator[], so asking about an unknown id does not create a unit.
    const auto it = units_.find(unit);
    return initialized_ && it != units_.end() && it->second.state == AdState::Loaded;
}

bool MediationSdk::IsInterstitialReady(const std::string& unit) const {
    return IsReady(unit);
}

bool MediationSdk::IsRewardedAdReady(const std::string& unit) const {
    return IsReady(unit);
}

AdState MediationSdk::StateOf(const std::string& unit) const {
    const auto it = units_.find(unit);
    return it == units_.end() ? AdState::Idle : it->second.state;
}

// ---- showing -----------------------------------------------------------------------------------

void MediationSdk::Show(AdFormat format, const std::string& unit, const std::string& placement) {
    // A show that cannot happen leaves the unit as it was and only reports back. If both reasons
    // hold, the message is "Another ad is showing".
    if (!IsReady(unit) || shown_) {
        ErrorInfo error{kNotReadyCode, shown_ ? "Another ad is showing" : "Ad not ready",
                        "simulated network: nothing to show"};
        AdInfo ad = NewAd(format, unit);
        // Everything is captured by value because the callback runs in a later Tick, when the
        // caller's strings may be gone.
        Post([this, format, unit, error, ad] {
            if (format == AdFormat::Interstitial)
                events.OnInterstitialDisplayFailed.Invoke(unit, error, ad);
            else
                events.OnRewardedAdDisplayFailed.Invoke(unit, error, ad);
        });
        return;
    }
    Unit& u = units_[unit];
    // Leaving Loaded makes the unit not ready, so one load serves one show.
    u.state = AdState::Showing;
    ShownAd shown;
    shown.unit = unit;
    shown.format = format;
    shown.ad = u.ad;
    // The placement belongs to this show, so it is set on the shown copy and the unit's own ad
    // stays without it.
    shown.ad.placement = placement;
    shown.duration =
        format == AdFormat::Interstitial ? config_.interstitial_seconds : config_.rewarded_seconds;
    // Only the slot is filled here; the displayed and revenue events follow from the next
    // TickShown.
    shown_ = shown;
    EnsureOverlay();
}

void MediationSdk::ShowInterstitial(const std::string& unit, const std::string& placement,
                                    const std::string& customData) {
    (void)customData;
    Show(AdFormat::Interstitial, unit, placement);
}

void MediationSdk::ShowRewardedAd(const std::string& unit, const std::string& placement,
                                  const std::string& customData) {
    (void)customData;
    Show(AdFormat::Rewarded, unit, placement);
}

// Takes the shown ad through its phases: the first call announces it, later calls add time, grant
// the reward and, if configured, close it. With a duration of 5 and ticks of 1 second, the first
// tick displays it and the sixth reaches 5.
void MediationSdk::TickShown(double seconds) {
    if (!shown_)
        return;
    ShownAd& s = *shown_;
    if (!s.displayed) {
        // Marked before the events go out, so a displayed listener can already close or click the
        // ad.
        s.displayed = true;
        // Copies, because a displayed listener may close the ad and empty shown_, and the revenue
        // event after it still needs both values.
        const AdInfo ad = s.ad;
        const std::string unit = s.unit;
        Record({{"call", "impression"},
                {"format", ToString(ad.format)},
                {"ad_unit", unit},
                {"creative", ad.creativeIdentifier},
                {"revenue_usd", ad.revenue}});
        if (ad.format == AdFormat::Interstitial) {
            events.OnInterstitialDisplayed.Invoke(unit, ad);
            events.OnInterstitialRevenuePaid.Invoke(unit, ad);
        } else {
            events.OnRewardedAdDisplayed.Invoke(unit, ad);
            events.OnRewardedAdRevenuePaid.Invoke(unit, ad);
        }
        return;  // the countdown starts on the frame after the display
    }
    s.elapsed += seconds;
    if (s.format == AdFormat::Rewarded && !s.rewarded && s.elapsed >= s.duration) {
        // Set before the event, so the reward goes out once per shown ad however long it stays on
        // screen.
        s.rewarded = true;
        const AdInfo ad = s.ad;
        events.OnRewardedAdReceivedReward.Invoke(s.unit, Reward{"test reward", 1}, ad);
    }
    // Tests shown_ afresh instead of using s: a reward listener may have closed the ad, which
    // leaves s referring to nothing. A rewarded ad closes itself only after its reward.
    if (shown_ && config_.auto_close && shown_->elapsed >= shown_->duration &&
        (shown_->format == AdFormat::Interstitial || shown_->rewarded)) {
        Hide();
    }
}

// Ends the show in a fixed order: free the slot, set the unit Idle, start a waiting load, then
// tell the listeners. They run inside this call, so CloseShownAd returns only after the hidden
// listeners have finished.
void MediationSdk::Hide() {
    if (!shown_)
        return;
    // Copied before the reset, since the rest of the method still needs the unit, format and ad.
    const ShownAd s = *shown_;
    // Emptied before the hidden event, so a listener can show another loaded ad from inside it.
    shown_.reset();
    Unit& unit = units_[s.unit];
    // Must come before the Load below, which for a unit still Showing would only set
    // loadAfterClose again.
    unit.state = AdState::Idle;
    if (unit.loadAfterClose) {
        unit.loadAfterClose = false;
        // Started before the hidden event: a listener that reloads on hidden then finds the unit
        // Loading, and its own load is a no-op. In the outbox this load line comes before the
        // close line.
        Load(s.format, s.unit);
    }
    Record({{"call", "close"}, {"format", ToString(s.format)}, {"ad_unit", s.unit}});
    if (s.format == AdFormat::Interstitial)
        events.OnInterstitialHidden.Invoke(s.unit, s.ad);
    else
        events.OnRewardedAdHidden.Invoke(s.unit, s.ad);
}

bool MediationSdk::CloseShownAd() {
    // Requiring displayed keeps the event order: no hidden event can precede the displayed one,
    // even for a rewarded ad, which may otherwise close at any time.
    if (!shown_ || !shown_->displayed || !shown_->MayClose())
        return false;
    Hide();
    return true;
}

// Reports the click to the listeners at once and leaves the ad open; its countdown goes on.
bool MediationSdk::ClickShownAd() {
    if (!shown_ || !shown_->displayed)
        return false;
    const AdInfo ad = shown_->ad;
    Record({{"call", "click"}, {"format", ToString(ad.format)}, {"ad_unit", shown_->unit}});
    if (ad.format == AdFormat::Interstitial)
        events.OnInterstitialClicked.Invoke(shown_->unit, ad);
    else
        events.OnRewardedAdClicked.Invoke(shown_->unit, ad);
    return true;
}

// ---- banner ------------------------------------------------------------------------------------

void MediationSdk::CreateBanner(const std::string& unit, BannerPosition position) {
    if (!initialized_) {
        engine::Debug::LogWarning(std::string(kTag) + "banner before initialisation ignored");
        return;
    }
    BannerView banner;
    banner.unit = unit;
    banner.position = position;
    banner.loading = true;
    banner.timer = config_.load_seconds;
    // Replaces whatever banner there was, for any unit. The new one starts hidden, with a clear
    // background and no extra parameters, so those calls must follow CreateBanner.
    banner_ = banner;
    Record({{"call", "load"}, {"format", "banner"}, {"ad_unit", unit}});
    EnsureOverlay();
}

void MediationSdk::SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                           const std::string& value) {
    // There is one banner at a time; a call naming another unit, or made before CreateBanner, does
    // nothing.
    if (banner_ && banner_->unit == unit)
        banner_->extraParameters[key] = value;
}

void MediationSdk::SetBannerBackgroundColor(const std::string& unit, const engine::Color& color) {
    if (banner_ && banner_->unit == unit)
        banner_->background = color;
}

void MediationSdk::ShowBanner(const std::string& unit) {
    if (banner_ && banner_->unit == unit) {
        // Allowed while the banner is still loading: the flag is kept, and the ad counts as shown
        // once it fills.
        banner_->visible = true;
        EnsureOverlay();
    }
}

void MediationSdk::HideBanner(const std::string& unit) {
    if (banner_ && banner_->unit == unit)
        banner_->visible = false;
}

void MediationSdk::DestroyBanner(const std::string& unit) {
    if (banner_ && banner_->unit == unit)
        banner_.reset();
}

bool MediationSdk::ClickBanner() {
    if (!banner_ || !banner_->visible || !banner_->loaded)
        return false;
    const AdInfo ad = banner_->ad;
    Record({{"call", "click"}, {"format", "banner"}, {"ad_unit", banner_->unit}});
    events.OnBannerClicked.Invoke(banner_->unit, ad);
    return true;
}

// Makes one load attempt per CreateBanner. After a failure loading stays false, so nothing is
// retried until the banner is created again.
void MediationSdk::TickBanner(double seconds) {
    if (!banner_ || !banner_->loading)
        return;
    banner_->timer -= seconds;
    if (banner_->timer > 0)
        return;
    banner_->loading = false;
    // unit, and the ad below, are copied because a listener may destroy the banner between the
    // loaded and the revenue event.
    const std::string unit = banner_->unit;
    if (Filled()) {
        banner_->loaded = true;
        banner_->ad = NewAd(AdFormat::Banner, unit);
        const AdInfo ad = banner_->ad;
        events.OnBannerLoaded.Invoke(unit, ad);
        // Paid as soon as the banner fills, whether or not ShowBanner has been called.
        events.OnBannerRevenuePaid.Invoke(unit, ad);
    } else {
        events.OnBannerLoadFailed.Invoke(
            unit, ErrorInfo{config_.fail_code, "No Fill", "simulated network: no fill"});
    }
}

void MediationSdk::ShowMediationDebugger() {
    debuggerOpen_ = true;
    EnsureOverlay();
}

// ---- time --------------------------------------------------------------------------------------

void MediationSdk::Tick(double seconds) {
    // A NaN added to a timer would stay there and fail each later comparison, so the load would
    // never finish; a negative step would lengthen the waits. Such a tick still runs the posted
    // callbacks.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // The queue is taken over first, so a callback that posts another does not alter the vector
    // being walked; the new one waits for the next Tick.
    auto posted = std::move(posted_);
    posted_.clear();
    for (auto& callback : posted)
        callback();
    // A load started by a posted callback above is already counted down here: 0.5 seconds with a
    // tick of 0.1 leaves 0.4. A listener may add units during the walk, since inserting into a
    // std::map keeps its iterators valid.
    for (auto& [id, unit] : units_) {
        if (unit.state != AdState::Loading)
            continue;
        unit.timer -= seconds;
        if (unit.timer <= 0)
            FinishLoad(id, unit);
    }
    TickBanner(seconds);
    // Runs last, so an ad shown by a loaded listener in this same Tick is displayed without
    // waiting another frame.
    TickShown(seconds);
}

// ---- state -------------------------------------------------------------------------------------

nlohmann::json MediationSdk::StateJson() const {
    nlohmann::json state = {{"initialized", initialized_},
                            {"interstitial", nlohmann::json::object()},
                            {"rewarded", nlohmann::json::object()}};
    // Units are filed under the format name; both objects already exist, so a format without units
    // reads as {} rather than being absent.
    for (const auto& [id, unit] : units_)
        state[ToString(unit.format)][id] = ToString(unit.state);
    if (banner_) {
        // Loading takes precedence, then visibility decides for a filled banner; "failed" is what
        // remains when the load ended without an ad. No banner at all gives null.
        state["banner"] = {{"unit", banner_->unit},
                           {"state", banner_->loading  ? "loading"
                                     : banner_->loaded ? (banner_->visible ? "shown" : "hidden")
                                                       : "failed"}};
    } else {
        state["banner"] = nullptr;
    }
    if (shown_) {
        // Seconds are rounded up, so 4.2 left reads as 5 and 0 appears only once the duration is
        // reached.
        state["shown"] = {{"format", ToString(shown_->format)},
                          {"unit", shown_->unit},
                          {"seconds_left", std::ceil(shown_->SecondsLeft())},
                          {"may_close", shown_->MayClose()},
                          {"rewarded", shown_->rewarded}};
    } else {
        state["shown"] = nullptr;
    }
    state["debugger"] = debuggerOpen_;
    return state;
}

std::string MediationSdk::DebuggerText() const {
    std::string text = "Mediation debugger\n";
    text += std::string("SDK: ") + (initialized_ ? "initialised" : "not initialised") +
            (sdkKey_.empty() ? ", no key" : ", key set") + "\n";
    char network[160];
    // snprintf cuts the line to the buffer, and the cast makes the seed match %llu on platforms
    // where the 64-bit type is unsigned long.
    std::snprintf(network, sizeof network,
                  "Network: fill %.2f, load %.1f s, fail code %d, CPM %.2f USD, seed %llu\n",
                  config_.fill, config_.load_seconds, config_.fail_code, config_.cpm_usd,
                  static_cast<unsigned long long>(config_.seed));
    text += network;
    // Three outcomes from an optional: no answer yet, or the answer itself.
    text += std::string("Consent: ") +
            (hasUserConsent_ ? (*hasUserConsent_ ? "given" : "not given") : "unknown") + "\n";
    for (const auto& [id, unit] : units_)
        text += std::string(ToString(unit.format)) + " " + id + ": " + ToString(unit.state) + "\n";
    // "not filled" covers both a banner still loading and one whose load failed; StateJson tells
    // them apart.
    if (banner_)
        text += "banner " + banner_->unit + ": " +
                (banner_->loaded ? (banner_->visible ? "shown" : "hidden") : "not filled") + "\n";
    return text;
}

// Picks the ad a played event should speak of: the one on screen, then the banner for the two
// banner-like formats, then a unit in use, then an idle one. Units are tried in order of their
// ids.
AdInfo MediationSdk::CurrentAd(AdFormat format) const {
    if (shown_ && shown_->format == format)
        return shown_->ad;
    if (format == AdFormat::Banner || format == AdFormat::MRec) {
        if (banner_)
            return banner_->ad;
    }
    for (const auto& [id, unit] : units_) {
        if (unit.format == format && unit.state != AdState::Idle)
            return unit.ad;
    }
    // An idle unit keeps the ad of its last show, so an event can still be played for it after it
    // was closed.
    for (const auto& [id, unit] : units_) {
        if (unit.format == format)
            return unit.ad;
    }
    // With nothing to go by, the ad has an empty unit id and zero revenue.
    AdInfo ad;
    ad.format = format;
    ad.networkName = kNetworkName;
    return ad;
}

// Invokes the listeners directly, inside the call, and touches neither the units, the shown ad nor
// the outbox. `error` is written only when the result is false.
bool MediationSdk::Emit(AdFormat format, std::string_view event, std::optional<double> revenue,
                        std::string& error) {
    AdInfo ad = CurrentAd(format);
    // Tests whether a value was given, so an explicit 0 also replaces the revenue; only this copy
    // changes.
    if (revenue)
        ad.revenue = *revenue;
    const std::string unit = ad.adUnitIdentifier;
    const ErrorInfo failure{config_.fail_code, "played failure", "played by a script"};
    const bool full = format == AdFormat::Interstitial || format == AdFormat::Rewarded;
    const bool inter = format == AdFormat::Interstitial;
    // Handled first because it is the one event all four formats have; MRec has no other.
    if (event == "revenue") {
        switch (format) {
            case AdFormat::Interstitial:
                events.OnInterstitialRevenuePaid.Invoke(unit, ad);
                break;
            case AdFormat::Rewarded:
                events.OnRewardedAdRevenuePaid.Invoke(unit, ad);
                break;
            case AdFormat::Banner:
                events.OnBannerRevenuePaid.Invoke(unit, ad);
                break;
            case AdFormat::MRec:
                events.OnMRecRevenuePaid.Invoke(unit, ad);
                break;
        }
        return true;
    }
    if (format == AdFormat::Banner && event == "clicked") {
        events.OnBannerClicked.Invoke(unit, ad);
        return true;
    }
    if (format == AdFormat::Banner && event == "loaded") {
        events.OnBannerLoaded.Invoke(unit, ad);
        return true;
    }
    if (format == AdFormat::Banner && event == "load_failed") {
        events.OnBannerLoadFailed.Invoke(unit, failure);
        return true;
    }
    // Banner events have returned by now, so what arrives here for Banner or MRec is a name that
    // format lacks, such as "hidden".
    if (!full) {
        error = std::string("no event \"") + std::string(event) + "\" for the " + ToString(format) +
                " format";
        return false;
    }
    if (event == "loaded") {
        inter ? events.OnInterstitialLoaded.Invoke(unit, ad)
              : events.OnRewardedAdLoaded.Invoke(unit, ad);
    } else if (event == "load_failed") {
        inter ? events.OnInterstitialLoadFailed.Invoke(unit, failure)
              : events.OnRewardedAdLoadFailed.Invoke(unit, failure);
    } else if (event == "displayed") {
        inter ? events.OnInterstitialDisplayed.Invoke(unit, ad)
              : events.OnRewardedAdDisplayed.Invoke(unit, ad);
    } else if (event == "display_failed") {
        inter ? events.OnInterstitialDisplayFailed.Invoke(unit, failure, ad)
              : events.OnRewardedAdDisplayFailed.Invoke(unit, failure, ad);
    } else if (event == "clicked") {
        inter ? events.OnInterstitialClicked.Invoke(unit, ad)
              : events.OnRewardedAdClicked.Invoke(unit, ad);
    } else if (event == "hidden") {
        inter ? events.OnInterstitialHidden.Invoke(unit, ad)
              : events.OnRewardedAdHidden.Invoke(unit, ad);
    } else if (event == "reward" && !inter) {
        events.OnRewardedAdReceivedReward.Invoke(unit, Reward{"test reward", 1}, ad);
    } else {
        error = std::string("no event \"") + std::string(event) + "\" for the " + ToString(format) +
                " format";
        return false;
    }
    return true;
}

}  // namespace ads
