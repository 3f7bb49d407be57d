/*
 * Binds the names a runner script uses to free functions in the hooks namespace, which are plain
 * function pointers without state of their own here. Commands take the argument list and an error
 * string and return whether they worked, state functions build a JSON value, and busy and start
 * checks answer yes or no. The same list serves two callers: the runner's real registry, and the
 * throwaway registry from which GameCommandsHelp reads the usage lines.
 */
#include "hooks/GameHooks.h"

#include "engine/script/ScriptRegistry.h"
#include "hooks/AdHooks.h"
#include "hooks/CheatHooks.h"
#include "hooks/CloudHooks.h"
#include "hooks/DeepLinkHooks.h"
#include "hooks/HintHooks.h"
#include "hooks/LaunchHooks.h"
#include "hooks/LevelSetHooks.h"
#include "hooks/PlayerHooks.h"
#include "hooks/PuzzleHooks.h"
#include "hooks/ServiceHooks.h"
#include "hooks/SocialHooks.h"
#include "hooks/UIRunnerHooks.h"

// Registration calls none of the listed functions, so it works before any game object exists. The
// one call with an effect of its own is ListenToLaunchEvents. A new hook needs its line here, at
// the place where its key or usage line should print.
void RegisterGameHooks(engine::ScriptRegistry& registry) {
    using namespace hooks;
    registry.AddCommand("tap_tube", "tap_tube I", TapTube);
    registry.AddCommand("point_tube", "point_tube I|off", PointTube);
    registry.AddCommand("autoplay", "autoplay N [SECONDS_PER_LEVEL]", Autoplay);
    registry.AddCommand("enter_level", "enter_level N", EnterLevel);
    registry.AddCommand("send_event", "send_event NAME", SendEvent);
    // Busy checks answer true while something is still under way. This one covers tube movement;
    // the hint search and the level downloads have their own further down.
    registry.AddBusyCheck("tubes", TubesAnimating);
    // True means "not ready yet", so the function is named for the waiting condition, not for
    // success.
    registry.AddStartCheck("the game screen's level", LevelNotLoadedYet);

    registry.AddState("level", LevelState);
    registry.AddState("puzzle_id", PuzzleIdState);
    registry.AddState("tubes", TubesState);
    registry.AddState("selected", SelectedState);
    registry.AddState("animating", AnimatingState);
    registry.AddState("tubes_placed", TubesPlacedState);
    registry.AddState("shaking", ShakingState);
    registry.AddState("hovered", HoveredState);
    registry.AddState("board_scale", BoardScaleState);
    registry.AddState("effects_on_screen", EffectsOnScreenState);
    registry.AddState("effects_playing", EffectsPlayingState);
    registry.AddState("counters", CountersState);
    registry.AddState("undo_left", UndoLeftState);
    registry.AddState("can_add_tube", CanAddTubeState);
    registry.AddState("records", RecordsState);
    registry.AddState("won", WonState);
    registry.AddCommand("hint", "hint", Hint);
    registry.AddBusyCheck("hint search", HintSearchBusy);
    registry.AddState("hint", HintState);
    registry.AddState("dead_end", DeadEndState);
    registry.AddState("dead_end_extra_tube", DeadEndExtraTubeState);
    registry.AddState("pages", PagesState);
    registry.AddState("player", PlayerState);
    registry.AddState("settings", SettingsState);

    // Subscribes to the event bus straight away, since an event published before this would be
    // missing from the counts in "launch". A flag inside the function makes a second registration
    // in the same process harmless: the handlers are added once and nothing is counted twice.
    ListenToLaunchEvents();
    registry.AddState("launch", LaunchState);
    registry.AddState("services", ServicesState);
    registry.AddCommand("analytics_debug", "analytics_debug on|off|build", AnalyticsDebug);
    registry.AddCommand("network", "network on|off", Network);
    registry.AddCommand("push", "push [opened] [KEY=VALUE ...]", Push);
    registry.AddCommand("wait_online", "wait_online S", WaitOnline);

    registry.AddState("ads", AdsState);
    registry.AddCommand("ad_network", "ad_network KEY JSON_VALUE", AdNetwork);
    registry.AddCommand("ad_event", "ad_event FORMAT EVENT [REVENUE]", AdEvent);
    registry.AddState("social", SocialState);
    registry.AddCommand("social_cover", "social_cover hide|show", SocialCover);
    registry.AddCommand("social_start", "social_start", SocialStart);
    registry.AddCommand("deep_link", "deep_link [--bytes=N] URL", DeepLink);
    registry.AddBusyCheck("level downloads", LevelDownloadsBusy);
    registry.AddState("level_set", LevelSetState);

    registry.AddState("input", InputState);
    registry.AddCommand("type", "type TEXT", Type);
    registry.AddCommand("expect_text", "expect_text PATH TEXT", ExpectText);
    registry.AddCommand("language", "language NAME", Language);

    registry.AddState("cheat", CheatState);
    registry.AddState("log_viewer", LogViewerState);
    registry.AddCommand("cheat", "cheat open|close", Cheat);
    registry.AddCommand("cheat_run", "cheat_run CATEGORY|TASK[|BUTTON]", CheatRun);
    registry.AddCommand("cheat_set", "cheat_set CATEGORY|TASK|INDEX|VALUE", CheatSet);
    registry.AddCommand("log_viewer", "log_viewer copy|clear|filter [TEXT]", LogViewer);
}

std::string GameCommandsHelp() {
    engine::ScriptRegistry registry;  // never made current: nothing of the game runs
    RegisterGameHooks(registry);
    std::string out;
    // A usage such as "hint" becomes two spaces, "hint" and a line break.
    for (const std::string& usage : registry.CommandUsages()) {
        out += "  " + usage + "\n";
    }
    return out;
}
