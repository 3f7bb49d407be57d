#pragma once
// The runner's state key "services": what the online services are doing, one member per
// service, never a token or an account's value. Today:
//   "remote_config": "defaults" | "fetched" | "activated"
//   "level_set": {"stamp": the working level map's "update_at" ("" before the level store
//                 starts), "update_waiting": a downloaded stage waits for the next look-up}
//   "cloud", "backend": see CloudHooks.h
// To add a member: a function returning its JSON and one line in kServiceMembers
// (ServiceHooks.cpp).

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"

namespace hooks {

engine::ScriptRegistry::Json ServicesState();

// `analytics_debug on|off|build`: the analytics facade takes this run for a debug build (every
// event dropped), for a release build (events leave, as on a player's phone), or as it was
// built; so a debug build's scripts can see what the events carry.
bool AnalyticsDebug(const std::vector<std::string>& args, std::string& error);

}  // namespace hooks
