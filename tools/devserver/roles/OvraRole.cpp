// /ovra/… plays the maker's backend: anonymous accounts by device secret, provider sign-in
// and bindings, token renewals, device records, push events and the CPM query. Every request
// needs "X-APP-ID" = the game's application id; account requests also "X-UID" and
// "X-ACCESS-TOKEN" of that account, token requests "X-ACCESS-TOKEN" of any account: a missing
// or wrong one gets 401. Accounts, bindings, devices and push events live in SQLite;
// GET /admin/ovra/{accounts,devices,push-events} shows them (tokens left out, device ids as
// their digest "sha256:<hex>": the device id is the registration secret).
#include <cstdlib>
#include <functional>
#include <set>

#include "devserver/Identity.h"
#include "devserver/LevelFolder.h"
#include "devserver/Role.h"
#include "engine/core/JsonText.h"

namespace devserver {

namespace {

// The application id of the game's settings asset; TINTORA_DEVSERVER_APP_ID replaces it.
constexpr const char* kDefaultAppId = "tintora-and-4f7a2c91";

// An empty variable counts as unset, so TINTORA_DEVSERVER_APP_ID="" still yields the default id.
std::string AppId() {
    const char* env = std::getenv("TINTORA_DEVSERVER_APP_ID");
    return env != nullptr && *env != '\0' ? env : kDefaultAppId;
}

// One row of ovra_accounts as read at the time of the request. The token is the current one even
// when the caller was recognised by the previous one.
struct Account {
    std::string uid;
    // The bare row number; answers show it with 100000 added.
    std::int64_t uidInt = 0;
    std::string token;
    // A thousand times the Identity::Now() of the account's creation.
    std::int64_t createdAt = 0;
};

// Post wraps the account and device routes in shared header and body checks, and the handlers keep
// their data in the database rather than in members. The route lambdas capture a raw this, so the
// object must outlive the server's use of them.
class OvraBackend {
  public:
    // The application id is read from the environment once, here; changing the variable later does
    // not affect a running backend.
    explicit OvraBackend(ServerState& state) : state_(state), identity_(state), appId_(AppId()) {
        Database& db = state.Db();
        // The UNIQUE login is what lets SignIn insert without making a second account for the same
        // identity. previous_token stays NULL until the first renewal. AUTOINCREMENT does not hand
        // out deleted row numbers again, so numbering continues after Reset instead of starting
        // over.
        db.Execute(
            "CREATE TABLE IF NOT EXISTS ovra_accounts (uid_int INTEGER PRIMARY KEY AUTOINCREMENT, "
            "uid TEXT UNIQUE NOT NULL, login TEXT UNIQUE NOT NULL, token TEXT NOT NULL, "
            "previous_token TEXT, created_at INTEGER NOT NULL)");
        // The pair is the key: an account has at most one binding per provider, and the provider's
        // token is not stored.
        db.Execute(
            "CREATE TABLE IF NOT EXISTS ovra_bindings (uid TEXT NOT NULL, provider TEXT NOT NULL, "
            "PRIMARY KEY (uid, provider))");
        // The device id alone is the key, so a device belongs to one account at a time.
        db.Execute(
            "CREATE TABLE IF NOT EXISTS ovra_devices (device_id TEXT PRIMARY KEY, uid TEXT, "
            "record TEXT NOT NULL, updated_at INTEGER NOT NULL)");
        db.Execute(
            "CREATE TABLE IF NOT EXISTS ovra_push_events (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "uid TEXT, event_type TEXT NOT NULL, server_params TEXT NOT NULL, body TEXT NOT "
            "NULL)");
    }

    void Register(httplib::Server& http);
    // Forgets every account, binding, device and push event.
    void Reset() {
        // Only rows are deleted. The tables must stay, because they are created in the constructor
        // and not again after a reset.
        for (const char* table :
             {"ovra_accounts", "ovra_bindings", "ovra_devices", "ovra_push_events"})
            state_.Db().Execute(std::string("DELETE FROM ") + table);
    }

  private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&,
                                       const nlohmann::json& body, const Account* account)>;
    // Each level includes the checks of the one before: App compares X-APP-ID, Token also looks up
    // X-ACCESS-TOKEN, and Account also requires X-UID to name the token's account.
    enum class Auth { App, Token, Account };

    // Checks the headers and the body, then runs the handler.
    void Post(httplib::Server& http, const std::string& path, Auth auth, Handler handler);

    // The column name becomes part of the SQL text, so it must be a literal from this code; the
    // value is bound as a parameter.
    std::optional<Account> FindBy(const char* column, const std::string& value);
    // The account of a login (device secret or provider identity), made when new.
    Account SignIn(const std::string& login, bool& isNew);
    nlohmann::json TokenAnswer(const Account& account, bool newUser);

    ServerState& state_;
    Identity identity_;
    std::string appId_;
};

// Looks up an account by one column, with "token" as a special case that also searches
// previous_token. After renewals from T1 to T2 to T3 the row holds T3 and T2, so both still find
// the account while T1 finds nothing.
std::optional<Account> OvraBackend::FindBy(const char* column, const std::string& value) {
    // An access token is taken until the renewal after the one that replaced it, so requests
    // sent beside a renewal still pass.
    const std::string where = std::string(column) == "token" ? "token = ?1 OR previous_token = ?1"
                                                             : std::string(column) + " = ?1";
    // Both halves of the token condition use ?1, so one bound value serves them. The order of the
    // selected columns must match the indices used to fill Account below.
    const auto rows = state_.Db().Query(
        "SELECT uid, uid_int, token, created_at FROM ovra_accounts WHERE " + where, {value});
    if (rows.empty())
        return std::nullopt;
    return Account{rows[0][0], std::stoll(rows[0][1]), rows[0][2], std::stoll(rows[0][3])};
}

// Looks for the login first and inserts when it is absent, then reads the row back, because the
// database assigns uid_int. The caller learns through isNew which way it went.
Account OvraBackend::SignIn(const std::string& login, bool& isNew) {
    if (auto found = FindBy("login", login)) {
        isNew = false;
        return *found;
    }
    isNew = true;
    const std::int64_t now = Identity::Now() * 1000;
    // OR IGNORE covers a request that inserted the same login after the lookup above: this insert
    // then does nothing and the read below returns the row that is already there.
    state_.Db().Execute(
        "INSERT OR IGNORE INTO ovra_accounts (uid, login, token, created_at) VALUES (?, ?, ?, ?)",
        {"u" + Identity::RandomHex(8), login, Identity::RandomHex(24), std::to_string(now)});
    // If no row exists even now, value() throws, and the wrapper in Post turns that into a 500.
    return FindBy("login", login).value();
}

// Builds the shared answer of device and provider sign-in. Row 1 is shown as uidInt 100001, the
// same offset the account list applies, and a custom token is issued on every call.
nlohmann::json OvraBackend::TokenAnswer(const Account& account, bool newUser) {
    return {{"data",
             {{"uid", account.uid},
              {"token", account.token},
              {"newUser", newUser},
              {"uidInt", account.uidInt + 100000},
              {"firebaseToken", identity_.IssueCustomToken(account.uid)},
              {"createdAtTimestamp", account.createdAt}}}};
}

// The checks run in a fixed order: application id, access token, uid, then body. The first that
// fails answers and the handler is not called. The handler is captured by value because it has to
// outlive this call.
void OvraBackend::Post(httplib::Server& http, const std::string& path, Auth auth, Handler handler) {
    http.Post("/ovra/" + path,
              [this, auth, handler](const httplib::Request& req, httplib::Response& res) {
                  if (req.get_header_value("X-APP-ID") != appId_) {
                      SendError(res, 401, "missing or wrong X-APP-ID");
                      return;
                  }
                  std::optional<Account> account;
                  if (auth != Auth::App) {
                      const std::string token = req.get_header_value("X-ACCESS-TOKEN");
                      // A missing header reads as empty text, which is refused without a query.
                      account = token.empty() ? std::nullopt : FindBy("token", token);
                      if (!account) {
                          SendError(res, 401, "missing or wrong X-ACCESS-TOKEN");
                          return;
                      }
                      if (auth == Auth::Account && req.get_header_value("X-UID") != account->uid) {
                          SendError(res, 401, "missing or wrong X-UID");
                          return;
                      }
                  }
                  // An empty body counts as {}, so routes that need no members, such as the
                  // renewals, can be called without one.
                  nlohmann::json body = nlohmann::json::object();
                  if (!req.body.empty()) {
                      body = engine::ParseJson(req.body);
                      // Arrays, plain numbers and anything else that is not an object stop here,
                      // so handlers can look up members without checking the kind first.
                      if (!body.is_object()) {
                          SendError(res, 400,
                                    "the body is not a JSON object (nesting at most " +
                                        std::to_string(engine::kJsonMaxDepth) + " deep)");
                          return;
                      }
                  }
                  try {
                      // The pointer refers to the local account and is valid only during this
                      // call; it is null for Auth::App, whose handlers leave that parameter
                      // unnamed.
                      handler(req, res, body, account ? &*account : nullptr);
                  } catch (const std::exception& e) {
                      // An exception from a handler, such as a number that does not parse, becomes
                      // an answer with the exception's text.
                      SendError(res, 500, e.what());
                  }
              });
}

// A non-empty text member, or empty when missing or of another kind.
std::string TextMember(const nlohmann::json& body, const char* name) {
    const auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Adds every route of the backend. Those going through Post get the header checks and a parsed
// body; the GET routes are added directly and do for themselves what they need. Backend answers
// wrap their result in "data", while the admin lists are bare arrays.
void OvraBackend::Register(httplib::Server& http) {
    // Registration by the device's secret (its device id).
    Post(http, "auth/api/v1/tokens/provider/secret", Auth::App,
         [this](const auto&, auto& res, const nlohmann::json& body, const Account*) {
             const std::string secret = TextMember(body, "secret");
             if (secret.empty()) {
                 SendError(res, 400, "\"secret\" is missing");
                 return;
             }
             bool isNew = false;
             // The prefix keeps device logins apart from provider logins in the shared login
             // column: a secret "google:x:" is stored as "secret:google:x:" and cannot equal a
             // Google login.
             const Account account = SignIn("secret:" + secret, isNew);
             SendJson(res, 200, TokenAnswer(account, isNew));
         });

    // Provider sign-in: the provider's token stands for the player's identity there.
    struct Provider {
        // The last part of the URL. It differs from name for facebook-gaming, whose stored name
        // has an underscore.
        const char* path;
        // The name used in logins and in ovra_bindings; changing it would detach existing accounts
        // and bindings.
        const char* name;
        // The text members a request must carry. Their order here, not their order in the request,
        // decides the login text.
        std::vector<const char*> members;
    };
    const std::vector<Provider> providers = {
        {"google", "google", {"idToken"}},
        {"facebook", "facebook", {"accessToken"}},
        {"facebook-gaming", "facebook_gaming", {"accessToken"}},
        {"twitter", "twitter", {"token", "tokenSecret"}},
        {"apple", "apple", {"token", "clientType"}},
    };
    for (const Provider& p : providers) {
        // p is copied into the lambda because the providers vector is gone once Register returns,
        // long before requests arrive.
        Post(http, std::string("auth/api/v1/tokens/provider/") + p.path, Auth::App,
             [this, p](const auto&, auto& res, const nlohmann::json& body, const Account*) {
                 // The login is the provider name followed by each member value and a colon: a
                 // Twitter token "a" with tokenSecret "b" gives "twitter:a:b:". The same values
                 // therefore lead to the same account, and other values to another one.
                 std::string login = std::string(p.name) + ":";
                 for (const char* member : p.members) {
                     const std::string value = TextMember(body, member);
                     if (value.empty()) {
                         SendError(res, 400, std::string("\"") + member + "\" is missing");
                         return;
                     }
                     login += value + ":";
                 }
                 bool isNew = false;
                 const Account account = SignIn(login, isNew);
                 SendJson(res, 200, TokenAnswer(account, isNew));
             });
        Post(http, std::string("auth/api/v1/bindings/provider/") + p.path, Auth::Account,
             [this, p](const auto&, auto& res, const nlohmann::json& body, const Account* a) {
                 // A binding requires the same members as a sign-in, but their values are only
                 // checked for presence.
                 for (const char* member : p.members) {
                     if (TextMember(body, member).empty()) {
                         SendError(res, 400, std::string("\"") + member + "\" is missing");
                         return;
                     }
                 }
                 // Binding a provider again leaves the existing row alone and gets the same answer
                 // as the first time.
                 state_.Db().Execute(
                     "INSERT OR IGNORE INTO ovra_bindings (uid, provider) VALUES (?, ?)",
                     {a->uid, p.name});
                 SendJson(res, 200, {{"data", {{"provider", p.name}, {"bound", true}}}});
             });
    }

    Post(http, "auth/api/v1/bindings/provider/unbind", Auth::Account,
         [this](const auto&, auto& res, const nlohmann::json& body, const Account* a) {
             // These must equal the name values of the providers table, not the paths:
             // "facebook-gaming" gets 400, "facebook_gaming" is accepted.
             static const std::set<std::string> names = {"google", "facebook", "twitter", "apple",
                                                         "facebook_gaming"};
             const std::string provider = TextMember(body, "provider");
             // A missing member arrives as empty text, which is not in the set, so this one test
             // covers it as well.
             if (names.count(provider) == 0) {
                 SendError(res, 400, "\"provider\" is not a provider name");
                 return;
             }
             // Removing a binding that does not exist deletes no row and is still answered with
             // bound false.
             state_.Db().Execute("DELETE FROM ovra_bindings WHERE uid = ? AND provider = ?",
                                 {a->uid, provider});
             SendJson(res, 200, {{"data", {{"provider", provider}, {"bound", false}}}});
         });

    Post(http, "auth/api/v1/bindings/info", Auth::Account,
         [this](const auto&, auto& res, const nlohmann::json&, const Account* a) {
             // Starting from an explicit array makes an account without bindings answer [] rather
             // than null.
             nlohmann::json list = nlohmann::json::array();
             for (const auto& row : state_.Db().Query(
                      "SELECT provider FROM ovra_bindings WHERE uid = ? ORDER BY provider",
                      {a->uid}))
                 list.push_back(row[0]);
             SendJson(res, 200, {{"data", list}});
         });

    // Renewals: a new access token replaces the old one; a new sign-in token is issued.
    Post(http, "auth/api/v1/renewals/token", Auth::Account,
         [this](const auto&, auto& res, const nlohmann::json&, const Account* a) {
             const std::string token = Identity::RandomHex(24);
             // SQL evaluates the right-hand sides on the old row, so previous_token receives the
             // token being replaced. With T2 current and T1 previous, renewing with T1 leaves T3
             // and T2, and T1 stops working.
             state_.Db().Execute(
                 "UPDATE ovra_accounts SET previous_token = token, token = ? WHERE uid = ?",
                 {token, a->uid});
             SendJson(res, 200, {{"data", {{"uid", a->uid}, {"token", token}}}});
         });
    Post(http, "auth/api/v1/renewals/firebase", Auth::Account,
         [this](const auto&, auto& res, const nlohmann::json&, const Account* a) {
             // Only a new custom token is issued; the access token stays as it is.
             SendJson(res, 200,
                      {{"data",
                        {{"uid", a->uid}, {"firebaseToken", identity_.IssueCustomToken(a->uid)}}}});
         });

    Post(http, "device/api/v1/devices", Auth::Token,
         [this](const auto&, auto& res, const nlohmann::json& body, const Account* a) {
             const std::string deviceId = TextMember(body, "deviceId");
             if (deviceId.empty()) {
                 SendError(res, 400, "\"deviceId\" is missing");
                 return;
             }
             // Registering a known device again replaces its record as a whole, without merging,
             // and moves the device to the calling account.
             state_.Db().Execute(
                 "INSERT INTO ovra_devices (device_id, uid, record, updated_at) VALUES (?, ?, ?, "
                 "?) ON CONFLICT(device_id) DO UPDATE SET uid = excluded.uid, record = "
                 "excluded.record, updated_at = excluded.updated_at",
                 {deviceId, a->uid, body.dump(), std::to_string(Identity::Now())});
             SendJson(res, 200, {{"data", {{"deviceId", deviceId}}}});
         });

    Post(http, "push/api/v1/push/app/event", Auth::Token,
         [this](const auto&, auto& res, const nlohmann::json& body, const Account* a) {
             const std::string type = TextMember(body, "eventType");
             // A missing or non-text eventType comes back empty and is refused here too.
             if (type != "DeviceReceive" && type != "DeviceOpen") {
                 SendError(res, 400, "\"eventType\" is not DeviceReceive or DeviceOpen");
                 return;
             }
             // TextMember is not used because it cannot tell an empty text from a missing one, and
             // an empty serverParams is accepted.
             const auto params = body.find("serverParams");
             if (params == body.end() || !params->is_string()) {
                 SendError(res, 400, "\"serverParams\" is not a text");
                 return;
             }
             // Every report adds a row, so repeated events are kept; the growing id preserves
             // their order for the admin list.
             state_.Db().Execute(
                 "INSERT INTO ovra_push_events (uid, event_type, server_params, body) VALUES (?, "
                 "?, ?, ?)",
                 {a->uid, type, params->get<std::string>(), body.dump()});
             SendJson(res, 200, {{"data", {{"received", true}}}});
         });

    http.Get("/ovra/third-party-data/api/v1/facebook/query/cpm",
             [this](const httplib::Request& req, httplib::Response& res) {
                 // This is a GET route and bypasses Post, so it has to check the application id
                 // itself. It needs no account.
                 if (req.get_header_value("X-APP-ID") != appId_) {
                     SendError(res, 401, "missing or wrong X-APP-ID");
                     return;
                 }
                 const std::string country = req.get_param_value("country");
                 if (country.empty()) {
                     SendError(res, 400, "\"country\" is missing");
                     return;
                 }
                 // The two figures are constants; the requested country is merely copied into both
                 // entries.
                 SendJson(res, 200,
                          {{"data",
                            {{"list",
                              {{{"format", "inter"}, {"cpm", 4.25}, {"country", country}},
                               {{"format", "reward"}, {"cpm", 9.5}, {"country", country}}}}}}});
             });

    // What the backend holds, for tests and the curious (tokens left out).
    http.Get("/admin/ovra/accounts", [this](const httplib::Request&, httplib::Response& res) {
        nlohmann::json list = nlohmann::json::array();
        // Without the previous_token and token columns in the query, no later change to the loop
        // can show them by accident.
        for (const auto& row : state_.Db().Query(
                 "SELECT uid, uid_int, created_at FROM ovra_accounts ORDER BY uid_int"))
            list.push_back({{"uid", row[0]},
                            {"uidInt", std::stoll(row[1]) + 100000},
                            {"createdAtTimestamp", std::stoll(row[2])}});
        SendJson(res, 200, list);
    });
    http.Get("/admin/ovra/devices", [this](const httplib::Request&, httplib::Response& res) {
        nlohmann::json list = nlohmann::json::array();
        // Ordered by last registration, so a device that registers again moves towards the end.
        for (const auto& row :
             state_.Db().Query("SELECT uid, record FROM ovra_devices ORDER BY updated_at")) {
            nlohmann::json record = engine::ParseJson(row[1]);
            if (record.is_object()) {
                // The device id is the registration secret: only its digest is shown.
                for (const char* secret : {"deviceId", "androidId"}) {
                    // The record is parsed afresh from the row, so masking changes the answer and
                    // not what is stored.
                    const auto it = record.find(secret);
                    if (it != record.end() && it->is_string())
                        *it = LevelFolder::TokenDigest(it->get<std::string>());
                }
                // Tests see whether a push token was sent without seeing it: "abc" becomes "<set>"
                // and "" stays "". contains comes first because indexing a missing key would add a
                // null member to the record.
                if (record.contains("deviceToken") && record["deviceToken"].is_string())
                    record["deviceToken"] =
                        record["deviceToken"].get<std::string>().empty() ? "" : "<set>";
            }
            list.push_back({{"uid", row[0]}, {"record", record}});
        }
        SendJson(res, 200, list);
    });
    http.Get("/admin/ovra/push-events", [this](const httplib::Request&, httplib::Response& res) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& row : state_.Db().Query(
                 "SELECT uid, event_type, server_params FROM ovra_push_events ORDER BY id"))
            list.push_back({{"uid", row[0]}, {"eventType", row[1]}, {"serverParams", row[2]}});
        SendJson(res, 200, list);
    });
}

}  // namespace

void RegisterOvraRole(RoleContext& context) {
    // The constructor creates the tables, so it must run before the routes that query them are
    // added.
    auto backend = std::make_shared<OvraBackend>(context.state);
    backend->Register(context.http);
    // The reset hook owns the backend, so it lives as long as the server's state.
    context.state.OnReset([backend] { backend->Reset(); });
}

}  // namespace devserver
