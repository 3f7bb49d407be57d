#pragma once
// What the cloud services add to the headless runner (GameHooks.cpp and ServiceHooks.cpp
// register them):
//   members of the state key "services": "cloud": {"dependencyStatus" (its name, "none"
//     before the check), "available", "signedIn", "pushRegistered", "remoteConfigActivated"
//     (this launch's activation succeeded)}, and "backend": {"uidStored",
//     "accessTokenStored", "pushTokenStored"} (never a value);
//   command "push [opened] [KEY=VALUE ...]": a push message with these data reaches the game
//     (opened: the player opened its notification);
//   command "wait_online S": frames until S seconds of game time have passed, each at least a
//     millisecond of real time after the last, so that network answers arrive while the game
//     runs (plain "wait" runs frames as fast as it can); then logs
//     "[runner] wait_online S done at game time T s".

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"

namespace hooks {

engine::ScriptRegistry::Json CloudMember();
engine::ScriptRegistry::Json BackendMember();
bool Push(const std::vector<std::string>& args, std::string& error);
bool WaitOnline(const std::vector<std::string>& args, std::string& error);

}  // namespace hooks
