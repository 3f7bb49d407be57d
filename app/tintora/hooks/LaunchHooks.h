#pragma once
// What the launch adds to the headless runner:
//   state key "launch": {"scene", "steps" (the launch steps done, in order),
//     "isOpenNetworkStateCheck", "curDurationTime", "checkCallbackState", "hasLevelUpdated",
//     "networkValid" / "remoteConfigActived" (how often each event was published)};
//   command "network on|off": from then on the launch's reachability checks find the internet
//     reachable / unreachable (and the engine's --offline fact follows).
// Registered before the first scene loads, so that the runner hears every publication.

namespace engine {
class ScriptRegistry;
}

class LaunchHooks {
  public:
    LaunchHooks() = delete;

    static void Register(engine::ScriptRegistry& registry);
};
