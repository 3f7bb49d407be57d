#pragma once
// The player's record and settings for the headless runner (GameHooks.cpp registers them):
//   state "player"    {"Level", "GapDays", "HasShowRate", "HasFinishRate"};
//   state "settings"  {"Sound", "Music", "Vibration", "Language" (its number), "CheatMode"};
//   command "language NAME"  the player's language setting, as the settings page would change
//                     it, then one frame.

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"

namespace hooks {

using Json = engine::ScriptRegistry::Json;
using Args = std::vector<std::string>;

Json PlayerState();
Json SettingsState();

bool Language(const Args& args, std::string& error);

}  // namespace hooks
