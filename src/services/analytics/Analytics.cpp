// Index: the sent-events record and parameter conversion (top); start-up and routing of an event
// to the cloud analytics, the social SDK and attribution (InitAnalytics, Route, LogEvent);
// screens, user properties and crash-report keys; attribution event tokens; the game's events:
// levels, pages, tutorial, buttons; ad events (bottom).

#include "services/analytics/Analytics.h"

#include <nlohmann/json.hpp>
#include <type_traits>

#include "diagnostics/Debuger.h"
#include "diagnostics/GameLog.h"
#include "sdk/cloud/AnalyticsSdk.h"
#include "sdk/cloud/Crashlytics.h"
#include "sdk/social/SocialSdk.h"
#include "services/ZorviSettings.h"
#include "services/native/PlatformUtil.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/remoteconfig/FirebaseUtil.h"

namespace ZorviFramework {

namespace {

// Turns game, level, page, button and ad happenings into named events with typed parameters and
// sends them to up to three services. Most calls build an Extras list and pass it to LogEvent,
// which drops the event unless the cloud service is initialized and IsEnable holds, then keeps a
// copy in a bounded record and lets Route convert the values for each service. Screens, user
// properties, crash keys and the purchase event reach their SDKs without Route. All of it shares
// the one AnalyticsState, so InitAnalytics has to run before gated calls have an effect.
constexpr size_t kMaxSentEvents = 256;

// The optionals tell "not set yet" from a real value: no defaultSetting means InitAnalytics has
// not run, no debugOverride means the platform decides, and no tokens means the table has not been
// built, whereas an empty table counts as built.
struct AnalyticsState {
    bool isInited = false;
    std::optional<Analytics::EventSetting> defaultSetting;
    std::optional<bool> debugOverride;
    std::optional<std::map<std::string, std::string>> tokens;
    std::map<std::string, std::string> crashKeys;  // what the next crash report carries
    std::vector<Analytics::SentEvent> sent;
    Analytics::LevelInfoSource levelInfo = nullptr;
};

// The state is a function-local static, built on first use, so a call made during another file's
// static initialization still finds it constructed.
AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

// Keeps the newest 256 events, oldest first. With 256 held, the next one first pushes out the
// front entry, so the size never passes the limit.
void Record(Analytics::SentEvent event) {
    auto& sent = State().sent;
    if (sent.size() >= kMaxSentEvents) {
        sent.erase(sent.begin());
    }
    sent.push_back(std::move(event));
}

// Replaces the first "{0}" only; the 3 is the length of that mark. A pattern "end_{0}" with 7
// gives "end_7", and a pattern without the mark comes back unchanged.
std::string FillIndex(std::string pattern, int value) {
    if (auto pos = pattern.find("{0}"); pos != std::string::npos) {
        pattern.replace(pos, 3, std::to_string(value));
    }
    return pattern;
}

// An override wins over the platform in both directions: true silences a release build and false
// lets a debug build send.
bool IsDebugBuild() {
    return State().debugOverride.value_or(PlatformUtil::IsDebug());
}

// The pointer leads into the shared settings object and is not owned by the caller. It is null
// when there are no settings, so each user has to supply its own fallback.
const AnalyticsSetting* Setting() {
    const ZorviSettings* settings = ZorviSettings::Instance();
    return settings != nullptr ? &settings->AnalyticsSetting : nullptr;
}

// The analytics service's typed parameters; values of none are left out.
std::vector<cloud::AnalyticsSdk::Parameter> AnalyticsParameters(const Analytics::Extras& extras) {
    std::vector<cloud::AnalyticsSdk::Parameter> out;
    for (const auto& [key, value] : extras) {
        // The generic lambda is compiled once per alternative of the value, and `if constexpr`
        // keeps the one matching branch. A type without a branch compiles silently and adds
        // nothing, so a new alternative needs its own branch here and in SocialParameters.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    out.push_back({key, v});
                } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
                    // Both integer widths become 64-bit and, below, both floating types become
                    // double, so the SDK sees one integer and one real type.
                    out.push_back({key, static_cast<int64_t>(v)});
                } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                    out.push_back({key, static_cast<double>(v)});
                }
            },
            value);
    }
    return out;
}

// Same selection as AnalyticsParameters, but for the social SDK's own parameter list.
social::SocialSdk::Parameters SocialParameters(const Analytics::Extras& extras) {
    social::SocialSdk::Parameters out;
    for (const auto& [key, value] : extras) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    out.emplace_back(key, v);
                } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
                    // The cast names long long because int64_t is plain long on some platforms, a
                    // distinct type even where the width is equal.
                    out.emplace_back(key, static_cast<long long>(v));
                } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                    out.emplace_back(key, static_cast<double>(v));
                }
            },
            value);
    }
    return out;
}

// The text form of a value (none for a value of none).
std::optional<std::string> TextOf(const Analytics::Value& value) {
    return std::visit(
        [](const auto& v) -> std::optional<std::string> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, std::string>) {
                // Strings are returned as they are; dumping them as JSON would add quotes and
                // escapes.
                return v;
            } else {
                // Numbers take their JSON text: the integer 3 gives "3" and the double 2.0 gives
                // "2.0". A NaN or infinity would come out as "null".
                return nlohmann::json(v).dump();
            }
        },
        value);
}

}  // namespace

// Call this before logging: until it finishes, IsEnable is false and events are dropped, not
// queued. The settings are read on the first call only; a later call keeps the stored flags but
// repeats the SDK set-up.
void Analytics::InitAnalytics() {
    AnalyticsState& s = State();
    if (!s.defaultSetting) {
        const AnalyticsSetting* setting = Setting();
        // Without a settings object the flags stay at EventSetting's own defaults, and those are
        // then stored for good.
        EventSetting fromAsset;
        if (setting != nullptr) {
            fromAsset.EnableFirebaseAnalytics = setting->EnalbeFirebaseAnalytics();
            fromAsset.EnableFacebookAnalytics = setting->EnalbeFacebookAnalytics();
            fromAsset.EnableAdjustAnalytics = setting->EnalbeAdjustAnalytics();
        }
        s.defaultSetting = fromAsset;
    }
    // The cloud SDK is configured only when its flag is on.
    if (s.defaultSetting->EnableFirebaseAnalytics) {
        auto& sdk = cloud::AnalyticsSdk::Instance();
        sdk.SetAnalyticsCollectionEnabled(true);
        sdk.SetUserProperty(StdSignUpMethod, "Google");
        sdk.SetSessionTimeoutDuration(cfg_SessionTimeoutSeconds);
    }
    s.isInited = true;
}

// Debug builds count as disabled even after InitAnalytics, which keeps test play out of the
// figures unless OverrideDebugBuild(false) was called.
bool Analytics::IsEnable() {
    return State().isInited && !IsDebugBuild();
}

// Passing nullopt removes the override and returns the decision to the platform.
void Analytics::OverrideDebugBuild(std::optional<bool> isDebug) {
    State().debugOverride = isDebug;
}

std::optional<Analytics::EventSetting> Analytics::DefaultEventSetting() {
    return State().defaultSetting;
}

// Sends to each service whose flag is set and checks nothing else; the gates and the record belong
// to LogEvent. A null `extras` means an event without parameters.
void Analytics::Route(const std::string& eventName, const Extras* extras,
                      const EventSetting& setting) {
    if (setting.EnableFirebaseAnalytics) {
        cloud::AnalyticsSdk::Instance().LogEvent(
            eventName, extras != nullptr ? AnalyticsParameters(*extras)
                                         : std::vector<cloud::AnalyticsSdk::Parameter>{});
    }
    const Extras copy = extras != nullptr ? *extras : Extras{};
    if (setting.EnableFacebookAnalytics) {
        social::SocialSdk::Instance().LogAppEvent(eventName, std::nullopt, SocialParameters(copy));
    }
    // Attribution comes last because a missing token returns from the whole method; by then the
    // other two services have their event. A service added below this block would be skipped along
    // with it.
    if (setting.EnableAdjustAnalytics) {
        std::optional<attribution::Event> event = CreateAdjustEvent(eventName);
        if (!event) {
            return;
        }
        for (const auto& [key, value] : copy) {
            // Attribution parameters are plain text, so a value of none is left out here just as
            // the other two conversions leave it out.
            if (auto text = TextOf(value)) {
                AddEventParameter(*event, key, *text);
            }
        }
        attribution::AttributionSdk::Instance().TrackEvent(*event);
    }
}

// Drops the event, without recording it, unless both gates are open. The caller's setting replaces
// the default as a whole; flags are not merged, so an override has to state all of them.
void Analytics::LogEvent(const std::string& eventName, const Extras& extras,
                         const std::optional<EventSetting>& eventSetting) {
    if (!FirebaseUtil::IsFirebaseInitialized() || !IsEnable()) {
        return;
    }
    const EventSetting setting =
        eventSetting.value_or(State().defaultSetting.value_or(EventSetting{}));
    // Recorded before routing, so the entry shows which services were chosen, not that they
    // accepted the event: one without an attribution token is still listed.
    Record({eventName, extras, setting});
    Route(eventName, &extras, setting);
}

// The form without parameters: same gates and same choice of setting, but Route gets null and the
// record an empty list.
void Analytics::LogEvent(const std::string& eventName,
                         const std::optional<EventSetting>& eventSetting) {
    if (!FirebaseUtil::IsFirebaseInitialized() || !IsEnable()) {
        return;
    }
    const EventSetting setting =
        eventSetting.value_or(State().defaultSetting.value_or(EventSetting{}));
    Record({eventName, {}, setting});
    Route(eventName, nullptr, setting);
}

// Goes to the cloud analytics alone, whatever the default setting says, which is why the recorded
// flags are fixed with just the first one on.
void Analytics::SetCurrentScreen(const std::string& screenName, const std::string& className) {
    if (!IsEnable()) {
        return;
    }
    Record({StdScreenView,
            {{StdScreenName, screenName}, {StdScreenClass, className}},
            {true, false, false}});
    cloud::AnalyticsSdk::Instance().LogEvent(
        StdScreenView, {{StdScreenClass, className}, {StdScreenName, screenName}});
}

// Sets the same id in analytics and crash reports so the two can be matched. Neither call depends
// on IsEnable, so debug builds set it too.
void Analytics::SetUserIDProperty(const std::string& userID) {
    cloud::AnalyticsSdk::Instance().SetUserId(userID);
    cloud::Crashlytics::SetUserId(userID);
}

void Analytics::SetUserProperty(const std::string& propertyName, const std::string& propertyValue) {
    cloud::AnalyticsSdk::Instance().SetUserProperty(propertyName, propertyValue);
}

// Writes one key to two places with separate conditions. In a debug build with crash collection
// on, the user property is skipped but the crash key is still set.
void Analytics::SetCustomKey(const std::string& key, const std::string& value) {
    if (!FirebaseUtil::IsFirebaseInitialized()) {
        return;
    }
    if (IsEnable()) {
        cloud::AnalyticsSdk::Instance().SetUserProperty(key, value);
    }
    if (cloud::Crashlytics::IsCrashlyticsCollectionEnabled()) {
        // The local copy is written together with the SDK call so that GetCrashlyticsCustomKey can
        // answer from it; the two lines have to stay paired.
        State().crashKeys[key] = value;
        cloud::Crashlytics::SetCustomKey(key, value);
    }
}

// The analytics half of SetCustomKey; crash reports are not touched.
void Analytics::SetAnalyticsCustomKey(const std::string& key, const std::string& value) {
    if (IsEnable()) {
        cloud::AnalyticsSdk::Instance().SetUserProperty(key, value);
    }
}

// The crash-report half of SetCustomKey. It does not ask IsEnable, so it also works in debug
// builds.
void Analytics::SetCrashlyticsCustomKey(const std::string& key, const std::string& value) {
    if (FirebaseUtil::IsFirebaseInitialized() &&
        cloud::Crashlytics::IsCrashlyticsCollectionEnabled()) {
        State().crashKeys[key] = value;
        cloud::Crashlytics::SetCustomKey(key, value);
    }
}

// Answers from the local copy, not from the SDK. A key that was refused while collection was off
// gives nullopt, while a key set to an empty string gives that string.
std::optional<std::string> Analytics::GetCrashlyticsCustomKey(const std::string& key) {
    const auto& keys = State().crashKeys;
    const auto it = keys.find(key);
    if (it == keys.end()) {
        return std::nullopt;
    }
    return it->second;
}

// When an event name occurs twice in the list, the later entry wins. The Android token is taken on
// every platform.
std::map<std::string, std::string> Analytics::TokenDict(
    const std::vector<AnalyticsSetting::AdjustEvent>& adjustEventList) {
    std::map<std::string, std::string> tokens;
    for (const auto& entry : adjustEventList) {
        tokens[entry.EventName] = entry.AndroidToken;
    }
    return tokens;
}

// Rebuilds the whole table. Without settings it stores an empty one, which still counts as built,
// so later lookups do not try the settings again until this is called anew.
void Analytics::InitAdjustEventTokenDict() {
    const AnalyticsSetting* setting = Setting();
    State().tokens = setting != nullptr ? TokenDict(setting->AdjustEventList())
                                        : std::map<std::string, std::string>{};
}

// Builds the table on the first lookup. A name that is not listed logs an error on each call; a
// listed name with an empty token is returned quietly and left to CreateAdjustEvent.
std::optional<std::string> Analytics::GetAdjustEventToken(const std::string& eventName) {
    if (!State().tokens) {
        InitAdjustEventTokenDict();
    }
    const auto& tokens = *State().tokens;
    const auto it = tokens.find(eventName);
    if (it != tokens.end()) {
        return it->second;
    }
    GameLog::LogError("[Adjust] AdjustEventTokenDict 没有添加 event:" + eventName + "的Token值 ");
    return std::nullopt;
}

// An unlisted name and an empty token both give nullopt, so an event can be kept from attribution
// by leaving its token blank.
std::optional<attribution::Event> Analytics::CreateAdjustEvent(const std::string& eventName) {
    const std::optional<std::string> token = GetAdjustEventToken(eventName);
    if (!token || token->empty()) {
        return std::nullopt;
    }
    attribution::Event event;
    event.token = *token;
    return event;
}

// Adds the pair to both the callback and the partner list, as the SDK keeps them apart. The result
// is the caller's own event, returned for chaining.
attribution::Event& Analytics::AddEventParameter(attribution::Event& adjustEvent,
                                                 const std::string& key, const std::string& value) {
    adjustEvent.AddCallbackParameter(key, value);
    adjustEvent.AddPartnerParameter(key, value);
    return adjustEvent;
}

void Analytics::OnLevelStart(int level, const std::string& topicId) {
    LogEvent(EventLevelStart,
             Extras{{ParamLevelName, std::string(levelFix) + std::to_string(level)},
                    {ParamLevel, int32_t{level}},
                    {ParamLevelTopicId, topicId}});
    // Leaves the level number on crash reports and as a user property, so what happens later in
    // play can be tied to it.
    SetCustomKey("level", std::to_string(level));
}

// One finished level sends two to four events. With SuccessLevelNum at 5, level 1 sends the end,
// level-up, first-end and numbered events, level 5 sends all but the first-end one, and level 6
// sends only the end and level-up.
void Analytics::OnLevelEnd(int level, const std::string& topicId, int success,
                           const std::string& result, int64_t duration, int step, int tube,
                           int undo) {
    const std::string levelName = std::string(levelFix) + std::to_string(level);
    LevelDetail(EventLevelEnd, levelName, level, topicId, success, result, duration, step, tube,
                undo, std::nullopt);
    OnLevelUp(level);
    if (level == 1) {
        OnLevelFirstEnd(levelName, level, topicId, success, result, duration, step, tube, undo);
    }
    if (level <= ConfigManager::SuccessLevelNum()) {
        OnLevelEndSuccess(levelName, level, topicId, success, result, duration, step, tube, undo);
    }
}

void Analytics::OnLevelUp(int level) {
    LogEvent(EventLevelUp, Extras{{StdLevel, int32_t{level}}});
}

void Analytics::OnLevelFirstEnd(const std::string& levelName, int level, const std::string& topicId,
                                int success, const std::string& result, int64_t duration, int step,
                                int tube, int undo) {
    LevelDetail(EventLevelFirstEnd, levelName, level, topicId, success, result, duration, step,
                tube, undo, std::nullopt);
}

// The level number becomes part of the event name, so each level has its own event. The third flag
// is off to keep attribution out; otherwise every one of those names would need a token.
void Analytics::OnLevelEndSuccess(const std::string& levelName, int level,
                                  const std::string& topicId, int success,
                                  const std::string& result, int64_t duration, int step, int tube,
                                  int undo) {
    LevelDetail(FillIndex(EventLevelEndSuccess, level), levelName, level, topicId, success, result,
                duration, step, tube, undo, EventSetting{true, true, false});
}

// Shared body of the three level-end events. The log line is written before LogEvent applies its
// gates, so it is issued even for an event that is then dropped. A nullopt setting selects the
// default one.
void Analytics::LevelDetail(const std::string& eventName, const std::string& levelName, int level,
                            const std::string& topicId, int success, const std::string& result,
                            int64_t duration, int step, int tube, int undo,
                            const std::optional<EventSetting>& eventSetting) {
    Debuger::LogWarningFormat(
        "【{0}】关卡名称:{1},所在关卡:{2},题目id:{3},是否成功:{4},结果:{5},所用时长:{6},"
        "所用步数:{7},是否加管:{8},回退步数:{9}",
        eventName, levelName, level, topicId, success, result, duration, step, tube, undo);
    LogEvent(eventName,
             Extras{{ParamLevelName, levelName},
                    {ParamLevel, int32_t{level}},
                    {ParamLevelTopicId, topicId},
                    {ParamLevelSuccess, int32_t{success}},
                    {ParamLevelResult, result},
                    {ParamLevelDuration, static_cast<int32_t>(duration)},
                    {ParamLevelStep, int32_t{step}},
                    {ParamLevelAddTube, int32_t{tube}},
                    {ParamLevelUndo, int32_t{undo}}},
             eventSetting);
}

// Pause and settings pages share the class "MainView"; the screen name is what tells them apart.
void Analytics::ShowPausePage() {
    SetCurrentScreen(ParamScreen_Pause, "MainView");
}
void Analytics::ShowGamePage() {
    SetCurrentScreen(ParamScreen_Game, "GameView");
}
void Analytics::ShowResultPage() {
    SetCurrentScreen(ParamScreen_Success, "ResultView");
}
void Analytics::ShowRatingPage() {
    SetCurrentScreen(ParamScreen_Rating, "RateView");
}
void Analytics::ShowSettingPage() {
    SetCurrentScreen(ParamScreen_Setting, "MainView");
}
void Analytics::TutorialBegin() {
    LogEvent(EventTutorialBegin);
}
void Analytics::TutorialCompleted() {
    LogEvent(EventTutorialComplete);
}

// Level and puzzle are asked for at the moment of the click, so the button handlers need not pass
// them. With no source set, the event still goes out with LevelInfo's default values.
void Analytics::ButtonEvent(const char* eventName) {
    LevelInfo info = State().levelInfo ? State().levelInfo() : LevelInfo{};
    LogEvent(eventName,
             Extras{{ParamLevel, int32_t{info.level}}, {ParamLevelTopicId, info.puzzleId}});
}

void Analytics::OnPauseBtnClick() {
    ButtonEvent(EventPauseClick);
}
void Analytics::OnPlayBtnClick() {
    ButtonEvent(EventPlayClick);
}
void Analytics::OnAddTubeBtnClick() {
    ButtonEvent(EventTubeAddClick);
}
void Analytics::OnUndoBtnClick() {
    ButtonEvent(EventUndoClick);
}
void Analytics::OnUndoBtnVideoClick() {
    ButtonEvent(EventUndoVideoClick);
}
void Analytics::OnRePlayBtnClick() {
    ButtonEvent(EventReplayClick);
}

// Carries the ad category but no unit id, unlike the other rewarded-ad events below.
void Analytics::OnRadsNotReady(const std::string& adCategory) {
    LogEvent(EventRadsNotReady, Extras{{"item_category", adCategory}});
}

// The flag is the state being reported, and true means off: OnAudioBtnClick(true) sends "off".
void Analytics::OnAudioBtnClick(bool isOff) {
    LogEvent(EventAudioClick, Extras{{"off_on", std::string(isOff ? "off" : "on")}});
}

void Analytics::OnVibrationBtnClick(bool isOff) {
    LogEvent(EventVibrateClick, Extras{{"off_on", std::string(isOff ? "off" : "on")}});
}

void Analytics::OnShareBtnClick() {
    LogEvent(EventShareClick);
}
void Analytics::OnShareSuccessed() {
    LogEvent(EventShareSuccessed);
}

void Analytics::OnShareFailed(const std::string& value) {
    LogEvent(EventShareFailed, Extras{{"items", value}});
}

void Analytics::OnContactBtnClick() {
    LogEvent(EventContactUsClick);
}
void Analytics::OnRatingImpBtnClick() {
    LogEvent(EventRateImpClick);
}

void Analytics::OnRatingNowBtnClick(int score) {
    LogEvent(EventRateNowClick, Extras{{"score", int32_t{score}}});
}

// ---- ad events ---------------------------------------------------------------------------------

namespace {

Analytics::Extras Unit(const std::string& adUnitId) {
    return {{Analytics::StdItemName, adUnitId}};
}

// Used by the events tied to a placement (impression, click, reward); load and close events name
// the unit alone.
Analytics::Extras CategoryAndUnit(const std::string& adCategory, const std::string& adUnitId) {
    return {{Analytics::StdItemCategory, adCategory}, {Analytics::StdItemName, adUnitId}};
}

}  // namespace

void Analytics::ADIadsLoad(const std::string& adUnitId) {
    LogEvent(EventIadsLoad, Unit(adUnitId));
}
// The time goes in as a float and is widened to double by each service's conversion.
void Analytics::ADIadsLoaded(const std::string& adUnitId, float time) {
    LogEvent(EventIadsLoaded, Extras{{StdItemName, adUnitId}, {ParamDuration, time}});
}
void Analytics::ADIadsFailed(const std::string& adUnitId, int32_t errorCode) {
    LogEvent(EventIadsFailed, Extras{{StdItemName, adUnitId}, {ParamErrorCode, errorCode}});
}
// Same event and key as the overload above, but the code is sent as text. The cloud and social
// services therefore get either an integer or a string under one key; attribution gets text from
// both.
void Analytics::ADIadsFailed(const std::string& adUnitId, const std::string& errorCode) {
    LogEvent(EventIadsFailed, Extras{{StdItemName, adUnitId}, {ParamErrorCode, errorCode}});
}
void Analytics::ADIadsImp(const std::string& adCategory, const std::string& adUnitId) {
    LogEvent(EventIadsImp, CategoryAndUnit(adCategory, adUnitId));
}
void Analytics::ADIadsClick(const std::string& adCategory, const std::string& adUnitId) {
    LogEvent(EventIadsClick, CategoryAndUnit(adCategory, adUnitId));
}
void Analytics::ADIadsClose(const std::string& adUnitId) {
    LogEvent(EventIadsClose, Unit(adUnitId));
}
void Analytics::ADRadsLoad(const std::string& adUnitId) {
    LogEvent(EventRadsLoad, Unit(adUnitId));
}
void Analytics::ADRadsLoaded(const std::string& adUnitId, float time) {
    LogEvent(EventRadsLoaded, Extras{{StdItemName, adUnitId}, {ParamDuration, time}});
}
void Analytics::ADRadsFailed(const std::string& adUnitId, int32_t errorCode) {
    LogEvent(EventRadsFailed, Extras{{StdItemName, adUnitId}, {ParamErrorCode, errorCode}});
}
void Analytics::ADRadsFailed(const std::string& adUnitId, const std::string& errorCode) {
    LogEvent(EventRadsFailed, Extras{{StdItemName, adUnitId}, {ParamErrorCode, errorCode}});
}
void Analytics::ADRadsImp(const std::string& adCategory, const std::string& adUnitId) {
    LogEvent(EventRadsImp, CategoryAndUnit(adCategory, adUnitId));
}
void Analytics::ADRadsClick(const std::string& adCategory, const std::string& adUnitId) {
    LogEvent(EventRadsClick, CategoryAndUnit(adCategory, adUnitId));
}
void Analytics::ADRadsClose(const std::string& adUnitId) {
    LogEvent(EventRadsClose, Unit(adUnitId));
}
void Analytics::ADRadsRewarded(const std::string& adCategory, const std::string& adUnitId) {
    LogEvent(EventRadsRewarded, CategoryAndUnit(adCategory, adUnitId));
}
void Analytics::ADBadsClick(const std::string& adUnitId) {
    LogEvent(EventBadsClick, Unit(adUnitId));
}

// Sends two events for one amount: the impression through LogEvent, with its gates and default
// routing, and the purchase straight to the social SDK.
void Analytics::TaichADRev001Value(double value) {
    LogEvent(EventTchAdRev001Impression, Extras{{StdAdPlatform, std::string("MoPub")},
                                                {StdCurrency, std::string("USD")},
                                                {StdValue, value}});
    // The social service's purchase event goes out without the gate of LogEvent.
    Record({"fb_mobile_purchase",
            {{"_valueToSum", static_cast<float>(value)},
             {"fb_currency", std::string("USD")},
             {"fb_content_type", std::string("ads")}},
            {false, true, false}});
    // The amount travels as the SDK's separate sum argument, so it is missing from the parameter
    // list; the record above shows it as "_valueToSum" instead. Keep the two lists in step when
    // changing either.
    social::SocialSdk::Instance().LogAppEvent(
        "fb_mobile_purchase", static_cast<float>(value),
        {{"fb_currency", std::string("USD")}, {"fb_content_type", std::string("ads")}});
}

// ---- general level operations ---------------------------------------------------------------

const char* Analytics::ResultName(ELevelResult result) {
    switch (result) {
        case ELevelResult::success:
            return "success";
        case ELevelResult::fail:
            return "fail";
        case ELevelResult::timeout:
            return "timeout";
        case ELevelResult::quit:
            return "quit";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. Leaving
    // out a default case lets the compiler warn when a new result has no name.
    return "unknown";
}

// The general counterpart of OnLevelStart, using the standard parameter names; it does not set the
// "level" key.
void Analytics::LevelStart(const std::string& itemCategory, const std::string& itemID,
                           const std::string& levelName, int level) {
    LogEvent(StdEventLevelStart, Extras{{StdItemCategory, itemCategory},
                                        {StdItemId, itemID},
                                        {StdLevelName, levelName},
                                        {StdLevel, int32_t{level}}});
}

// Builds the parameters shared by LevelEnd and LevelFirstEnd. Optional values are appended only
// when given, so an absent score differs from a score of 0. A success with just a duration of 90
// gives five entries: name, level, success 1, result "success" and duration 90.
Analytics::Extras Analytics::LevelEndExtras(const std::string& levelName, int level,
                                            ELevelResult result, std::optional<int64_t> duration,
                                            std::optional<int32_t> step,
                                            std::optional<int64_t> score) {
    Extras extras{{StdLevelName, levelName},
                  {StdLevel, int32_t{level}},
                  {StdSuccess, int32_t{result == ELevelResult::success ? 1 : 0}},
                  {ParamResult, std::string(ResultName(result))}};
    if (duration) {
        extras.emplace_back(ParamDuration, *duration);
    }
    if (step) {
        extras.emplace_back(ParamStep, *step);
    }
    if (score) {
        extras.emplace_back(StdScore, *score);
    }
    return extras;
}

void Analytics::LevelEnd(const std::string& levelName, int level, ELevelResult result,
                         std::optional<int64_t> duration, std::optional<int32_t> step,
                         std::optional<int64_t> score) {
    LogEvent(StdEventLevelEnd, LevelEndExtras(levelName, level, result, duration, step, score));
}

// Does not check whether this is the first end; the caller decides that. OnLevelEnd, by contrast,
// tests for level 1 itself.
void Analytics::LevelFirstEnd(const std::string& levelName, int level, ELevelResult result,
                              std::optional<int64_t> duration, std::optional<int32_t> step,
                              std::optional<int64_t> score) {
    LogEvent(EventLevelFirstEnd, LevelEndExtras(levelName, level, result, duration, step, score));
}

// Sends the numbered event up to and including the limit: with a limit of 10, level 10 is sent and
// level 11 is not. Without settings the limit is the one a default-built AnalyticsSetting gives.
void Analytics::LevelEndSuccess(int level, const std::string& itemID) {
    const AnalyticsSetting* setting = Setting();
    const int32_t limit = setting != nullptr ? setting->LevelEndSuccessNum()
                                             : AnalyticsSetting{}.LevelEndSuccessNum();
    if (level > limit) {
        return;
    }
    // No setting is passed, so the default flags apply. If they include attribution, each numbered
    // name needs its own token.
    LogEvent(FillIndex(EventLevelEndSuccess, level), Extras{{StdItemId, itemID}});
}

void Analytics::LevelUp(int level, const std::string& character) {
    LogEvent(StdEventLevelUp, Extras{{StdLevel, int32_t{level}}, {StdCharacter, character}});
}

void Analytics::UnlockAchievement(const std::string& achievementID) {
    LogEvent(StdEventUnlockAchievement, Extras{{StdAchievementId, achievementID}});
}

// Replaces any earlier source; nullptr takes it away, and ButtonEvent falls back to the defaults.
void Analytics::SetLevelInfoSource(LevelInfoSource source) {
    State().levelInfo = source;
}

// This is the live record, not a copy: the next logged event or ClearSentEvents changes it and can
// invalidate iterators into it.
const std::vector<Analytics::SentEvent>& Analytics::SentEvents() {
    return State().sent;
}

// Empties the record only; the flags, tokens, crash keys and level source stay as they were.
void Analytics::ClearSentEvents() {
    State().sent.clear();
}

}  // namespace ZorviFramework
