#pragma once
// What the social service adds to the headless runner (GameHooks.cpp registers them):
//   state key "social": {"initialized" (the social SDK), "clock_stopped" (a cover holds the game
//     clock), "time_scale"};
//   command "social_cover hide|show": the social SDK covers / uncovers the game (its cover
//     callback runs);
//   command "social_start": the launch's start of the social service, once more.

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"

namespace hooks {

using Json = engine::ScriptRegistry::Json;
using Args = std::vector<std::string>;

Json SocialState();
bool SocialCover(const Args& args, std::string& error);
bool SocialStart(const Args& args, std::string& error);

}  // namespace hooks
