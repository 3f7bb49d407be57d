#include "devserver/Role.h"

namespace devserver {

void SendJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    // Bodies the server logged may hold any bytes; they are shown, never refused.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& message) {
    SendJson(res, status, nlohmann::json{{"error", message}});
}

void RegisterRoles(RoleContext& context) {
#define DEVSERVER_ROLE(Name) Register##Name##Role(context);
#include "devserver/roles/Roles.def"
#undef DEVSERVER_ROLE
}

}  // namespace devserver
