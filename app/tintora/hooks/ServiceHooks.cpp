/*
 * Gathers the state of the online services into one JSON object for the runner, and switches how
 * analytics regards the build. ServicesState walks a table of names and functions and calls each
 * function anew, so the answer is a snapshot of that moment and nothing is cached here. The
 * members defined here only read from their services.
 */
#include "hooks/ServiceHooks.h"

#include <utility>

#include "core/SingletonSupport.h"
#include "hooks/CloudHooks.h"
#include "levelstore/LocalConfigMgr.h"
#include "sdk/ads/MediationSdk.h"
#include "services/ad/ADService.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/FirebaseUtil.h"

namespace hooks {

namespace {

using Json = engine::ScriptRegistry::Json;

Json RemoteConfigMember() {
    return ZorviFramework::FirebaseUtil::RemoteConfigState();
}

Json LevelSetMember() {
    // Looked up, never created: the state must not change the scene.
    const LocalConfigMgr* store = ZorviFramework::singleton_detail::FindInScene<LocalConfigMgr>();
    // Without a store the member keeps its two keys with neutral values, so a script can read them
    // at any time.
    if (store == nullptr) {
        return Json{{"stamp", ""}, {"update_waiting", false}};
    }
    return Json{{"stamp", store->mapData.update_at}, {"update_waiting", store->isUpdated}};
}

// Each ad format's state: "idle", "loading", "loaded", "showing"; the banner "none",
// "loading", "shown", "hidden" or "failed".
Json AdsMember() {
    using ZorviFramework::AD::ADService;
    const auto& sdk = ads::MediationSdk::Instance();
    // The interstitial and rewarded states are asked for by ad ID, while the banner's comes out of
    // this snapshot, where a null entry is reported as "none".
    const Json state = sdk.StateJson();
    return Json{{"initialized", sdk.IsInitialized()},
                {"interstitial", ads::ToString(sdk.StateOf(ADService::GetInterstitialID()))},
                {"rewarded", ads::ToString(sdk.StateOf(ADService::GetRewardedVideoID()))},
                {"banner", state["banner"].is_null() ? Json("none") : state["banner"]["state"]}};
}

// The members of "services", in order.
constexpr std::pair<const char*, Json (*)()> kServiceMembers[] = {
    {"remote_config", RemoteConfigMember},
    {"level_set", LevelSetMember},
    {"cloud", CloudMember},
    {"backend", BackendMember},
    {"ads", AdsMember},
};

}  // namespace

Json ServicesState() {
    Json services = Json::object();
    for (const auto& [name, member] : kServiceMembers) {
        // The table's name becomes the key, so names must be unique or a later member would
        // replace an earlier one.
        services[name] = member();
    }
    return services;
}

bool AnalyticsDebug(const std::vector<std::string>& args, std::string& error) {
    using ZorviFramework::Analytics;
    // The size is tested before args[0] is read, so a command without arguments falls through to
    // the usage error, as does one with extra words.
    if (args.size() == 1 && args[0] == "on") {
        Analytics::OverrideDebugBuild(true);
    } else if (args.size() == 1 && args[0] == "off") {
        Analytics::OverrideDebugBuild(false);
    } else if (args.size() == 1 && args[0] == "build") {
        // An empty optional stands for no override, unlike true and false above.
        Analytics::OverrideDebugBuild(std::nullopt);
    } else {
        error = "usage: analytics_debug on|off|build";
        return false;
    }
    return true;
}

}  // namespace hooks
