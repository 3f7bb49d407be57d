// The cloud's two remote parties played by a hostile server of the test's own on loopback:
// the remote-configuration source and the sign-in service. Answers over their caps (1 MiB,
// 64 KiB) stop while they arrive, and a redirect elsewhere (a listener on 127.0.0.2) reaches
// nothing.
#include <gtest/gtest.h>

#include <atomic>

#include "sdk/cloud/CloudAuth.h"
#include "sdk/cloud/CloudOptions.h"
#include "sdk/cloud/RemoteConfig.h"
#include "tests/services/backend/BackendFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"

namespace {

// Calls RemoteConfig and CloudAuth directly against a server that misbehaves in one of two ways,
// chosen by the address alone: a path containing "away" is redirected, and other paths get an
// answer that goes on and on. Fetch() and SignIn() set the cloud options, start the asynchronous
// call and run the engine until its callback has filled a local result, so a test reads like plain
// sequential code. The server side is observed through two members: sent, the bytes written so
// far, and elsewhere, the listener the redirect points to.
class CloudTrustTest : public backend_test::BackendFixture {
  protected:
    CloudTrustTest() {
        auto answer = [this](const httplib::Request& req, httplib::Response& res) {
            if (req.path.find("away") != std::string::npos) {
                res.status = 302;
                // The token in the address is a marker that the redirect test later looks for in
                // the log.
                res.set_header("Location", elsewhere.Url("/stolen?token=SECRET-Q"));
                return;
            }
            // A chunked answer announces no length, so the client can't refuse it up front and has
            // to count while it reads.
            res.set_chunked_content_provider("application/json", [this](size_t,
                                                                        httplib::DataSink& sink) {
                // A block is 6 + 65536 = 65542 bytes. One is already over the sign-in cap of
                // 65536; the configuration cap of 1048576 is passed with the 16th, at 1048672.
                static const std::string block = "{\"a\":\"" + std::string(65536, 'x');
                // Ends the answer when the client has hung up and the write fails, or after 1 GiB,
                // so a client without a cap can't keep the test running forever.
                if (sent.load() > (std::size_t{1} << 30) || !sink.write(block.data(), block.size()))
                    return false;
                sent += block.size();
                return true;
            });
        };
        hostile.Http().Get(R"(/.*)", answer);
        hostile.Http().Post(R"(/.*)", answer);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a constructor.
        EXPECT_TRUE(hostile.Start());
        EXPECT_TRUE(elsewhere.Listening());
    }
    ~CloudTrustTest() override {
        eng.reset();  // closes the kept-alive connections, so the server stops at once
        cloud::Configure({});
    }

    cloud::TaskResult Fetch(const std::string& source) {
        cloud::Configure({0, "", source});
        cloud::RemoteConfig::DefaultInstance().ResetForTests();
        // Stays empty until the callback runs, which tells "no answer" apart from a default
        // result.
        std::optional<cloud::TaskResult> result;
        cloud::RemoteConfig::DefaultInstance().FetchAsync(
            std::chrono::seconds(0), [&](const cloud::TaskResult& r) { result = r; });
        RunUntil([&] { return result.has_value(); }, 600);
        EXPECT_TRUE(result.has_value());
        // With no answer the failure is already recorded above, and a default result lets the test
        // go on instead of throwing.
        return result.value_or(cloud::TaskResult{});
    }
    cloud::SignInResult SignIn(const std::string& base) {
        cloud::Configure({0, base, ""});
        std::optional<cloud::SignInResult> result;
        cloud::CloudAuth::SignInWithCustomTokenAsync(
            "custom-token", [&](const cloud::SignInResult& r) { result = r; });
        RunUntil([&] { return result.has_value(); }, 600);
        EXPECT_TRUE(result.has_value());
        return result.value_or(cloud::SignInResult{});
    }

    testsupport::LoopbackServer hostile;
    testsupport::Witness elsewhere;
    // Added to on the server's threads and read by the test, hence atomic. It is not reset between
    // calls, so it holds the total of both.
    std::atomic<std::size_t> sent{0};
};

TEST_F(CloudTrustTest, AnEndlessAnswerStopsAtItsCapWhileItArrives) {
    const cloud::TaskResult fetched = Fetch(hostile.Url("/remote-config"));
    EXPECT_TRUE(fetched.IsFaulted);
    EXPECT_NE(fetched.error.find("larger than 1048576 bytes"), std::string::npos) << fetched.error;
    const cloud::SignInResult signedIn = SignIn(hostile.Url("/cloud/"));
    EXPECT_TRUE(signedIn.IsFaulted);
    EXPECT_NE(signedIn.error.find("larger than 65536 bytes"), std::string::npos) << signedIn.error;
    EXPECT_FALSE(cloud::CloudAuth::CurrentUser().has_value());
    // Both together sent a few megabytes at most (the caps and the socket buffers), not the
    // gigabyte on offer.
    EXPECT_LT(sent.load(), std::size_t{64} << 20);
}

TEST_F(CloudTrustTest, ARedirectElsewhereIsAFailureThatReachesNothing) {
    enginetest::LogCapture log;
    const cloud::TaskResult fetched = Fetch(hostile.Url("/remote-config/away"));
    EXPECT_TRUE(fetched.IsFaulted);
    EXPECT_NE(fetched.error.find("to another origin"), std::string::npos) << fetched.error;
    // The marker word is in the base address, so the sign-in path built on it is redirected too.
    const cloud::SignInResult signedIn = SignIn(hostile.Url("/cloud-away/"));
    EXPECT_TRUE(signedIn.IsFaulted);
    EXPECT_NE(signedIn.error.find("to another origin"), std::string::npos) << signedIn.error;
    // One warning for each of the two calls; the address they were sent to must not show up with
    // its token.
    EXPECT_EQ(log.Count(engine::LogType::Warning, "to another origin"), 2u);
    EXPECT_EQ(log.Count("SECRET-Q"), 0u);
    // Counts connections, not requests, so even opening a socket to the other address would fail
    // the test.
    EXPECT_EQ(elsewhere.Connections(), 0);
}

}  // namespace
