#pragma once
// What the ads add to the headless runner (GameHooks.cpp registers them):
//   state key "ads": the SDK's state (initialised; each interstitial and rewarded unit's state;
//     the banner; the shown test ad with its seconds left, may_close and rewarded; the
//     mediation debugger), the service's "started", "retry" attempts per format,
//     "revenue_pending" (the unreported revenue) and the simulated "network";
//   command "ad_network KEY JSON_VALUE": changes one member of the simulated network;
//   command "ad_event FORMAT EVENT [REVENUE]": reports an SDK event as a misbehaving SDK would
//     (twice, out of order, late), without changing the simulated network.

#include <string>
#include <vector>

#include "engine/script/ScriptRegistry.h"

namespace hooks {

using Json = engine::ScriptRegistry::Json;
using Args = std::vector<std::string>;

Json AdsState();
bool AdNetwork(const Args& args, std::string& error);
bool AdEvent(const Args& args, std::string& error);

}  // namespace hooks
