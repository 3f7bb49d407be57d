// The backend requests against the development server: what each sends, what its answer
// changes, the retry rules and their log lines, and bad answers that change nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "engine/platform/PlayerPrefs.h"
#include "services/backend/AccountStore.h"
#include "services/backend/AuthUserRequest.h"
#include "services/backend/BindingInfoRequest.h"
#include "services/backend/DeviceInfoUploadRequest.h"
#include "services/backend/DeviceReceiveOpenRequest.h"
#include "services/backend/FBBindRequest.h"
#include "services/backend/FBCPMRequest.h"
#include "services/backend/GoogleAuthUserRequest.h"
#include "services/backend/RefreshFirebaseTokenRequest.h"
#include "services/backend/RefreshTokenRequest.h"
#include "services/backend/UnbindRequest.h"
#include "tests/services/backend/BackendFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"

namespace {

using namespace ZorviFramework::Ovra;
using backend_test::BackendFixture;
using engine::LogType;
using engine::PlayerPrefs;

class BackendRequestsTest : public BackendFixture {
  protected:
    // Registers and waits for the account.
    void Register() {
        // Capturing this local by reference works because the method waits for the callback before
        // it returns. The assertion inside is fatal only to Register, so a test that calls it
        // carries on after a failure.
        bool done = false;
        std::make_shared<AuthUserRequest>()->SetSuccessCallBack([&] { done = true; }).Send();
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }
    // Sends a request and runs frames until its callbacks ran or `seconds` passed.
    struct Outcome {
        // Counters instead of flags, so a callback that runs twice is visible, and both at zero
        // means that neither ran in the time allowed.
        int success = 0;
        int fail = 0;
    };
    Outcome SendAndRun(std::shared_ptr<RequestBase> request, double seconds) {
        // Shared with the callbacks because they may run after this method has returned: a request
        // that is still retrying when the time is up keeps its counters alive.
        auto outcome = std::make_shared<Outcome>();
        request->SetSuccessCallBack([outcome] { ++outcome->success; }).SetFailCallBack([outcome] {
            ++outcome->fail;
        });
        request->Send();
        // Turns game seconds into a frame limit: 20 s at 1/60 s a frame is 1200 frames. It ends
        // early on the first callback of either kind.
        RunUntil([&] { return outcome->success + outcome->fail > 0; },
                 static_cast<int>(seconds / kDt));
        // Returns a copy, so callbacks that run later do not change what the caller checks.
        return *outcome;
    }
};

TEST_F(BackendRequestsTest, FirstRegistrationSendsTheDeviceSecretAndStoresTheAccount) {
    // Set before registering, because the checks below expect both values among the preferences
    // written with the account.
    OvraConfig::Process().OVRA_COUNTRY_CODE = "de";
    OvraConfig::OVRA_PUSH_TOKEN("push-1");
    enginetest::LogCapture log;
    Register();

    const auto sent = Requests("/tokens/provider/secret");
    ASSERT_EQ(sent.size(), 1u);
    const auto& headers = sent[0]["headers"];
    EXPECT_EQ(headers["Content-Type"], "application/json");
    EXPECT_EQ(headers["X-APP-ID"], "tintora-and-4f7a2c91");
    // There is no account yet, so neither identity header may be sent; the renewal test shows them
    // once there is one.
    EXPECT_FALSE(headers.contains("X-UID"));
    EXPECT_FALSE(headers.contains("X-ACCESS-TOKEN"));
    EXPECT_EQ(sent[0]["status"], 200);

    const std::string uid = OvraConfig::OVRA_UID();
    EXPECT_FALSE(uid.empty());
    EXPECT_FALSE(OvraConfig::OVRA_TOKEN().empty());
    EXPECT_FALSE(OvraConfig::OVRA_FIREBASE_TOKEN().empty());
    EXPECT_GT(OvraConfig::OVRA_UID_INT(), 0);
    EXPECT_GT(OvraConfig::OVRA_CREATED_TIMESTAMP(), 0);
    EXPECT_TRUE(OvraConfig::Process().OVRA_NEWUSER);
    // Registration leaves both token times at 0; only a renewal sets them to the current time.
    EXPECT_EQ(OvraConfig::OVRA_TOKEN_TIME(), 0);
    EXPECT_EQ(OvraConfig::OVRA_FIREBASE_TOKEN_TIME(), 0);
    for (const char* key : cfg_MirrorKeys)
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_EQ(PlayerPrefs::GetString("OVRA_UID"), uid);
    EXPECT_EQ(PlayerPrefs::GetString("appCountry"), "de");
    EXPECT_EQ(PlayerPrefs::GetString("deviceToken"), "push-1");
    EXPECT_EQ(PlayerPrefs::GetString("deviceId"), OvraConfig::Process().OVRA_DEVICE_ID);
    EXPECT_EQ(PlayerPrefs::GetString("eventUrl"), OvraConfig::OVRA_EVENT_URL());
    EXPECT_EQ(PlayerPrefs::GetString("appGroupName"), "group.com.zorvi.tintora");

    // The same device registers into the same account.
    OvraConfig::OVRA_UID("");
    Register();
    // The uid was cleared before the second registration, so an equal value must have come from
    // the new answer. The account already exists by then, which turns OVRA_NEWUSER off.
    EXPECT_EQ(OvraConfig::OVRA_UID(), uid);
    EXPECT_FALSE(OvraConfig::Process().OVRA_NEWUSER);
    // The capture spans both registrations, so no line logged by either may contain the token now
    // stored.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find(OvraConfig::OVRA_TOKEN()), std::string::npos) << line.text;
}

TEST_F(BackendRequestsTest, AnUnreachableBackendGetsThreeAttemptsFiveSecondsApart) {
    // Nothing is expected to listen on this loopback port, so each attempt ends as a connection
    // error with response code 0.
    OvraConfig::SetOvraUrl("http://127.0.0.1:1/ovra/");
    enginetest::LogCapture log;
    auto request = std::make_shared<AuthUserRequest>();
    // With the default three attempts, at about 0, 5 and 10 s, 20 s leaves ample room. The fail
    // callback runs once, after the last attempt, and not once per attempt.
    const Outcome outcome = SendAndRun(request, 20);
    EXPECT_EQ(outcome.fail, 1);
    EXPECT_EQ(outcome.success, 0);
    // Matched against the logged text exactly as it is written there, so a change of wording in
    // the request code has to be repeated here.
    EXPECT_EQ(log.Count(LogType::Error, {"tokens/provider/secret reqeust fail. /n [responseCode:0, "
                                         "result:ConnectionError, error:"}),
              3);
    EXPECT_EQ(log.Count(LogType::Error, {"tokens/provider/secret 请求超出重试次数限制，请求失败"}),
              1);
    // The counter is back at 0 after the final failure, not left at the number of attempts made.
    EXPECT_EQ(request->currentRetryTimes(), 0);
    EXPECT_TRUE(OvraConfig::OVRA_UID().empty());
}

TEST_F(BackendRequestsTest, UnlimitedRetriesKeepGoingEveryFiveSecondsOn401) {
    // Without a count the rule stays in force until ClearFaults, so every attempt in this part
    // meets a 401.
    AddFault({{"prefix", "/ovra/"}, {"mode", "status 401"}});
    enginetest::LogCapture log;
    auto request = std::make_shared<AuthUserRequest>();
    // -1 lifts the limit, so neither the fail callback nor the line about exceeded retries may
    // appear.
    request->SetRetryTimes(-1);
    const Outcome outcome = SendAndRun(request, 21);
    EXPECT_EQ(outcome.fail + outcome.success, 0);
    // Attempts at 0, 5, 10, 15 and 20 s.
    const int attempts = static_cast<int>(Requests("/tokens/provider/secret").size());
    // A range, because the attempt due at 20 s lies close to the end of the 21 s run and may fall
    // on either side of it. Four attempts are already more than the default limit of three.
    EXPECT_GE(attempts, 4);
    EXPECT_LE(attempts, 5);
    // Every attempt the server saw must have left exactly one error line, whichever count it was.
    EXPECT_EQ(log.Count(LogType::Error, {"responseCode:401, result:ProtocolError"}), attempts);
    EXPECT_EQ(log.Count(LogType::Error, {"请求超出重试次数限制"}), 0);
    // Once the backend answers again, the next attempt registers.
    ClearFaults();
    // The request outlived SendAndRun and is still waiting to retry. 400 frames are about 6.7 s,
    // enough for one more 5 s wait.
    RunUntil([] { return !OvraConfig::OVRA_UID().empty(); }, 400);
    EXPECT_FALSE(OvraConfig::OVRA_UID().empty());
}

TEST_F(BackendRequestsTest, BrokenAnswersAreRetriedAndNothingHalfIsStored) {
    // A body that is no document, or one cut short, fails the attempt: it is logged, nothing
    // is stored, and the retry 5 s later registers.
    const std::pair<const char*, const char*> faults[] = {{"garbage", "garbage"},
                                                          {"truncated", "truncate 20"}};
    for (const auto& [name, mode] : faults) {
        // Each round starts without an account; otherwise the registration that ended the previous
        // round would satisfy or spoil the checks.
        OvraConfig::OVRA_UID("");
        PlayerPrefs::DeleteAll();
        // A count of 1 spends the fault on the first attempt, so the retry gets a proper answer.
        AddFault({{"prefix", "/ovra/"}, {"mode", mode}, {"count", 1}});
        enginetest::LogCapture log;
        auto outcome = std::make_shared<Outcome>();
        auto request = std::make_shared<AuthUserRequest>();
        request->SetSuccessCallBack([outcome] { ++outcome->success; });
        request->Send();
        // One second is long enough for the first answer and too short for the retry at 5 s, so
        // the checks below see the state between the two attempts.
        RunSeconds(1);
        // The HTTP status is 200, yet the attempt counts as failed, because the body has to parse
        // as well.
        EXPECT_EQ(log.Count(LogType::Error, {"reqeust fail. /n [responseCode:200"}), 1) << name;
        EXPECT_TRUE(OvraConfig::OVRA_UID().empty()) << name;
        EXPECT_FALSE(PlayerPrefs::HasKey("androidId")) << name;
        // 600 frames are 10 s of game time, well past the one retry that is due.
        RunUntil([&] { return outcome->success > 0; }, 600);
        EXPECT_EQ(outcome->success, 1) << name;
        EXPECT_FALSE(OvraConfig::OVRA_UID().empty()) << name;
    }
}

TEST_F(BackendRequestsTest, AnAnswerWithoutTheAccountChangesNothingAndEndsTheRequest) {
    // The echo role answers 200 with a JSON object that has no "data": no uid, no token.
    OvraConfig::SetOvraUrl(server_->BaseUrl() + "echo/");
    enginetest::LogCapture log;
    // 12 s would cover retries at 5 and 10 s, so the single logged request below shows that a
    // refusal ends the request. Neither callback runs in this case, so a caller cannot rely on one
    // arriving.
    const Outcome outcome = SendAndRun(std::make_shared<AuthUserRequest>(), 12);
    EXPECT_EQ(outcome.success + outcome.fail, 0);
    EXPECT_EQ(log.Count(LogType::Error,
                        {"answer refused, nothing stored: the account has no uid or no token"}),
              1);
    EXPECT_EQ(Requests("/tokens/provider/secret").size(), 1u) << "a refused answer is not retried";
    EXPECT_TRUE(OvraConfig::OVRA_UID().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("OVRA_TOKEN"));
    EXPECT_FALSE(PlayerPrefs::HasKey("androidId"));
}

TEST_F(BackendRequestsTest, RenewalsSendTheAccountAndStoreTheNewTokens) {
    Register();
    const std::string oldToken = OvraConfig::OVRA_TOKEN();
    EXPECT_EQ(SendAndRun(std::make_shared<RefreshTokenRequest>(), 5).success, 1);
    EXPECT_NE(OvraConfig::OVRA_TOKEN(), oldToken);
    // The tolerance of 5 allows for the time that passes between storing the value and calling Now
    // here.
    EXPECT_NEAR(OvraConfig::OVRA_TOKEN_TIME(), OvraConfig::Now(), 5);
    const auto sent = Requests("/renewals/token");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["headers"]["X-UID"], OvraConfig::OVRA_UID());
    // The server masks tokens in its log, so this shows that a token was sent but not which one.
    EXPECT_EQ(sent[0]["headers"]["X-ACCESS-TOKEN"], "<redacted>");

    EXPECT_EQ(SendAndRun(std::make_shared<RefreshFirebaseTokenRequest>(), 5).success, 1);
    EXPECT_FALSE(OvraConfig::OVRA_FIREBASE_TOKEN().empty());
    EXPECT_NEAR(OvraConfig::OVRA_FIREBASE_TOKEN_TIME(), OvraConfig::Now(), 5);

    // The token before the last renewal still passes; the one before that is refused (401).
    EXPECT_EQ(SendAndRun(std::make_shared<RefreshTokenRequest>(), 5).success, 1);
    const std::string current = OvraConfig::OVRA_TOKEN();
    // This token dates from registration and two renewals have followed, so it is one step too
    // old. The token from the first renewal would still pass.
    OvraConfig::OVRA_TOKEN(oldToken);
    auto stale = std::make_shared<BindingInfoRequest>();
    // A single attempt reports failure at once. With the default three the fail callback would
    // come only after about 10 s, outside the 5 s allowed below.
    stale->SetRetryTimes(1);
    EXPECT_EQ(SendAndRun(stale, 5).fail, 1);
    // With the current token back in place the same kind of request succeeds, which ties the 401
    // to the stale token alone.
    OvraConfig::OVRA_TOKEN(current);
    auto info = std::make_shared<BindingInfoRequest>();
    EXPECT_EQ(SendAndRun(info, 5).success, 1);
    EXPECT_TRUE(info->bindings().empty());
}

TEST_F(BackendRequestsTest, BindingsAndUnbindingUseTheProviderNames) {
    Register();
    EXPECT_EQ(SendAndRun(std::make_shared<FBBindRequest>("fb-access"), 5).success, 1);
    auto info = std::make_shared<BindingInfoRequest>();
    EXPECT_EQ(SendAndRun(info, 5).success, 1);
    // The binding is listed under the provider's name, "facebook", not under the access token that
    // was passed in.
    EXPECT_EQ(info->bindings(), std::vector<std::string>{"facebook"});
    // Unbinding a provider that was never bound still counts as success. The call is there for its
    // body, which must carry the enum name facebook_gaming unchanged.
    EXPECT_EQ(SendAndRun(std::make_shared<UnbindRequest>(ProviderType::facebook_gaming), 5).success,
              1);
    const auto sent = Requests("/bindings/provider/unbind");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"], R"({"provider":"facebook_gaming"})");
    EXPECT_EQ(SendAndRun(std::make_shared<UnbindRequest>(ProviderType::facebook), 5).success, 1);
    auto after = std::make_shared<BindingInfoRequest>();
    SendAndRun(after, 5);
    EXPECT_TRUE(after->bindings().empty());

    // A provider sign-in replaces the stored account with the provider's.
    const std::string deviceUid = OvraConfig::OVRA_UID();
    EXPECT_EQ(SendAndRun(std::make_shared<GoogleAuthUserRequest>("g-id"), 5).success, 1);
    // The uid differs from the device account's, so the sign-in switched accounts and did not
    // merely add a binding.
    EXPECT_NE(OvraConfig::OVRA_UID(), deviceUid);
    EXPECT_TRUE(OvraConfig::Process().OVRA_NEWUSER);
}

TEST_F(BackendRequestsTest, DeviceRecordAndPushEvents) {
    // Without a sign-in token the push report sends nothing at all.
    std::make_shared<DeviceReceiveOpenRequest>(std::nullopt, EventType::DeviceOpen)->Send();
    // Half a second is 30 frames, and each frame waits for the requests in flight, so a report
    // that had been sent would be in the server's log by now.
    RunSeconds(0.5);
    EXPECT_TRUE(Requests("/push/app/event").empty());

    Register();
    // A reference to the process-wide configuration: brand and country set through it are what the
    // upload below reads.
    auto& d = OvraConfig::Process();
    d.OVRA_BRAND = "Acme";
    d.OVRA_COUNTRY_CODE = "jp";
    OvraConfig::OVRA_PUSH_TOKEN("push-xyz");
    EXPECT_EQ(SendAndRun(std::make_shared<DeviceInfoUploadRequest>(), 5).success, 1);
    const auto devices = Admin("/admin/ovra/devices");
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]["uid"], OvraConfig::OVRA_UID());
    // The server's device list shows only that a push token was stored, not its value.
    EXPECT_EQ(devices[0]["record"]["deviceToken"], "<set>");
    EXPECT_EQ(devices[0]["record"]["brand"], "Acme");
    EXPECT_EQ(devices[0]["record"]["appCountry"], "jp");
    EXPECT_EQ(devices[0]["record"]["pushType"], "FCM");
    const auto upload = Requests("/device/api/v1/devices");
    // Unlike the renewals, the device upload identifies itself with the access token alone and
    // sends no uid header.
    EXPECT_FALSE(upload[0]["headers"].contains("X-UID"));
    EXPECT_EQ(upload[0]["headers"]["X-ACCESS-TOKEN"], "<redacted>");

    EXPECT_EQ(
        SendAndRun(std::make_shared<DeviceReceiveOpenRequest>(std::nullopt, EventType::DeviceOpen),
                   5)
            .success,
        1);
    EXPECT_EQ(SendAndRun(std::make_shared<DeviceReceiveOpenRequest>(R"({"taskName":"Evening"})",
                                                                    EventType::DeviceReceive),
                         5)
                  .success,
              1);
    const auto events = Admin("/admin/ovra/push-events");
    // Exactly two: the report tried before sign-in was dropped, not kept for later. Each send
    // waits for its answer, so the server lists them in sending order.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["eventType"], "DeviceOpen");
    // With no parameters given, the request sends its sample constant; a given text is passed
    // through unchanged, as the second event shows.
    EXPECT_EQ(events[0]["serverParams"], DeviceReceiveOpenRequest::cfg_SampleServerParams);
    EXPECT_EQ(events[1]["eventType"], "DeviceReceive");
    EXPECT_EQ(events[1]["serverParams"], R"({"taskName":"Evening"})");
}

TEST_F(BackendRequestsTest, CpmQueryNeedsACountryAndIsAskedOnlyUntilAnswered) {
    // The answers are static and shared by the whole process. A value left by an earlier test
    // would stop the query from being sent, so both are cleared here and again at the end.
    FBCPMRequest::FBInterCPM.reset();
    FBCPMRequest::FBRewardCPM.reset();
    enginetest::LogCapture log;
    std::make_shared<FBCPMRequest>()->Send();
    RunSeconds(0.5);
    // The line reports that the country code is unavailable and the CPM values cannot be
    // requested. Nothing may reach the server in that case.
    EXPECT_EQ(log.Count(LogType::Error, {"平台国家码获取异常，无法请求FB CPM值"}), 1);
    EXPECT_TRUE(Requests("/query/cpm").empty());

    OvraConfig::Process().OVRA_COUNTRY_CODE = "fr";
    EXPECT_EQ(SendAndRun(std::make_shared<FBCPMRequest>(), 5).success, 1);
    const auto sent = Requests("/query/cpm");
    ASSERT_EQ(sent.size(), 1u);
    // The country goes out in upper case, "fr" becoming FR, and both formats are asked for in one
    // query.
    EXPECT_EQ(sent[0]["query"], "country=FR&platform=android&format=inter,reward");
    ASSERT_TRUE(FBCPMRequest::FBInterCPM && FBCPMRequest::FBRewardCPM);
    EXPECT_EQ(FBCPMRequest::FBInterCPM->format, "inter");
    EXPECT_EQ(FBCPMRequest::FBRewardCPM->format, "reward");
    std::make_shared<FBCPMRequest>()->Send();
    RunSeconds(0.5);
    // Both values are filled, so the second Send makes no request and the count stays at the one
    // from before.
    EXPECT_EQ(Requests("/query/cpm").size(), 1u);
    FBCPMRequest::FBInterCPM.reset();
    FBCPMRequest::FBRewardCPM.reset();
}

// A hostile backend of the test's own on loopback: an account whose uid or token holds a line
// break is refused without being quoted or stored, a redirect elsewhere reaches nothing, and an
// endless answer stops at the answer cap.
TEST_F(BackendRequestsTest, AHostileBackendStoresNothingAndReachesNothingElse) {
    testsupport::LoopbackServer hostile;
    testsupport::Witness elsewhere;
    // Without this check, zero connections at the end could merely mean that the witness never
    // listened.
    ASSERT_TRUE(elsewhere.Listening());
    std::string mode;
    // Atomic because the server's handler adds to it on another thread while the test reads it.
    std::atomic<std::size_t> sent{0};
    hostile.Http().Post(R"(/ovra/.*)", [&](const httplib::Request&, httplib::Response& res) {
        if (mode == "redirect") {
            // A 307 keeps the method and the body, so a client that followed it would post the
            // device secret again to the other server.
            res.status = 307;
            res.set_header("Location", elsewhere.Url("/ovra/auth/api/v1/tokens/provider/secret"));
        } else if (mode == "endless") {
            // Chunked transfer announces no total length, so the client can only find the answer
            // too large by counting the bytes as they arrive.
            res.set_chunked_content_provider("application/json", [&](size_t,
                                                                     httplib::DataSink& sink) {
                // The 65,536 letters plus the JSON opening put the very first block above the
                // 65,536-byte cap.
                static const std::string block = "{\"data\":{\"uid\":\"" + std::string(65536, 'u');
                // A write fails once the client has closed the connection, which is the expected
                // end. The 1 GiB bound stops the stream if the client never does.
                if (sent.load() > (std::size_t{1} << 30) || !sink.write(block.data(), block.size()))
                    return false;
                sent += block.size();
                return true;
            });
        } else {
            // For the remaining cases the mode text is itself the body to answer with.
            res.set_content(mode, "application/json");
        }
    });
    ASSERT_TRUE(hostile.Start());
    OvraConfig::SetOvraUrl(hostile.Url("/ovra/"));
    const struct {
        const char* name;
        // The redirect is reported as a warning and the other refusals as errors, so each case
        // names its own log type.
        LogType type;
        std::string mode;
        const char* logged;  // in the one line of this type that tells the refusal
    } cases[] = {
        {"a uid with CR LF", LogType::Error,
         R"({"data":{"uid":"u1\r\nX-Injected: 1","token":"t1"}})",
         "answer refused, nothing stored: member \"uid\" holds a character no uid or token holds"},
        {"a token with a line feed", LogType::Error,
         R"({"data":{"uid":"u1","token":"t1\nX-Injected: 1"}})",
         "member \"token\" holds a character no uid or token holds"},
        {"a uid with a space", LogType::Error, R"({"data":{"uid":"u1 X-Injected","token":"t1"}})",
         "member \"uid\" holds a character"},
        {"a redirect elsewhere", LogType::Warning, "redirect", "to another origin"},
        {"an endless answer", LogType::Error, "endless", "larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler reads this when the request arrives, so it has to be set before Send.
        mode = c.mode;
        OvraConfig::OVRA_UID("");
        PlayerPrefs::DeleteAll();
        enginetest::LogCapture log;
        std::make_shared<AuthUserRequest>()->Send();
        // Shorter than the 5 s retry wait, so only one attempt falls inside the capture and
        // exactly one refusal line is expected.
        RunSeconds(1);
        EXPECT_EQ(log.Count(c.type, c.logged), 1u) << log.All();
        // The marker is planted in the three account bodies, after the character that gets them
        // refused, so finding it in the log would mean the answer was quoted.
        EXPECT_EQ(log.Count("X-Injected"), 0u) << "a refused answer is never quoted";
        EXPECT_TRUE(OvraConfig::OVRA_UID().empty());
        EXPECT_FALSE(PlayerPrefs::HasKey("OVRA_TOKEN"));
    }
    EXPECT_EQ(elsewhere.Connections(), 0);
    // The limit is 64 MiB, far above the cap, because blocks already handed to the socket count as
    // sent even if the client never reads them. It is still far below the 1 GiB at which the
    // server would stop by itself.
    EXPECT_LT(sent.load(), std::size_t{64} << 20);
}

}  // namespace
