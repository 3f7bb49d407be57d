#pragma once
// The names of the events that travel on the event bus. Every sender and listener uses
// these constants, never ad-hoc strings.

class EventEnum {
  public:
    EventEnum() = delete;

    // Declared; nothing sends or listens to it.
    static constexpr const char* OnLevelChange = "on_level_change";
    // No payload: the language setting changed.
    static constexpr const char* OnRefreshLanguage = "on_refresh_language";
    // Payload UIPage*: a page was shown (or shown again) and refreshed.
    static constexpr const char* OnPageRefresh = "on_page_refresh";
    // Payload UIPage*: a page was activated and its show animation starts.
    static constexpr const char* OnPageShow = "on_page_show";
    // Payload UIPage*: a page closed.
    static constexpr const char* OnPageClose = "on_page_close";
    // Payload std::string: the name of the clicked button's scene object.
    static constexpr const char* EverythingOperationListener = "everything_operation_listener";
    // No payload: the result page's Next button.
    static constexpr const char* EnterNextLevel = "enter_next_level";
    // No payload: the player earned the extra tube.
    static constexpr const char* AddEmptyTube = "add_empty_tube";
    // No payload: undo one move.
    static constexpr const char* BackUpStep = "back_up_step";
    // No payload: restart the level.
    static constexpr const char* ResetGame = "reset_game";
    // No payload: the tester's test mode.
    static constexpr const char* OpenTestMode = "open_test_mode";
    // No payload: the level changed from the debug overlay.
    static constexpr const char* RefreshInfo = "refresh_info";
    // Payload bool: automatic play starts (true) or ends (false).
    static constexpr const char* OpenAutoStep = "open_auto_step";
    // Payload int: undo moves left.
    static constexpr const char* RefreshUndoNum = "refresh_undo_num";
    // No payload: the player earned new undo moves.
    static constexpr const char* ResetUndoNum = "reset_undo_num";
    // Payload bool: whether the add-tube action is still available.
    static constexpr const char* CanAddTube = "can_add_tube";
    // No payload: the network is reachable again after it was lost.
    static constexpr const char* OnNetworkStateValid = "OnNetworkStateValid";
    // No payload: fetched remote configuration was activated.
    static constexpr const char* OnRemoteConfigActived = "on_remote_config_actived";

    // ---- calls up the layers (a lower part asks, an upper part that listens answers) -------
    // No payload: a level was won; the result page opens (the pages listen).
    static constexpr const char* ShowResultView = "show_result_view";
    // No payload: the rating dialog is due after a win (the pages listen).
    static constexpr const char* GoToComment = "go_to_comment";
    // No payload: after a win, a newer level set may be due (the launch listens).
    static constexpr const char* CheckIsNeedUpdateLevelConfig = "check_is_need_update_level_config";
    // Payload float: the sound-effect volume the player's settings ask for (the sound
    // manager listens).
    static constexpr const char* SetEffectVolume = "set_effect_volume";
    // Payload float: the music volume the player's settings ask for.
    static constexpr const char* SetMusicVolume = "set_music_volume";
    // No payload: open pages re-apply their texts after a language change (the pages listen).
    static constexpr const char* ResetPagesLanguage = "reset_pages_language";
    // Payload std::string: a tip to show on the screen (the pages' tip listens).
    static constexpr const char* ShowTips = "show_tips";
    // No payload: a medium-impact vibration (the vibration controller listens).
    static constexpr const char* VibrateMediumImpact = "vibrate_medium_impact";
};
