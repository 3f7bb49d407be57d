#pragma once
// The game's single analytics facade. Every measurable moment of the game is reported here;
// the facade names the events, builds their parameters and routes them to the analytics,
// social and attribution services.
//
// Each event goes, as its EventSetting says, to the cloud's analytics service, the social
// network's app events and (when the settings asset holds a token for its name) the
// attribution service; their SDK stand-ins write what leaves the game to
// <data>/outbox/analytics.jsonl, social.jsonl and attribution.jsonl. Until the cloud start-up
// reports success every event is dropped, as on a device that is still starting (events are
// never queued).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sdk/attribution/AttributionSdk.h"
#include "services/AnalyticsSetting.h"

namespace ZorviFramework {

// How a level ended, for the general level operations.
enum class ELevelResult { success = 0, fail = 1, timeout = 2, quit = 3 };

class Analytics {
  public:
    // Which of the three services receive an event.
    struct EventSetting {
        bool EnableFirebaseAnalytics = false;
        bool EnableFacebookAnalytics = false;
        bool EnableAdjustAnalytics = false;
    };

    using Value = std::variant<std::monostate, std::string, int32_t, int64_t, float, double>;
    using Extras = std::vector<std::pair<std::string, Value>>;  // keeps insertion order

    // One event as it left the facade, for the services (and for tests).
    struct SentEvent {
        std::string name;
        Extras extras;
        EventSetting setting;
    };

    static constexpr const char* EventLevelStart = "level_start";
    static constexpr const char* EventLevelUp = "level_up";
    static constexpr const char* EventLevelEnd = "level_end";
    static constexpr const char* EventLevelEndSuccess = "level_end_success_{0}";
    static constexpr const char* EventLevelFirstEnd = "level_first_end";
    static constexpr const char* ParamLevel = "level";
    static constexpr const char* ParamLevelName = "level_name";
    static constexpr const char* ParamLevelTopicId = "puzzle_id";
    static constexpr const char* ParamLevelSuccess = "success";
    static constexpr const char* ParamLevelResult = "result";
    static constexpr const char* ParamLevelDuration = "duration";
    static constexpr const char* ParamLevelStep = "step";
    static constexpr const char* ParamLevelAddTube = "tube";
    static constexpr const char* ParamLevelUndo = "undo";
    static constexpr const char* levelFix = "main_";
    static constexpr const char* EventScreen = "screen";
    static constexpr const char* ParamScreen_Game = "game";
    static constexpr const char* ParamScreen_Pause = "pause";
    static constexpr const char* ParamScreen_Success = "success";
    static constexpr const char* ParamScreen_Rating = "rating";
    static constexpr const char* ParamScreen_Setting = "setting";
    static constexpr const char* EventTutorialBegin = "tutorial_begin";
    static constexpr const char* EventTutorialComplete = "tutorial_complete";
    static constexpr const char* EventPauseClick = "pause_clk";
    static constexpr const char* EventPlayClick = "play_clk";
    static constexpr const char* EventTubeAddClick = "tube_add_clk";
    static constexpr const char* EventRadsNotReady = "rads_not_ready";
    static constexpr const char* EventUndoClick = "undo_clk";
    static constexpr const char* EventUndoVideoClick = "undo_video_clk";
    static constexpr const char* EventReplayClick = "replay_clk";
    static constexpr const char* EventAudioClick = "sound_effect_clk";
    static constexpr const char* EventVibrateClick = "vibrate_effect_clk";
    static constexpr const char* EventSettingClick = "settings_clk";
    static constexpr const char* EventContactUsClick = "contact_us_clk";
    static constexpr const char* EventRateImpClick = "rate_imp";
    static constexpr const char* EventRateNowClick = "rate_now";
    static constexpr const char* EventShareClick = "share";
    static constexpr const char* EventShareSuccessed = "share_successed";
    static constexpr const char* EventShareFailed = "share_failed";
    static constexpr const char* EventBadsClick = "bads_clk";
    static constexpr const char* EventIadsLoad = "iads_load";
    static constexpr const char* EventIadsLoaded = "iads_loaded";
    static constexpr const char* EventIadsFailed = "iads_failed";
    static constexpr const char* EventIadsImp = "iads_imp";
    static constexpr const char* EventIadsClick = "iads_clk";
    static constexpr const char* EventIadsClose = "iads_close";
    static constexpr const char* EventRadsLoad = "rads_load";
    static constexpr const char* EventRadsLoaded = "rads_loaded";
    static constexpr const char* EventRadsFailed = "rads_failed";
    static constexpr const char* EventRadsImp = "rads_imp";
    static constexpr const char* EventRadsRewarded = "rads_rewarded";
    static constexpr const char* EventRadsClick = "rads_clk";
    static constexpr const char* EventRadsClose = "rads_close";
    static constexpr const char* EventTchAdRev001Impression = "tch_ad_rev_roas_001";
    static constexpr const char* ParamResult = "result";
    static constexpr const char* ParamStep = "step";
    static constexpr const char* ParamDuration = "duration";
    static constexpr const char* ParamErrorCode = "error_code";
    // The analytics service's own names ("std" names).
    static constexpr const char* StdItemName = "item_name";
    static constexpr const char* StdItemCategory = "item_category";
    static constexpr const char* StdAdPlatform = "ad_platform";
    static constexpr const char* StdCurrency = "currency";
    static constexpr const char* StdValue = "value";
    static constexpr const char* StdItemId = "item_id";
    static constexpr const char* StdLevel = "level";
    static constexpr const char* StdLevelName = "level_name";
    static constexpr const char* StdCharacter = "character";
    static constexpr const char* StdAchievementId = "achievement_id";
    static constexpr const char* StdScore = "score";
    static constexpr const char* StdSuccess = "success";
    static constexpr const char* StdEventLevelStart = "level_start";
    static constexpr const char* StdEventLevelEnd = "level_end";
    static constexpr const char* StdEventLevelUp = "level_up";
    static constexpr const char* StdEventUnlockAchievement = "unlock_achievement";

    static constexpr const char* ATTGuideShow = "att_guide_show";
    static constexpr const char* ATTGuideOK = "att_guide_ok";
    static constexpr const char* ATTWindowShow = "att_window_show";
    static constexpr const char* ATTOptIn = "att_opt_in";
    static constexpr const char* ATTOpOut = "att_opt_out";
    static constexpr const char* PropertyATTStatus = "att_status";
    static constexpr const char* PropertyGDPR = "gdpr";
    static constexpr const char* StdSignUpMethod = "sign_up_method";
    static constexpr const char* StdScreenView = "screen_view";
    static constexpr const char* StdScreenName = "screen_name";
    static constexpr const char* StdScreenClass = "screen_class";
    // Session timeout of the analytics service: 30 minutes.
    static constexpr int64_t cfg_SessionTimeoutSeconds = 30 * 60;

    // Set-up and state. Events leave only once the cloud start-up has succeeded
    // (FirebaseUtil::IsFirebaseInitialized) and InitAnalytics has run, and never from a debug
    // build.
    static void InitAnalytics();
    static bool IsEnable();
    // Tests: answer the debug-build question with `isDebug` (none: the build's own answer).
    static void OverrideDebugBuild(std::optional<bool> isDebug);
    // The default routing, once InitAnalytics has made it.
    static std::optional<EventSetting> DefaultEventSetting();

    static void LogEvent(const std::string& eventName, const Extras& extras,
                         const std::optional<EventSetting>& eventSetting = std::nullopt);
    static void LogEvent(const std::string& eventName,
                         const std::optional<EventSetting>& eventSetting = std::nullopt);
    static void SetCurrentScreen(const std::string& screenName, const std::string& className);
    static void SetUserIDProperty(const std::string& userID);
    static void SetUserProperty(const std::string& propertyName, const std::string& propertyValue);
    static void SetCustomKey(const std::string& key, const std::string& value);
    static void SetAnalyticsCustomKey(const std::string& key, const std::string& value);
    static void SetCrashlyticsCustomKey(const std::string& key, const std::string& value);
    static void SetATTStatusProperty() {}
    static void SetGDPRProperty() {}
    // The crash-report keys as they stand (what a crash report would carry).
    static std::optional<std::string> GetCrashlyticsCustomKey(const std::string& key);

    // Attribution: the token of an event name (none, with an error line, when the settings
    // asset has none), the attribution event for it (none without a token), its parameters.
    static std::optional<std::string> GetAdjustEventToken(const std::string& eventName);
    static std::optional<attribution::Event> CreateAdjustEvent(const std::string& eventName);
    static attribution::Event& AddEventParameter(attribution::Event& adjustEvent,
                                                 const std::string& key, const std::string& value);
    static void InitAdjustEventTokenDict();
    // The map of a token list in list order: a later entry of a name replaces an earlier one.
    static std::map<std::string, std::string> TokenDict(
        const std::vector<AnalyticsSetting::AdjustEvent>& adjustEventList);

    // Sends an event to the services `setting` enables, without any gate (the routing the
    // facade and EventLogger share). `extras` none: an event without parameters.
    static void Route(const std::string& eventName, const Extras* extras,
                      const EventSetting& setting);

    // Game events.
    static void OnLevelStart(int level, const std::string& topicId);
    static void OnLevelEnd(int level, const std::string& topicId, int success,
                           const std::string& result, int64_t duration, int step, int tube,
                           int undo);
    // "level_up" with the level.
    static void OnLevelUp(int level);
    // "level_first_end" and "level_end_success_{level}" (the latter to the analytics and
    // social services only, whatever the settings asset says).
    static void OnLevelFirstEnd(const std::string& levelName, int level, const std::string& topicId,
                                int success, const std::string& result, int64_t duration, int step,
                                int tube, int undo);
    static void OnLevelEndSuccess(const std::string& levelName, int level,
                                  const std::string& topicId, int success,
                                  const std::string& result, int64_t duration, int step, int tube,
                                  int undo);
    // Writes the level's figures as a warning line, then sends `eventName` with them.
    static void LevelDetail(const std::string& eventName, const std::string& levelName, int level,
                            const std::string& topicId, int success, const std::string& result,
                            int64_t duration, int step, int tube, int undo,
                            const std::optional<EventSetting>& eventSetting);
    static void ShowPausePage();
    static void ShowGamePage();
    static void ShowResultPage();
    static void ShowRatingPage();
    static void ShowSettingPage();
    static void TutorialBegin();
    static void TutorialCompleted();
    static void OnPauseBtnClick();
    static void OnPlayBtnClick();
    static void OnAddTubeBtnClick();
    static void OnUndoBtnClick();
    static void OnUndoBtnVideoClick();
    static void OnRePlayBtnClick();
    static void OnRadsNotReady(const std::string& adCategory);
    static void OnAudioBtnClick(bool isOff);
    static void OnVibrationBtnClick(bool isOff);
    static void OnShareBtnClick();
    static void OnShareSuccessed();
    static void OnShareFailed(const std::string& value);
    static void OnContactBtnClick();
    static void OnRatingImpBtnClick();
    static void OnRatingNowBtnClick(int score);

    // Ad events.
    static void ADIadsLoad(const std::string& adUnitId);
    static void ADIadsLoaded(const std::string& adUnitId, float time);
    static void ADIadsFailed(const std::string& adUnitId, int32_t errorCode);
    static void ADIadsFailed(const std::string& adUnitId, const std::string& errorCode);
    static void ADIadsImp(const std::string& adCategory, const std::string& adUnitId);
    static void ADIadsClick(const std::string& adCategory, const std::string& adUnitId);
    static void ADIadsClose(const std::string& adUnitId);
    static void ADRadsLoad(const std::string& adUnitId);
    static void ADRadsLoaded(const std::string& adUnitId, float time);
    static void ADRadsFailed(const std::string& adUnitId, int32_t errorCode);
    static void ADRadsFailed(const std::string& adUnitId, const std::string& errorCode);
    static void ADRadsImp(const std::string& adCategory, const std::string& adUnitId);
    static void ADRadsClick(const std::string& adCategory, const std::string& adUnitId);
    static void ADRadsClose(const std::string& adUnitId);
    static void ADRadsRewarded(const std::string& adCategory, const std::string& adUnitId);
    static void ADBadsClick(const std::string& adUnitId);
    // The accumulated ad revenue reached its threshold.
    static void TaichADRev001Value(double value);

    // General level operations of the framework (the game itself sends the events above).
    static void LevelStart(const std::string& itemCategory, const std::string& itemID,
                           const std::string& levelName, int level);
    // The analytics service's level end: the level, its name, "success" 1 for a won level
    // (0 otherwise), "result" the result's name, and duration, step and score when given.
    static void LevelEnd(const std::string& levelName, int level, ELevelResult result,
                         std::optional<int64_t> duration = std::nullopt,
                         std::optional<int32_t> step = std::nullopt,
                         std::optional<int64_t> score = std::nullopt);
    // The same parameters under "level_first_end".
    static void LevelFirstEnd(const std::string& levelName, int level, ELevelResult result,
                              std::optional<int64_t> duration = std::nullopt,
                              std::optional<int32_t> step = std::nullopt,
                              std::optional<int64_t> score = std::nullopt);
    // "level_end_success_{level}" with the item id, while the level is at most the settings
    // asset's levelEndSuccessNum.
    static void LevelEndSuccess(int level, const std::string& itemID);
    static void LevelUp(int level, const std::string& character);
    static void UnlockAchievement(const std::string& achievementID);
    // The name of a level result ("success", "fail", "timeout", "quit").
    static const char* ResultName(ELevelResult result);

    // Where the current level and puzzle id come from for button events.
    struct LevelInfo {
        int level = 0;
        std::string puzzleId;
    };
    using LevelInfoSource = LevelInfo (*)();
    static void SetLevelInfoSource(LevelInfoSource source);

    // Events that passed the gate, oldest first (the services' side of the facade). Bounded.
    static const std::vector<SentEvent>& SentEvents();
    static void ClearSentEvents();

  private:
    static Extras LevelEndExtras(const std::string& levelName, int level, ELevelResult result,
                                 std::optional<int64_t> duration, std::optional<int32_t> step,
                                 std::optional<int64_t> score);
    static void ButtonEvent(const char* eventName);
};

}  // namespace ZorviFramework
