// /remote-config: the remote-configuration document the cloud service would hand the game,
// one member per key, each value the key's text.
#include "devserver/Role.h"

namespace devserver {

void RegisterRemoteConfigRole(RoleContext& context) {
    ServerState& state = context.state;
    context.http.Get("/remote-config", [&state](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, state.RemoteConfig());
    });
}

}  // namespace devserver
