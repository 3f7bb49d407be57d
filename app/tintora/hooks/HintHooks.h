#pragma once
// The runner's command and state keys for the game screen's hint and dead-end notice
// (puzzle/HintHelper.h); GameHooks.cpp registers them.
//   hint          asks for a hint as the hint button does and runs frames until the answer is
//                 in (at most ten seconds of frames);
//   busy check "hint search" while the board on screen waits for its search;
//   state hint    {"from": I, "to": J, "moves_left": N, "shortest": true|false} while a hint
//                 is shown, null otherwise; dead_end: the search proved that no sequence of
//                 pours wins from the board on screen; dead_end_extra_tube: adding the extra
//                 tube would make it winnable again.

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"

namespace hooks {

bool Hint(const std::vector<std::string>& args, std::string& error);
bool HintSearchBusy();
engine::ScriptRegistry::Json HintState();
engine::ScriptRegistry::Json DeadEndState();
engine::ScriptRegistry::Json DeadEndExtraTubeState();

}  // namespace hooks
