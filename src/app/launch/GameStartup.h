#pragma once
// How the executable starts the game: every game component type is registered for the
// templates, then the first scene ("Scenes/Launch") is loaded, whose launch component runs the
// launch sequence at once.
//
// With a runner registry it also teaches the headless runner the puzzle (PuzzleHost: tap_tube,
// autoplay, the level's state keys ...) and the launch:
//   state key "launch": {"scene", "steps" (the launch steps done, in order),
//     "isOpenNetworkStateCheck", "curDurationTime", "checkCallbackState", "hasLevelUpdated",
//     "networkValid" / "remoteConfigActived" (how often each event was published)};
//   command "network on|off": from then on the launch's reachability checks find the internet
//     reachable / unreachable (and the engine's --offline fact follows).

namespace engine {
class ScriptRegistry;
}

class GameStartup {
  public:
    static constexpr const char* cfg_FirstScene = "Launch";

    GameStartup() = delete;

    // The template type names of every game component (again is harmless).
    static void RegisterGameComponents();

    // False (logged) when the first scene cannot be loaded.
    static bool LoadFirstScene(engine::ScriptRegistry* registry);

    static void RegisterRunner(engine::ScriptRegistry& registry);
};
