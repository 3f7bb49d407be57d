// /admin/…: what tests and demos use to steer the server. Never faulted, never logged.
//   GET/POST/DELETE /admin/faults      list / add (one rule or an array) / clear [?prefix=P]
//   GET/POST        /admin/remote-config   the document / merge values into it
//   GET/DELETE      /admin/requests    the request log (tokens redacted) / empty it
//   POST            /admin/reset       faults, log, remote configuration back to the start
#include "devserver/Role.h"
#include "engine/core/JsonText.h"

namespace devserver {

namespace {

// On false the 400 answer is already in res, so the caller only has to return.
bool ParseBody(const httplib::Request& req, httplib::Response& res, nlohmann::json& out) {
    out = engine::ParseJson(req.body);
    if (out.is_discarded()) {
        SendError(res, 400,
                  "the body is not JSON (or nests deeper than " +
                      std::to_string(engine::kJsonMaxDepth) + ")");
        return false;
    }
    return true;
}

}  // namespace

// The handlers keep a reference to the state, not to the context. The state must therefore outlive
// the HTTP server, while the context is needed only during this call.
void RegisterAdminRole(RoleContext& context) {
    ServerState& state = context.state;
    auto& http = context.http;

    http.Get("/admin/faults", [&state](const httplib::Request&, httplib::Response& res) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& fault : state.Faults().List()) {
            list.push_back(ToJson(fault));
        }
        SendJson(res, 200, list);
    });
    http.Post("/admin/faults", [&state](const httplib::Request& req, httplib::Response& res) {
        nlohmann::json body;
        if (!ParseBody(req, res, body)) {
            return;
        }
        // A single rule is wrapped, so {...} is handled as [{...}]. An empty array adds nothing
        // and is answered with an empty list.
        const nlohmann::json rules = body.is_array() ? body : nlohmann::json::array({body});
        std::vector<Fault> parsed;
        // Every rule is parsed before the first is added: if the third of three is bad, the answer
        // is 400 and the first two are not in force either.
        for (const auto& rule : rules) {
            std::string error;
            auto fault = ParseFault(rule, error);
            if (!fault) {
                SendError(res, 400, error);
                return;
            }
            parsed.push_back(std::move(*fault));
        }
        nlohmann::json added = nlohmann::json::array();
        for (auto& fault : parsed) {
            // The JSON must be made before the move below, which may leave the rule emptied.
            added.push_back(ToJson(fault));
            state.Faults().Add(std::move(fault));
        }
        SendJson(res, 200, added);
    });
    http.Delete("/admin/faults", [&state](const httplib::Request& req, httplib::Response& res) {
        // Without the parameter httplib returns an empty string, which is passed on as the prefix.
        state.Faults().Clear(req.get_param_value("prefix"));
        SendJson(res, 200, nlohmann::json::array());
    });

    http.Get("/admin/remote-config", [&state](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, state.RemoteConfig());
    });
    http.Post("/admin/remote-config",
              [&state](const httplib::Request& req, httplib::Response& res) {
                  nlohmann::json body;
                  if (!ParseBody(req, res, body)) {
                      return;
                  }
                  std::string error;
                  // A body such as [1] is valid JSON and passes ParseBody, but is refused here
                  // because a merge needs an object.
                  if (!state.SetRemoteConfig(body, error)) {
                      SendError(res, 400, error);
                      return;
                  }
                  // Answers with the whole document after the merge, not just the values sent. It
                  // is read under a new lock, so a merge by another request in between shows up
                  // too.
                  SendJson(res, 200, state.RemoteConfig());
              });

    http.Get("/admin/requests", [&state](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, state.Requests());
    });
    http.Delete("/admin/requests", [&state](const httplib::Request&, httplib::Response& res) {
        // Empties only the log; faults and configuration stay. The id column has no AUTOINCREMENT,
        // so SQLite numbers the next entry from 1 again.
        state.Db().Execute("DELETE FROM requests");
        SendJson(res, 200, nlohmann::json::array());
    });

    http.Post("/admin/reset", [&state](const httplib::Request&, httplib::Response& res) {
        // Returns after the roles' hooks have run, so a test that has the answer can start its
        // next case.
        state.Reset();
        SendJson(res, 200, nlohmann::json{{"reset", true}});
    });
}

}  // namespace devserver
