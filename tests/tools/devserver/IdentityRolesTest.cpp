// The backend role's header checks and accounts, and the cloud role's sign-in with the custom
// token the backend signed (HMAC with the server's secret setting).
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

#include "tests/support/DevServerProcess.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::DevServerProcess;

// Sent as X-APP-ID by the helpers and the cases below; the table test expects 401 when the header
// is absent or holds another value.
constexpr const char* kAppId = "tintora-and-4f7a2c91";

class IdentityRolesTest : public ::testing::Test {
  protected:
    // Launches a separate server process on each call and hands its ownership to the caller. The
    // check is an EXPECT because gtest's ASSERT macros need a function returning void, so after a
    // failed start the test goes on and its requests fail too.
    std::unique_ptr<DevServerProcess> Start(const std::string& data = {}) {
        DevServerProcess::Options options;
        options.data = data;
        auto server = std::make_unique<DevServerProcess>(options);
        EXPECT_TRUE(server->Running()) << server->Error();
        return server;
    }
    // Opens a new client for each request, so no connection state passes from one case to the
    // next. The result tests false when no response arrived; callers must check that before
    // reading the status.
    static httplib::Result Post(DevServerProcess& server, const std::string& path,
                                const httplib::Headers& headers, const std::string& body) {
        httplib::Client client("127.0.0.1", server.Port());
        return client.Post(path, headers, body, "application/json");
    }
    // A registered account: {"uid", "token", "firebaseToken", ...}.
    static nlohmann::json Register(DevServerProcess& server, const std::string& secret) {
        auto r = Post(server, "/ovra/auth/api/v1/tokens/provider/secret", {{"X-APP-ID", kAppId}},
                      nlohmann::json{{"secret", secret}}.dump());
        EXPECT_TRUE(r && r->status == 200);
        return r ? nlohmann::json::parse(r->body)["data"] : nlohmann::json();
    }
    // Returns the HTTP status, or -1 when there was no response, a value that matches none of the
    // expected statuses. The user id is written only on a 200, so a caller that expects a refusal
    // can pass nullptr.
    static int SignIn(DevServerProcess& server, const std::string& token, std::string* userId) {
        auto r = Post(server, "/cloud/signin", {}, nlohmann::json{{"token", token}}.dump());
        if (!r)
            return -1;
        if (userId != nullptr && r->status == 200)
            *userId = nlohmann::json::parse(r->body)["userId"];
        return r->status;
    }
};

TEST_F(IdentityRolesTest, MissingOrWrongHeadersGet401) {
    auto server = Start();
    // A real registration supplies a valid uid and token, so a refused case fails because of the
    // one header or body it gets wrong and not because the account is unknown.
    const nlohmann::json account = Register(*server, "device-1");
    const std::string uid = account["uid"], token = account["token"];
    const std::string renew = "/ovra/auth/api/v1/renewals/token";
    const std::string device = "/ovra/device/api/v1/devices";
    const std::string deviceBody = R"({"deviceId":"device-1"})";
    struct Case {
        const char* name;
        std::string path;
        httplib::Headers headers;
        std::string body;
        int status;
    };
    // Missing or wrong identity headers must give 401, while requests with good headers but an
    // unusable body must give 400. The one 200 row shows that the device path accepts the same
    // token the refused rows are compared with.
    const Case cases[] = {
        {"registration without app id",
         "/ovra/auth/api/v1/tokens/provider/secret",
         {},
         R"({"secret":"d"})",
         401},
        {"registration with a wrong app id",
         "/ovra/auth/api/v1/tokens/provider/secret",
         {{"X-APP-ID", "other"}},
         R"({"secret":"d"})",
         401},
        {"registration without a secret",
         "/ovra/auth/api/v1/tokens/provider/secret",
         {{"X-APP-ID", kAppId}},
         "{}",
         400},
        {"renewal without uid", renew, {{"X-APP-ID", kAppId}, {"X-ACCESS-TOKEN", token}}, "", 401},
        {"renewal with another uid",
         renew,
         {{"X-APP-ID", kAppId}, {"X-UID", "u0"}, {"X-ACCESS-TOKEN", token}},
         "",
         401},
        {"renewal with a wrong token",
         renew,
         {{"X-APP-ID", kAppId}, {"X-UID", uid}, {"X-ACCESS-TOKEN", "nope"}},
         "",
         401},
        {"device without token", device, {{"X-APP-ID", kAppId}}, deviceBody, 401},
        {"device with token",
         device,
         {{"X-APP-ID", kAppId}, {"X-ACCESS-TOKEN", token}},
         deviceBody,
         200},
        {"device record not an object",
         device,
         {{"X-APP-ID", kAppId}, {"X-ACCESS-TOKEN", token}},
         "<html>",
         400},
        {"push event of an unknown kind",
         "/ovra/push/api/v1/push/app/event",
         {{"X-APP-ID", kAppId}, {"X-ACCESS-TOKEN", token}},
         R"({"eventType":"Sideways","serverParams":"{}"})",
         400},
    };
    for (const Case& c : cases) {
        auto r = Post(*server, c.path, c.headers, c.body);
        // Stops the test here when no response came, since the next line dereferences the result.
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->status, c.status) << c.name << ": " << r->body;
    }
}

TEST_F(IdentityRolesTest, CloudSignInAcceptsOnlyTokensTheBackendSigned) {
    auto server = Start();
    const nlohmann::json account = Register(*server, "device-2");
    const std::string token = account["firebaseToken"];
    std::string userId;
    EXPECT_EQ(SignIn(*server, token, &userId), 200);
    // The uid was issued by the registration path and comes back from the sign-in path, which ties
    // the cloud user to the backend account.
    EXPECT_EQ(userId, "cloud-" + account["uid"].get<std::string>());

    std::string forged = token;
    // Changes one character a third of the way in, index 30 for a token of 90. An 'A' becomes 'B'
    // and anything else becomes 'A', so the forged token differs from the real one whatever stood
    // there.
    forged[forged.size() / 3] = forged[forged.size() / 3] == 'A' ? 'B' : 'A';
    // One altered character, one appended character, no separator, no text at all and a very long
    // input must each end in a plain 401. The message below prints at most 40 characters, which
    // keeps the long one readable.
    const std::string cases[] = {forged, token + "x", "no-dot", "", std::string(5000, 'a')};
    for (const std::string& bad : cases)
        EXPECT_EQ(SignIn(*server, bad, nullptr), 401) << bad.substr(0, 40);
}

TEST_F(IdentityRolesTest, TheSigningSecretIsAServerSetting) {
    ::setenv("TINTORA_DEVSERVER_HMAC_SECRET", "first-secret", 1);
    // The variable must be set before a server starts. The three servers run side by side, and
    // only the value present at each start separates them.
    auto first = Start();
    const std::string token = Register(*first, "device-3")["firebaseToken"];
    auto same = Start();
    ::setenv("TINTORA_DEVSERVER_HMAC_SECRET", "second-secret", 1);
    auto other = Start();
    ::unsetenv("TINTORA_DEVSERVER_HMAC_SECRET");
    // The second server never registered device-3, so its acceptance has to come from the shared
    // secret and not from a stored account.
    EXPECT_EQ(SignIn(*same, token, nullptr), 200);
    EXPECT_EQ(SignIn(*other, token, nullptr), 401);

    // Without the variable, a server with a data folder keeps its own secret there, so its
    // tokens survive a restart.
    enginetest::TempDir data;
    std::string kept;
    {
        // The inner scope releases this server before another one is started on the same data
        // folder.
        auto server = Start(data.str());
        kept = Register(*server, "device-4")["firebaseToken"];
    }
    // Declared after the temporary folder, so it is destroyed before the folder object is.
    auto restarted = Start(data.str());
    EXPECT_EQ(SignIn(*restarted, kept, nullptr), 200);
    // A server without the data folder must refuse the kept token. The temporary server lives
    // until the end of the full expression, so it is still there while the sign-in runs.
    EXPECT_EQ(SignIn(*Start(), kept, nullptr), 401);
}

}  // namespace
