#include "services/analytics/Analytics.h"

namespace ZorviFramework {

namespace {

constexpr size_t kMaxSentEvents = 256;

struct AnalyticsState {
    bool isInited = false;
    bool cloudReady = false;
    Analytics::EventSetting defaultSetting{true, true, false};
    std::map<std::string, std::string> crashKeys;
    std::vector<Analytics::SentEvent> sent;
    Analytics::LevelInfoSource levelInfo = nullptr;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

void Record(Analytics::SentEvent event) {
    auto& sent = State().sent;
    if (sent.size() >= kMaxSentEvents) {
        sent.erase(sent.begin());
    }
    sent.push_back(std::move(event));
}

std::string FillIndex(std::string pattern, int value) {
    if (auto pos = pattern.find("{0}"); pos != std::string::npos) {
        pattern.replace(pos, 3, std::to_string(value));
    }
    return pattern;
}

}  // namespace

void Analytics::InitAnalytics() {
    State().isInited = true;
}

bool Analytics::IsEnable() {
    return State().isInited;
}

void Analytics::SetCloudReady(bool ready) {
    State().cloudReady = ready;
}

// STANDIN: keeps the last events locally instead of routing them to the analytics, social and
// attribution SDK stand-ins, which are not in the build yet.
void Analytics::LogEvent(const std::string& eventName, const Extras& extras,
                         const std::optional<EventSetting>& eventSetting) {
    if (!State().cloudReady || !IsEnable()) {
        return;
    }
    Record({eventName, extras, eventSetting.value_or(State().defaultSetting)});
}

void Analytics::LogEvent(const std::string& eventName,
                         const std::optional<EventSetting>& eventSetting) {
    LogEvent(eventName, Extras{}, eventSetting);
}

void Analytics::SetCurrentScreen(const std::string& screenName, const std::string& className) {
    if (!IsEnable()) {
        return;
    }
    Record({"screen_view",
            {{"screen_name", screenName}, {"screen_class", className}},
            {true, false, false}});
}

void Analytics::SetCustomKey(const std::string& key, const std::string& value) {
    if (!State().cloudReady) {
        return;
    }
    State().crashKeys[key] = value;
}

void Analytics::SetCrashlyticsCustomKey(const std::string& key, const std::string& value) {
    State().crashKeys[key] = value;
}

std::optional<std::string> Analytics::GetCrashlyticsCustomKey(const std::string& key) {
    auto it = State().crashKeys.find(key);
    if (it == State().crashKeys.end()) {
        return std::nullopt;
    }
    return it->second;
}

void Analytics::OnLevelStart(int level, const std::string& topicId) {
    LogEvent(EventLevelStart,
             Extras{{ParamLevelName, std::string(levelFix) + std::to_string(level)},
                    {ParamLevel, int32_t{level}},
                    {ParamLevelTopicId, topicId}});
    SetCustomKey("level", std::to_string(level));
}

void Analytics::OnLevelEnd(int level, const std::string& topicId, int success,
                           const std::string& result, int64_t duration, int step, int tube,
                           int undo) {
    const std::string levelName = std::string(levelFix) + std::to_string(level);
    LevelDetail(EventLevelEnd, levelName, level, topicId, success, result, duration, step, tube,
                undo, std::nullopt);
    LogEvent(EventLevelUp, Extras{{"level", int32_t{level}}});
    if (level == 1) {
        LevelDetail(EventLevelFirstEnd, levelName, level, topicId, success, result, duration, step,
                    tube, undo, std::nullopt);
    }
    constexpr int kSuccessLevelNum = 50;
    if (level <= kSuccessLevelNum) {
        LevelDetail(FillIndex(EventLevelEndSuccess, level), levelName, level, topicId, success,
                    result, duration, step, tube, undo, EventSetting{true, true, false});
    }
}

void Analytics::LevelDetail(const std::string& eventName, const std::string& levelName, int level,
                            const std::string& topicId, int success, const std::string& result,
                            int64_t duration, int step, int tube, int undo,
                            const std::optional<EventSetting>& eventSetting) {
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
void Analytics::TutorialBegin() {
    LogEvent(EventTutorialBegin);
}
void Analytics::TutorialCompleted() {
    LogEvent(EventTutorialComplete);
}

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

void Analytics::OnRadsNotReady(const std::string& adCategory) {
    LogEvent(EventRadsNotReady, Extras{{"item_category", adCategory}});
}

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

Analytics::Extras CategoryAndUnit(const std::string& adCategory, const std::string& adUnitId) {
    return {{Analytics::StdItemCategory, adCategory}, {Analytics::StdItemName, adUnitId}};
}

}  // namespace

void Analytics::ADIadsLoad(const std::string& adUnitId) {
    LogEvent(EventIadsLoad, Unit(adUnitId));
}
void Analytics::ADIadsLoaded(const std::string& adUnitId, float time) {
    LogEvent(EventIadsLoaded, Extras{{StdItemName, adUnitId}, {ParamDuration, time}});
}
void Analytics::ADIadsFailed(const std::string& adUnitId, int32_t errorCode) {
    LogEvent(EventIadsFailed, Extras{{StdItemName, adUnitId}, {ParamErrorCode, errorCode}});
}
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
}

void Analytics::SetLevelInfoSource(LevelInfoSource source) {
    State().levelInfo = source;
}

const std::vector<Analytics::SentEvent>& Analytics::SentEvents() {
    return State().sent;
}

void Analytics::ClearSentEvents() {
    State().sent.clear();
}

}  // namespace ZorviFramework
