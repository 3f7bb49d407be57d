#include "hooks/ServiceHooks.h"

#include <utility>

#include "hooks/CloudHooks.h"
#include "levels/LocalConfigMgr.h"
#include "services/SingletonSupport.h"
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
    if (store == nullptr) {
        return Json{{"stamp", ""}, {"update_waiting", false}};
    }
    return Json{{"stamp", store->mapData.update_at}, {"update_waiting", store->isUpdated}};
}

// The members of "services", in order.
constexpr std::pair<const char*, Json (*)()> kServiceMembers[] = {
    {"remote_config", RemoteConfigMember},
    {"level_set", LevelSetMember},
    {"cloud", CloudMember},
    {"backend", BackendMember},
};

}  // namespace

Json ServicesState() {
    Json services = Json::object();
    for (const auto& [name, member] : kServiceMembers) {
        services[name] = member();
    }
    return services;
}

}  // namespace hooks
