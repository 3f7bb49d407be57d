#pragma once
// What the launch adds to the headless runner (GameHooks.cpp registers them):
//   state key "launch": {"scene", "steps" (the launch steps done, in order),
//     "isOpenNetworkStateCheck", "curDurationTime", "checkCallbackState", "hasLevelUpdated",
//     "networkValid" / "remoteConfigActived" (how often each event was published)};
//   command "network on|off": from then on the launch's reachability checks find the internet
//     reachable / unreachable (and the engine's reachability, which the ads ask, follows).

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"

namespace hooks {

using Json = engine::ScriptRegistry::Json;
using Args = std::vector<std::string>;

// Starts counting the launch's bus events for "launch" (once per process; before the first
// scene loads, so that every publication is heard).
void ListenToLaunchEvents();

Json LaunchState();

bool Network(const Args& args, std::string& error);

}  // namespace hooks
