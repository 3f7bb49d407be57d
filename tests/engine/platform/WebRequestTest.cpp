// Web requests against a small local HTTP server on 127.0.0.1 (port chosen by binding to 0),
// advanced by the frame loop like in the game.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/platform/WebRequest.h"
#include "engine/platform/WebRequestManager.h"
#include "engine/routine/RoutineScheduler.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnusedPort.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

using testsupport::UnusedPort;

// Runs web requests against an HTTP server in the same process, and HTTPS requests against a child
// process. A request is created, set up and sent, and then moves on only as the engine ticks, so
// the tests run frames until it is done or a loop limit is reached. The server answers on its own
// thread, and the fixture has to end the engine, the waiting handler and the server in that order
// before joining it. Further tests wait for a request inside a routine, drop one while it runs,
// and send one without an engine.
class WebRequestTest : public EngineTest {
  protected:
    WebRequestTest() {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello tintora", "text/plain");
            res.set_header("X-Served-By", "test");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Sends back what arrived as JSON, so the test can check the body and headers as the
            // server saw them.
            nlohmann::json j;
            j["body"] = req.body;
            j["contentType"] = req.get_header_value("Content-Type");
            j["token"] = req.get_header_value("X-Token");
            res.set_content(j.dump(), "application/json");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // Stays busy for up to five seconds but looks at the flag every 10 ms, so the end of a
            // test does not have to sit out the full time.
            while (!stopping && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            res.set_content("late", "text/plain");
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        // Binding comes before the thread starts, so the port is known and can be used in
        // addresses without asking the other thread.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits at most about a second (500 x 2 ms) for the server loop to run, so that requests
        // and the later stop do not come ahead of it.
        for (int i = 0; i < 500 && !server.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~WebRequestTest() override {
        eng.reset();  // closes the kept-alive connections, so the server stops at once
        // Set before stopping and joining; otherwise a handler still in its wait could hold up the
        // join for seconds.
        stopping = true;
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // Runs frames (with a short real pause each) until the request is done.
    void RunUntilDone(const WebRequest& r) {
        // Gives up after 3000 rounds, at least six seconds and so longer than the slow handler
        // takes. It does so without a failure, which is why callers check the state afterwards.
        for (int i = 0; i < 3000 && !r.isDone(); ++i) {
            eng->Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    httplib::Server server;
    std::thread thread;
    // Written by the test thread and read by the server's handlers, hence atomic.
    std::atomic<bool> stopping{false};
    int port = 0;
};

TEST_F(WebRequestTest, GetReadsBodyCodeAndHeaders) {
    auto r = WebRequest::Get(Url("/hello"));
    r->SendWebRequest();
    // No frame has run since the request was sent, so it cannot be finished yet.
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->result(), WebRequest::Result::InProgress);
    RunUntilDone(*r);
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequest::Result::Success);
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hello tintora");
    // The server sent "X-Served-By"; the lookup by lower-case name shows that case does not
    // matter.
    EXPECT_EQ(r->GetResponseHeader("x-served-by"), "test");
    EXPECT_TRUE(r->error().empty());
    // A finished request no longer counts as active, even while the test still holds it.
    EXPECT_EQ(eng->webRequests().activeCount(), 0u);
}

TEST_F(WebRequestTest, PostSendsBodyAndHeaders) {
    auto r = WebRequest::Post(Url("/echo"), R"({"uid":"7"})", "application/json");
    r->SetRequestHeader("X-Token", "secret");
    r->SendWebRequest();
    RunUntilDone(*r);
    ASSERT_EQ(r->result(), WebRequest::Result::Success);
    auto j = nlohmann::json::parse(r->text());
    EXPECT_EQ(j["body"], R"({"uid":"7"})");
    EXPECT_EQ(j["contentType"], "application/json");
    EXPECT_EQ(j["token"], "secret");
}

// One way for a request to fail and what it must report. The refused flag sends the request to a
// port where nothing listens instead of to the test server.
struct FailureCase {
    const char* name;
    std::string path;
    bool refused;
    int timeout;
    WebRequest::Result result;
    long code;
    const char* errorFragment;
};

TEST_F(WebRequestTest, FailuresHaveTheirKindCodeAndText) {
    // An answer with an error status is a protocol error and keeps its code, 404. Without any
    // answer the result is a connection error and the code is 0. The timeout of 1 is well below
    // the five seconds of the slow handler.
    const FailureCase cases[] = {
        {"not found", "/missing", false, 0, WebRequest::Result::ProtocolError, 404, "404"},
        {"timeout", "/slow", false, 1, WebRequest::Result::ConnectionError, 0, "timeout"},
        {"refused", "/hello", true, 0, WebRequest::Result::ConnectionError, 0, "Cannot connect"},
    };
    for (const FailureCase& c : cases) {
        std::string url =
            c.refused ? "http://127.0.0.1:" + std::to_string(UnusedPort()) + c.path : Url(c.path);
        auto r = WebRequest::Get(url);
        r->SetTimeout(c.timeout);
        r->SendWebRequest();
        RunUntilDone(*r);
        // A request that is still running has no final result, so the checks below would mislead.
        ASSERT_TRUE(r->isDone()) << c.name;
        EXPECT_EQ(r->result(), c.result) << c.name;
        EXPECT_EQ(r->responseCode(), c.code) << c.name;
        EXPECT_NE(r->error().find(c.errorFragment), std::string::npos)
            << c.name << ": " << r->error();
    }
}

TEST_F(WebRequestTest, ABodyBeyondTheLimitEndsTheRequest) {
    struct LimitCase {
        std::size_t limit;
        WebRequest::Result result;
    };
    // "hello tintora" is 13 bytes: a limit of exactly its size still takes it.
    for (const LimitCase& c : {LimitCase{13, WebRequest::Result::Success},
                               LimitCase{12, WebRequest::Result::DataProcessingError}}) {
        auto r = WebRequest::Get(Url("/hello"));
        r->SetMaxBodyBytes(c.limit);
        r->SendWebRequest();
        RunUntilDone(*r);
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), c.result) << c.limit;
        if (c.result == WebRequest::Result::Success) {
            EXPECT_EQ(r->text(), "hello tintora");
        } else {
            // The number in the text can be fixed because 12 is the one limit in the table that
            // fails.
            EXPECT_NE(r->error().find("larger than 12 bytes"), std::string::npos) << r->error();
            // Part of the body may have been kept, but no more than the limit allows.
            EXPECT_LE(r->text().size(), 12u);
        }
    }
}

TEST_F(WebRequestTest, RedirectsAreFollowed) {
    auto r = WebRequest::Get(Url("/redirect"));
    r->SendWebRequest();
    RunUntilDone(*r);
    EXPECT_EQ(r->result(), WebRequest::Result::Success);
    EXPECT_EQ(r->text(), "hello tintora");
}

struct Fetcher : Behaviour {
    std::string got;
    long resumedFrame = -1;
    // The address is taken by value so that it lives in the routine's own frame; a reference to
    // the caller's temporary would dangle once the routine is suspended. The request is held there
    // too and lives as long as the routine does.
    Routine Fetch(std::string url) {
        auto r = WebRequest::Get(std::move(url));
        co_await r->SendWebRequest();
        got = r->text();
        resumedFrame = Time::frameCount();
    }
};

TEST_F(WebRequestTest, ARoutineWaitsForTheRequest) {
    auto* f = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch(Url("/hello")));
    // The request is hidden inside the routine, so the loop watches for the text it stores on
    // resuming.
    for (int i = 0; i < 3000 && f->got.empty(); ++i) {
        eng->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(f->got, "hello tintora");
    EXPECT_GT(f->resumedFrame, 0);
}

TEST_F(WebRequestTest, DroppingARunningRequestAbortsIt) {
    auto* f = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch(Url("/slow")));
    // Enough frames to get the request going, while the slow handler keeps it from finishing.
    Frames(3);
    EXPECT_EQ(eng->webRequests().activeCount(), 1u);
    Object::Destroy(f->gameObject());  // the routine and its request go with the object
    // The destruction is given a frame to take effect before the count is read.
    Frames(1);
    EXPECT_EQ(eng->webRequests().activeCount(), 0u);
    auto r = WebRequest::Get(Url("/slow"));
    r->SendWebRequest();
    Frames(2);
    r->Abort();
    // Aborting ends the request at once; no frame runs between the call and these checks.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
    EXPECT_EQ(eng->webRequests().activeCount(), 0u);
}

// Uses no engine fixture, so no frames would ever move the request on. Sending must end it with an
// error straight away, or a caller would wait for good.
TEST(WebRequestNoEngineTest, FailsAtOnce) {
    auto r = WebRequest::Get("http://127.0.0.1:1/");
    r->SendWebRequest();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
}

// HTTPS with a self-signed certificate served by the openssl tool: refused unless the test
// trusts that certificate explicitly.
class HttpsTest : public EngineTest {
  protected:
    void SetUp() override {
        if (std::system("openssl version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no openssl";
        cert = dir.str() + "/cert.pem";
        key = dir.str() + "/key.pem";
        // The address is also entered as a subject alternative name, because the request goes to
        // an IP address and that is what the certificate is matched against. The key is left
        // without a passphrase so that the server can start unattended.
        std::string cmd =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + cert + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        port = UnusedPort();
        pid = fork();
        // The child turns into the openssl server; its output goes to /dev/null to keep it out of
        // the test log.
        if (pid == 0) {
            std::string p = std::to_string(port);
            int devnull = ::open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("openssl", "openssl", "s_server", "-accept", p.c_str(), "-cert", cert.c_str(),
                   "-key", key.c_str(), "-www", "-quiet", static_cast<char*>(nullptr));
            // Reached only if openssl could not be started. Leaving with _exit skips the exit
            // handlers and buffered output copied from the parent.
            _exit(127);
        }
        // Wait until it accepts connections.
        for (int i = 0; i < 500; ++i) {
            int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(port));
            bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            close(s);
            if (ok)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void TearDown() override {
        // This also runs after a skipped set-up, when pid is still -1; passing that to kill would
        // signal every process the user may signal. Waiting afterwards collects the child so that
        // it does not remain as a zombie.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    WebRequest::Result Fetch(bool trust) {
        auto r = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
        if (trust)
            r->SetCertificateAuthorityFile(cert);
        r->SetTimeout(10);
        r->SendWebRequest();
        for (int i = 0; i < 3000 && !r->isDone(); ++i) {
            eng->Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Copied out because the request ends with this function, while the test reads the message
        // later.
        error = r->error();
        return r->result();
    }
    enginetest::TempDir dir;
    std::string cert, key, error;
    int port = 0;
    pid_t pid = -1;
};

TEST_F(HttpsTest, CertificatesAreVerified) {
    EXPECT_EQ(Fetch(false), WebRequest::Result::ConnectionError);
    // A refused connection gives the same result value, so the text has to show that the
    // certificate was the reason.
    EXPECT_NE(error.find("SSL"), std::string::npos) << error;
    // The same server and certificate now succeed; the one difference is the trusted file.
    EXPECT_EQ(Fetch(true), WebRequest::Result::Success) << error;
}

}  // namespace
