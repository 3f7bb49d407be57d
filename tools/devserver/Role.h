#pragma once
// A role is one remote party the server plays, registered by one function that adds its
// routes. To add a role: write roles/<Name>Role.cpp defining
//   void devserver::Register<Name>Role(RoleContext& context)
// and add the line DEVSERVER_ROLE(<Name>) to roles/Roles.def.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

#include "devserver/ServerState.h"

namespace devserver {

struct RoleContext {
    httplib::Server& http;
    ServerState& state;
};

// A JSON answer with its status.
void SendJson(httplib::Response& res, int status, const nlohmann::json& body);
// {"error": message} with the status.
void SendError(httplib::Response& res, int status, const std::string& message);

#define DEVSERVER_ROLE(Name) void Register##Name##Role(RoleContext& context);
#include "devserver/roles/Roles.def"
#undef DEVSERVER_ROLE

// Every role of Roles.def, in its order.
void RegisterRoles(RoleContext& context);

}  // namespace devserver
