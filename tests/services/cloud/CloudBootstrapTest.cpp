// The cloud start-up against the development server: dependency check, registration first,
// sign-in with the backend's custom token and its delayed retry, push registration with its
// own token, push messages, renewals of a returning player, crash reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/WriteQueue.h"
#include "sdk/cloud/CloudAuth.h"
#include "sdk/cloud/CloudMessaging.h"
#include "sdk/cloud/CloudOptions.h"
#include "services/analytics/EventLogger.h"
#include "services/backend/OvraConfig.h"
#include "services/cloud/FirebaseService.h"
#include "services/remoteconfig/FRemoteConfig.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "tests/services/backend/BackendFixture.h"

namespace {

using engine::LogType;
using ZorviFramework::FirebaseUtil;
using ZorviFramework::Ovra::OvraConfig;

// Runs the cloud start-up in both its forms, the static FirebaseUtil and the FirebaseService
// instance, and checks what it leaves behind. The fixture points the cloud options at the local
// backend, and a test then calls Start(), which begins initialisation and keeps the engine running
// while requests and callbacks come in. Results are read from three sides: the services' own
// getters, the server's request list through Paths(), and the outbox files through OutboxText().
// FirebaseUtil, the cloud options and the signed-in user outlive a single object, so the order of
// resets, configuration and start matters in each test.
class CloudBootstrapTest : public backend_test::BackendFixture {
  protected:
    CloudBootstrapTest() {
        // The state is static, so whatever an earlier test left has to go before the new options
        // are set.
        FirebaseUtil::ResetForTests();
        // The first option is the result of the dependency check: 0 lets the start-up go on, while
        // 2 and 3 are used below for checks that fail.
        cloud::Configure({0, server_->BaseUrl() + "cloud/", server_->BaseUrl() + "remote-config"});
    }
    ~CloudBootstrapTest() override {
        FirebaseUtil::ResetForTests();
        // Default options again, so that a later suite doesn't inherit the address of this test's
        // server.
        cloud::Configure({});
    }
    // InitFirebase; true when its success callback ran.
    bool Start(double seconds = 2) {
        // The callback writes to this local, so it has to run within the given seconds; a slower
        // start-up needs a larger value here.
        bool called = false;
        FirebaseUtil::InitFirebase([&] { called = true; });
        RunSeconds(seconds);
        return called;
    }
    // Repeated requests stay as separate entries in the server's order, which is what lets the
    // tests count calls and compare positions.
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (const auto& r : Admin("/admin/requests"))
            paths.push_back(r["path"]);
        return paths;
    }
    std::string OutboxText(const char* service) {
        engine::WriteQueue::Flush();  // the crash log's lines are written on the queue
        std::ifstream in(data.path() / "outbox" / (std::string(service) + ".jsonl"));
        // An outbox file that doesn't exist gives an empty string, because a stream that failed to
        // open is at its end at once.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(CloudBootstrapTest, AFirstRunRegistersThenSignsInAndRegistersForPush) {
    enginetest::LogCapture log;
    // A failed start ends the test here, since the lines below dereference the current user.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(FirebaseUtil::IsFirebaseInitialized());
    ASSERT_TRUE(FirebaseUtil::CurrentUser().has_value());
    // The id is built from the player id the registration stored, so a match shows that the
    // sign-in used this player's own token.
    EXPECT_EQ(FirebaseUtil::CurrentUser()->UserId, "cloud-" + OvraConfig::OVRA_UID());
    EXPECT_TRUE(FirebaseUtil::IsMessageInitialized());

    // In order: registration, then sign-in and the push registration's device upload.
    const auto paths = Paths();
    // Guards the index below; the three are the registration, the sign-in and the device upload.
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths[0], "/ovra/auth/api/v1/tokens/provider/secret");
    // Only the presence of these two is checked, as neither has to wait for the other. The
    // registration must be first because it supplies what both of them use.
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/cloud/signin"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/ovra/device/api/v1/devices"), paths.end());

    // The push token has its own value: the sign-in token is still the backend's.
    const std::string pushToken = OvraConfig::OVRA_PUSH_TOKEN();
    EXPECT_EQ(pushToken.size(), 64u);
    EXPECT_NE(OvraConfig::OVRA_FIREBASE_TOKEN(), pushToken);
    EXPECT_EQ(engine::PlayerPrefs::GetString("deviceToken"), pushToken);
    // The server lists a stored token as a marker, so this shows that the upload carried one but
    // not which one.
    EXPECT_EQ(Admin("/admin/ovra/devices")[0]["record"]["deviceToken"], "<set>");

    // Crash reports carry the cloud user id; no token reaches the outbox or the log.
    const std::string crash = OutboxText("crash");
    EXPECT_NE(crash.find("\"kind\":\"user_id\""), std::string::npos);
    EXPECT_NE(crash.find(FirebaseUtil::CurrentUser()->UserId), std::string::npos);
    // An empty token would fail here rather than pass unnoticed: searching for an empty string
    // finds it at position 0, not npos.
    for (const std::string& secret :
         {OvraConfig::OVRA_TOKEN(), OvraConfig::OVRA_FIREBASE_TOKEN(), pushToken}) {
        EXPECT_EQ(crash.find(secret), std::string::npos);
        for (const auto& line : log.lines())
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
}

TEST_F(CloudBootstrapTest, TheSignedInUserIsKeptAcrossLaunches) {
    ASSERT_TRUE(Start());
    const auto user = FirebaseUtil::CurrentUser();
    ASSERT_TRUE(user);
    // The next launch: the SDK reads its user back; the sign-in token is still fresh, so the
    // bootstrap signs in at once, which does nothing for a signed-in user.
    OvraConfig::OVRA_FIREBASE_TOKEN_TIME(static_cast<int32_t>(OvraConfig::Now()));
    // A registration leaves both times at 0, which counts as expired. With both set to now, the
    // second launch has nothing to renew.
    OvraConfig::OVRA_TOKEN_TIME(static_cast<int32_t>(OvraConfig::Now()));
    // This clears FirebaseUtil's state but not the SDK's stored user. There is deliberately no
    // SignOut() here, unlike in the renewal test, which needs a fresh sign-in.
    FirebaseUtil::ResetForTests();
    // Forgets the first launch's requests, so the zero counts below speak of the second launch
    // alone.
    httplib::Client("127.0.0.1", server_->Port()).Delete("/admin/requests");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(FirebaseUtil::CurrentUser());
    EXPECT_EQ(FirebaseUtil::CurrentUser()->UserId, user->UserId);
    const auto paths = Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/cloud/signin"), 0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/ovra/auth/api/v1/tokens/provider/secret"),
              0);
}

TEST_F(CloudBootstrapTest, AnUnavailableDependencyStopsTheCloudWork) {
    cloud::Configure({3, server_->BaseUrl() + "cloud/", ""});
    // Has to exist before Start(), because the error is logged while the start-up runs.
    enginetest::LogCapture log;
    EXPECT_FALSE(Start());
    EXPECT_FALSE(FirebaseUtil::IsFirebaseInitialized());
    // The status name is matched exactly as the code spells it; changing the spelling in one place
    // breaks the match.
    EXPECT_EQ(log.Count(LogType::Error,
                        {"Could not resolve all Firebase dependencies: UnavilableMissing"}),
              1);
    // Not even the registration is sent, so the dependency check comes before all backend traffic.
    EXPECT_TRUE(Paths().empty());
}

TEST_F(CloudBootstrapTest, AReturningPlayerRenewsExpiredTokensBeforeSigningIn) {
    // Ages are in seconds before now. A negative age stands for a stored time of 0, as opposed to
    // a time that lies just before now.
    struct Case {
        const char* name;
        std::int64_t tokenAge;
        std::int64_t signInAge;
        bool renewsToken;
        bool renewsSignIn;
    };
    const Case cases[] = {
        {"both fresh", 10, 10, false, false},
        {"access token expired", 7200, 10, true, false},
        {"sign-in token exactly an hour old", 10, 3600, false, true},
        {"after the first registration both times are 0", -1, -1, true, true},
    };
    // Each round starts twice: once to have a registered account, then again with the ages of the
    // case, and only the second start is measured.
    for (const Case& c : cases) {
        FirebaseUtil::ResetForTests();
        cloud::CloudAuth::SignOut();
        // An account as a registration leaves it.
        ASSERT_TRUE(Start()) << c.name;
        FirebaseUtil::ResetForTests();
        // Without this the SDK would still hold the user of the first start, and the expected
        // single sign-in request would not be sent.
        cloud::CloudAuth::SignOut();
        const auto now = OvraConfig::Now();
        // For an age of 7200 the stored time is now - 7200 and the access token is renewed; for 10
        // it is now - 10 and the token is kept. For -1 it is plainly 0.
        OvraConfig::OVRA_TOKEN_TIME(c.tokenAge < 0 ? 0 : static_cast<int32_t>(now - c.tokenAge));
        // The case of 3600 sits on the limit: a sign-in token that is exactly an hour old already
        // counts as expired.
        OvraConfig::OVRA_FIREBASE_TOKEN_TIME(
            c.signInAge < 0 ? 0 : static_cast<int32_t>(now - c.signInAge));
        httplib::Client("127.0.0.1", server_->Port()).Delete("/admin/requests");
        ASSERT_TRUE(Start()) << c.name;
        const auto paths = Paths();
        const auto count = [&](const char* p) { return std::count(paths.begin(), paths.end(), p); };
        // Each token is renewed on its own account: an expired access token doesn't cause a
        // renewal of the sign-in token, nor the other way round.
        EXPECT_EQ(count("/ovra/auth/api/v1/renewals/token"), c.renewsToken ? 1 : 0) << c.name;
        EXPECT_EQ(count("/ovra/auth/api/v1/renewals/firebase"), c.renewsSignIn ? 1 : 0) << c.name;
        EXPECT_EQ(count("/cloud/signin"), 1) << c.name;
        EXPECT_TRUE(FirebaseUtil::CurrentUser()) << c.name;
        if (c.renewsSignIn) {
            const auto renew =
                std::find(paths.begin(), paths.end(), "/ovra/auth/api/v1/renewals/firebase");
            const auto signIn = std::find(paths.begin(), paths.end(), "/cloud/signin");
            // Compares positions in the request list. A missing sign-in would be end() and pass
            // this line, which is why the count of 1 above is needed as well.
            EXPECT_LT(renew, signIn) << c.name << ": the sign-in waits for the renewal";
        }
    }
}

TEST_F(CloudBootstrapTest, SignInRetriesOnceTenSecondsLaterWithoutAToken) {
    // A returning player whose sign-in token is missing.
    OvraConfig::OVRA_UID("u-known");
    OvraConfig::OVRA_TOKEN("t");
    OvraConfig::OVRA_TOKEN_TIME(static_cast<int32_t>(OvraConfig::Now()));
    // A fresh time keeps the renewal from running; otherwise it would fetch the very token this
    // test needs to be missing.
    OvraConfig::OVRA_FIREBASE_TOKEN_TIME(static_cast<int32_t>(OvraConfig::Now()));
    // The success callback reports the start-up, not the sign-in, so it runs even though no user
    // can be signed in.
    ASSERT_TRUE(Start(1));
    EXPECT_TRUE(FirebaseUtil::IsAuthUserDelayed());
    // 1 + 9.5 = 10.5 seconds since the start, just past the retry at 10.
    RunSeconds(9.5);
    // At 10 s the retry finds the token still empty and ends: no further retry.
    EXPECT_FALSE(FirebaseUtil::IsAuthUserDelayed());
    // Now at 21.5 seconds, which would also cover a second retry ten seconds after the first.
    RunSeconds(11);
    EXPECT_FALSE(FirebaseUtil::IsAuthUserDelayed());
    EXPECT_FALSE(FirebaseUtil::CurrentUser());
    const auto paths = Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/cloud/signin"), 0);
}

TEST_F(CloudBootstrapTest, AFailedSignInIsLoggedAndRetriedAfterTenSeconds) {
    // The fault is used up by one request, so the first sign-in gets the 401 and the retry reaches
    // the normal answer.
    AddFault({{"prefix", "/cloud/"}, {"mode", "status 401"}, {"count", 1}});
    enginetest::LogCapture log;
    ASSERT_TRUE(Start(1));
    EXPECT_EQ(
        log.Count(LogType::Error, {"[Auth] SignInWithCustomTokenAsync encountered an error: "}), 1);
    EXPECT_FALSE(FirebaseUtil::CurrentUser());
    EXPECT_TRUE(FirebaseUtil::IsAuthUserDelayed());
    // 1 + 8 = 9 seconds: the retry must not have happened yet.
    RunSeconds(8);
    EXPECT_FALSE(FirebaseUtil::CurrentUser());
    RunUntil([] { return FirebaseUtil::CurrentUser().has_value(); }, 300);
    EXPECT_TRUE(FirebaseUtil::CurrentUser());
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find(OvraConfig::OVRA_FIREBASE_TOKEN()), std::string::npos);
}

TEST_F(CloudBootstrapTest, AnOpenedPushIsReportedWithTheLastServerParams) {
    ASSERT_TRUE(Start());
    // Created after the start, so only lines caused by the two messages are counted.
    enginetest::LogCapture log;
    // The flag tells whether the player opened the message. This one only arrives, but its
    // parameters are remembered; the next one is opened and has none of its own.
    cloud::CloudMessaging::DeliverMessage({{{"serverParams", R"({"taskName":"Evening"})"}}, false});
    cloud::CloudMessaging::DeliverMessage({{{"other", "x"}}, true});
    RunSeconds(1);
    EXPECT_EQ(log.Count(LogType::Log, {"U RECEVIED THE PUSH!!!"}), 1);
    EXPECT_EQ(log.Count(LogType::Log, {"U OPEN THE PUSH!!!"}), 1);
    const auto events = Admin("/admin/ovra/push-events");
    // Two messages but one event: arrival alone is not reported to the backend.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["eventType"], "DeviceOpen");
    EXPECT_EQ(events[0]["serverParams"], R"({"taskName":"Evening"})");
}

TEST_F(CloudBootstrapTest, TheInstanceFormRunsTheSameStartUpOnItsOwnParts) {
    enginetest::LogCapture log;
    bool called = false;
    auto* service = ZorviFramework::FirebaseService::Instance();
    service->StartService([&] { called = true; });
    RunSeconds(2);
    EXPECT_TRUE(called);
    EXPECT_EQ(service->DependencyStatus, cloud::DependencyStatus::Available);
    // The parts are reached through pointers, so a missing one has to end the test before it is
    // used.
    ASSERT_NE(service->authService(), nullptr);
    EXPECT_TRUE(service->authService()->CurrentUser().has_value());
    EXPECT_TRUE(service->messageService()->initialized());
    EXPECT_FALSE(OvraConfig::OVRA_PUSH_TOKEN().empty());
    EXPECT_NE(OvraConfig::OVRA_FIREBASE_TOKEN(), OvraConfig::OVRA_PUSH_TOKEN());
    EXPECT_TRUE(ZorviFramework::FRemoteConfig::Instance().isFetchRemoteConfigSuccess());
    // Analytics starts through the instance form's event logger (collection on, session
    // timeout), and the signed-in user becomes the analytics user.
    EXPECT_TRUE(ZorviFramework::EventLogger::Instance().IsInited());
    std::vector<nlohmann::json> analytics;
    std::istringstream lines(OutboxText("analytics"));
    for (std::string line; std::getline(lines, line);)
        analytics.push_back(nlohmann::json::parse(line));
    // Matches a line that has at least the wanted keys with equal values. Further keys are
    // ignored, so {"kind": "collection", "enabled": true} still matches when the line carries
    // more.
    auto has = [&](const nlohmann::json& want) {
        return std::any_of(analytics.begin(), analytics.end(), [&](const nlohmann::json& line) {
            for (const auto& [key, value] : want.items()) {
                if (!line.contains(key) || line[key] != value)
                    return false;
            }
            return true;
        });
    };
    EXPECT_TRUE(has({{"kind", "collection"}, {"enabled", true}}));
    EXPECT_TRUE(has({{"kind", "session_timeout"}, {"seconds", 1800}}));
    EXPECT_TRUE(
        has({{"kind", "user_id"}, {"user_id", service->authService()->CurrentUser()->UserId}}));
    // The static form's own state is untouched.
    EXPECT_FALSE(FirebaseUtil::IsMessageInitialized());
    // The remote configuration succeeded for the instance above, yet the static form reports no
    // success: the two keep separate flags.
    EXPECT_FALSE(FirebaseUtil::IsFetchRemoteConfigSuccess());

    // An unavailable check is written to the console and calls nothing.
    cloud::Configure({2, "", ""});
    // Still true from the first start, so without this the check below would say nothing about the
    // second.
    called = false;
    service->StartService([&] { called = true; });
    RunSeconds(0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(log.Count(LogType::Error,
                        {"Could not resolve all Firebase dependencies: UnavailableInvalid"}),
              1);
}

}  // namespace
