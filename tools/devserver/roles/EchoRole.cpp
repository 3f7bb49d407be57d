// /echo/… answers any request with what it received: method, path, query parameters,
// headers and body, as JSON. "?status=N" picks the answer's status.
#include "devserver/Role.h"

namespace devserver {

// The same lambda handles five methods and captures nothing, so no state passes from one request
// to the next.
void RegisterEchoRole(RoleContext& context) {
    const auto echo = [](const httplib::Request& req, httplib::Response& res) {
        nlohmann::json headers = nlohmann::json::object();
        for (const auto& [name, value] : ClientHeaders(req)) {
            headers[name] = value;
        }
        nlohmann::json params = nlohmann::json::object();
        // One member is kept per name: for "?a=1&a=2" the second assignment replaces the first.
        for (const auto& [name, value] : req.params) {
            params[name] = value;
        }
        int status = 200;
        if (req.has_param("status")) {
            try {
                status = std::stoi(req.get_param_value("status"));
            } catch (const std::exception&) {
                // Text without a number, or a number too large for int, makes std::stoi throw; 0
                // lies outside the range below, so both get the same 400 as "status=99".
                status = 0;
            }
            if (status < 200 || status > 599) {
                SendError(res, 400, "status must be a number from 200 to 599");
                return;
            }
        }
        SendJson(res, status,
                 {{"method", req.method},
                  {"path", req.path},
                  {"params", params},
                  {"headers", headers},
                  {"body", req.body}});
    };
    // The group is optional, so "/echo" and "/echo/a/b" match but "/echoes" does not.
    const std::string pattern = R"(/echo(/.*)?)";
    context.http.Get(pattern, echo);
    context.http.Post(pattern, echo);
    context.http.Put(pattern, echo);
    context.http.Patch(pattern, echo);
    context.http.Delete(pattern, echo);
}

}  // namespace devserver
