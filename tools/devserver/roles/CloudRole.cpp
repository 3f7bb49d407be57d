// /cloud/… plays the cloud service's sign-in: POST /cloud/signin with {"token": custom token}
// verifies the token the backend role signed and answers {"userId": the cloud user id,
// "uid": the backend uid}; a token that is malformed, wrongly signed or expired gets 401 with
// {"error": "INVALID_CUSTOM_TOKEN" or "TOKEN_EXPIRED"}.
#include "devserver/Identity.h"
#include "devserver/Role.h"
#include "engine/core/JsonText.h"

namespace devserver {

void RegisterCloudRole(RoleContext& context) {
    auto identity = std::make_shared<Identity>(context.state);
    context.http.Post(
        "/cloud/signin", [identity](const httplib::Request& req, httplib::Response& res) {
            const nlohmann::json body = engine::ParseJson(req.body);
            const auto token = body.is_object() ? body.find("token") : body.end();
            if (!body.is_object() || token == body.end() || !token->is_string()) {
                SendError(res, 400, "\"token\" is missing");
                return;
            }
            std::string reason;
            const auto uid = identity->VerifyCustomToken(token->get<std::string>(), reason);
            if (!uid) {
                SendError(res, 401, reason);
                return;
            }
            SendJson(res, 200, {{"userId", "cloud-" + *uid}, {"uid", *uid}});
        });
}

}  // namespace devserver
