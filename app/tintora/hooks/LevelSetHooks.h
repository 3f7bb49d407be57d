#pragma once
// What the level-set download adds to the headless runner (GameHooks.cpp registers them):
//   busy check "level downloads": an update runs (from the decision to its last stage's
//     answer) or the CDN loader has a download queued or in flight, so that `settle` waits
//     for a level-set download to end;
//   state key "level_set": {"stamp" (the working map's "update_at"), "stages" (how many it
//     lists), "updating"}.

#include "engine/script/ScriptRegistry.h"

namespace hooks {

bool LevelDownloadsBusy();
engine::ScriptRegistry::Json LevelSetState();

}  // namespace hooks
