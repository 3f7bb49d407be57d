// The HTTP tool against the development server's echo: worker requests (pool, headers,
// bodies, failures, callbacks on the main thread, workers joined when the tool goes) and
// engine requests.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include <thread>

#include "ContentTest.h"
#include "app/http/HttpTool.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/UnusedPort.h"

using Tools::HttpTool;

namespace {

using testsupport::UnusedPort;

// What the callbacks of one or more requests reported. It has no lock, so it relies on the
// callbacks coming on the thread that runs the frames, and offMainThread records a breach of that.
struct Heard {
    std::vector<std::string> successes;
    std::vector<std::string> failures;
    bool offMainThread = false;
    // Waiting on the sum ends the wait on either outcome, so a wrong one shows up at once in the
    // checks that follow and not as a timeout.
    size_t Count() const { return successes.size() + failures.size(); }
};

// Fixture for the HTTP tests: it looks up the tool that lives with the engine and builds callbacks
// that record into a Heard. Workers do the requests, but their results are expected during Tick,
// on the thread that runs the test.
class HttpToolTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        m_tool = HttpTool::GetInstance();
        ASSERT_NE(m_tool, nullptr);
    }
    // The callback keeps references to the fixture and to `heard`, so both must live until the
    // request has ended or the tool is gone.
    HttpTool::TextCallback Success(Heard& heard) {
        return [this, &heard](const std::string& body) {
            // The |= makes the flag stick: one callback on a wrong thread is not hidden by later
            // ones on the right thread.
            heard.offMainThread |= std::this_thread::get_id() != m_main;
            heard.successes.push_back(body);
        };
    }
    HttpTool::TextCallback Failure(Heard& heard) {
        return [this, &heard](const std::string& error) {
            heard.offMainThread |= std::this_thread::get_id() != m_main;
            heard.failures.push_back(error);
        };
    }
    // The echo answers with JSON holding the method, body, headers and query parameters it
    // received. A "status" parameter in `rest` picks the status it answers with.
    std::string Echo(const std::string& rest = "") const {
        return m_server.Base() + "echo/t" + rest;
    }

    HttpTool* m_tool = nullptr;
    // Taken while the fixture is constructed, on the same thread that later ticks the engine.
    std::thread::id m_main = std::this_thread::get_id();
};

// The pool begins with 5 entries, so the sixth request at the same time has to add one. The pool
// keeps the added entry after the requests are done: its size stays 6 while the pending count
// falls to 0.
TEST_F(HttpToolTest, SixWorkerRequestsAtOnceGrowThePoolByOne) {
    EXPECT_EQ(m_tool->PoolSize(), 5u);
    Heard heard;
    for (int i = 0; i < 6; ++i) {
        m_tool->Get(Echo("?n=" + std::to_string(i)), Success(heard), Failure(heard));
    }
    // Nothing is delivered outside the frame loop, however fast the answers come.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The sleep gave the workers time to finish, but no Tick has run, so the answers must still be
    // held back.
    EXPECT_EQ(heard.Count(), 0u);
    ASSERT_TRUE(RunUntil([&] { return heard.Count() == 6; }));
    EXPECT_EQ(heard.successes.size(), 6u);
    EXPECT_FALSE(heard.offMainThread);
    EXPECT_EQ(m_tool->PoolSize(), 6u);
    EXPECT_EQ(m_tool->PendingCount(), 0u);
}

TEST_F(HttpToolTest, WorkerPostAppliesHeadersAndSendsTheBodyOnlyWhenThereIsOne) {
    // One post and what the echo must report about it. `absent` lists header names that must not
    // have been sent.
    struct Case {
        const char* name;
        std::string body;
        HttpTool::Headers headers;
        std::map<std::string, std::string> expected;  // echoed header -> value
        std::vector<std::string> absent;
    };
    // "UserAgent" is a key of the tool's own that goes out as "User-Agent", so the unmapped name
    // must not appear. The lengths follow from the bodies: {"a":1} is 7 bytes, x=1 is 3, and an
    // empty body still sends a length of 0. With no headers given, no Content-Type is added.
    const Case cases[] = {
        {"mapped and free headers",
         "{\"a\":1}",
         {{"Content-Type", "application/json"},
          {"Accept", "text/plain"},
          {"UserAgent", "Tintora/1"},
          {"Connection", "close"},
          {"X-Game", "tintora"}},
         {{"Content-Type", "application/json"},
          {"Accept", "text/plain"},
          {"User-Agent", "Tintora/1"},
          {"Connection", "close"},
          {"X-Game", "tintora"},
          {"Content-Length", "7"}},
         {"UserAgent"}},
        {"an empty body",
         "",
         {{"Content-Type", "application/octet-stream"}},
         {{"Content-Type", "application/octet-stream"}, {"Content-Length", "0"}},
         {}},
        {"no headers", "x=1", {}, {{"Content-Length", "3"}}, {"Content-Type"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard;
        m_tool->Post(Echo(), c.body, Success(heard), Failure(heard), c.headers);
        ASSERT_TRUE(RunUntil([&] { return heard.Count() == 1; }));
        ASSERT_EQ(heard.successes.size(), 1u) << (heard.failures.empty() ? "" : heard.failures[0]);
        const nlohmann::json echo = nlohmann::json::parse(heard.successes[0]);
        EXPECT_EQ(echo["method"], "POST");
        EXPECT_EQ(echo["body"], c.body);
        for (const auto& [name, value] : c.expected) {
            // The "<missing>" default turns an absent header into a readable mismatch, where a
            // plain look-up would not say what happened.
            EXPECT_EQ(echo["headers"].value(name, "<missing>"), value) << name;
        }
        for (const std::string& name : c.absent) {
            EXPECT_FALSE(echo["headers"].contains(name)) << name;
        }
    }
}

TEST_F(HttpToolTest, WorkerFailuresReachOnFailOnceOnTheMainThread) {
    struct Case {
        const char* name;
        std::string url;
        const char* message;
    };
    // One failure for each stage: no connection, an answer with an error status, and an address
    // refused for its scheme. The message is a fragment that must occur in the error text.
    const Case cases[] = {
        {"a closed port", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/", "connect"},
        {"an error status", Echo("?status=503"), "(503)"},
        {"a scheme that is not HTTP", "file:///etc/passwd", "is not https, nor http"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard;
        m_tool->Get(c.url, Success(heard), Failure(heard));
        ASSERT_TRUE(RunUntil([&] { return heard.Count() == 1; }));
        // The first failure has arrived already; three more frames would bring out a second
        // callback for the same request.
        Frames(3);
        EXPECT_TRUE(heard.successes.empty());
        ASSERT_EQ(heard.failures.size(), 1u);
        EXPECT_NE(heard.failures[0].find(c.message), std::string::npos) << heard.failures[0];
        EXPECT_FALSE(heard.offMainThread);
    }
}

// Sends a marked body on a request that fails, then runs the tool's self-test, with logging on
// throughout. The log must hold the self-test's answer, which proves that logging worked, but not
// the marked body.
TEST_F(HttpToolTest, RequestBodiesNeverReachTheLog) {
    const bool enabled = Debuger::EnableLog.load();
    Debuger::EnableLog = true;
    LogCapture log;
    Heard heard;
    // Status 500 takes the request through the error path, where an error line might be tempted to
    // quote the body.
    m_tool->Post(Echo("?status=500"), "password=SECRET-BODY", Success(heard), Failure(heard));
    HttpTool::cfg_TestUrl = Echo();
    m_tool->TestHttp();
    // The self-test has no callback to wait on, so its log line serves as the sign that it is
    // done.
    ASSERT_TRUE(RunUntil([&] {
        return heard.Count() == 1 && log.All().find("TestOnSuccess") != std::string::npos;
    }));
    EXPECT_EQ(log.All().find("SECRET-BODY"), std::string::npos) << log.All();
    // The self-test's own answer is logged: the echo of its empty octet-stream post.
    EXPECT_NE(log.All().find("application/octet-stream"), std::string::npos) << log.All();
    Debuger::EnableLog = enabled;
}

// The server holds both answers back, so the two workers are still busy when the engine is
// destroyed. `heard` is a local of this test, and a callback that came later would write into it
// after its end.
TEST_F(HttpToolTest, WorkersStillRunningAreAbortedAndJoinedWhenTheToolGoes) {
    m_server.Fault("/echo/", "hang");
    Heard heard;
    m_tool->Get(Echo(), Success(heard), Failure(heard));
    m_tool->Post(Echo(), "x", Success(heard), Failure(heard));
    Frames(5);
    // Both requests are still open, so the engine's end below really meets running workers.
    EXPECT_EQ(m_tool->PendingCount(), 2u);
    // Destroying the engine destroys the tool: both workers end and are joined, and no
    // callback runs after the tool is gone.
    m_engine.reset();
    EXPECT_EQ(heard.Count(), 0u);
    // The accessor reports null once the tool is gone, and m_tool must not be used from here on.
    EXPECT_EQ(HttpTool::GetInstance(), nullptr);
}

// These overloads run on the engine's own web requests. They hand over the request object where
// the worker overloads hand over the body text, and the explicit RequestCallback at the call picks
// them.
TEST_F(HttpToolTest, EngineRequestsHandOverTheRequestOrTheErrorText) {
    std::string got;
    std::string failed;
    int passed = 0;
    m_tool->Get(Echo("?q=1"),
                HttpTool::RequestCallback([&](engine::WebRequest& r) { got = r.text(); }),
                HttpTool::TextCallback([&](const std::string& e) { failed = e; }));
    // The extra argument, 42, is passed through to the callback. `passed` stays 0 until an answer
    // comes and turns -1 on a status other than 200, so 42 proves both the answer and the value.
    m_tool->Get<int>(
        Echo(), 42,
        [&](engine::WebRequest& r, const int& t) { passed = r.responseCode() == 200 ? t : -1; },
        nullptr);
    ASSERT_TRUE(RunUntil([&] { return !got.empty() && passed != 0; }));
    EXPECT_EQ(nlohmann::json::parse(got)["params"]["q"], "1");
    EXPECT_EQ(passed, 42);
    EXPECT_TRUE(failed.empty());

    // Post with the engine's form headers, with headers of its own, and a failing one.
    std::map<std::string, nlohmann::json> posted;  // by body
    // No headers are given, so the engine's form type is expected below. Answers are filed by
    // their body because the two posts may finish in either order.
    m_tool->Post(Echo(), "a=1", HttpTool::RequestCallback([&](engine::WebRequest& r) {
                     auto j = nlohmann::json::parse(r.text());
                     posted[j["body"]] = j;
                 }),
                 nullptr);
    m_tool->Post(Echo(), "{}", HttpTool::RequestCallback([&](engine::WebRequest& r) {
                     auto j = nlohmann::json::parse(r.text());
                     posted[j["body"]] = j;
                 }),
                 nullptr, HttpTool::Headers{{"Content-Type", "application/json"}, {"X-Game", "t"}});
    // A 404 must go to the error callback. Were the request callback to run, it would set `passed`
    // to -2 and break the check for 42 at the end.
    m_tool->Post(Echo("?status=404"), "",
                 HttpTool::RequestCallback([&](engine::WebRequest&) { passed = -2; }),
                 HttpTool::TextCallback([&](const std::string& e) { failed = e; }));
    ASSERT_TRUE(RunUntil([&] { return posted.size() == 2 && !failed.empty(); }));
    EXPECT_EQ(posted["a=1"]["headers"]["Content-Type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(posted["{}"]["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(posted["{}"]["headers"]["X-Game"], "t");
    EXPECT_NE(failed.find("404"), std::string::npos) << failed;
    EXPECT_EQ(passed, 42);
}

// A hostile server of the test's own: redirects to a listener on 127.0.0.2 are refused by the
// workers too (never connected to), same-origin ones are followed, and an endless answer stops
// at the tool's cap.
TEST_F(HttpToolTest, WorkersKeepToTheOriginAndTheAnswerCap) {
    // Two listeners: `hostile` answers the requests, and `elsewhere` counts connections to the
    // second origin. Four requests run together and cover a refused GET, a refused POST, a
    // followed redirect and an endless body.
    testsupport::LoopbackServer hostile;
    testsupport::Witness elsewhere;
    ASSERT_TRUE(elsewhere.Listening());
    // Written on a server thread and read by the test, hence atomic.
    std::atomic<std::size_t> sent{0};
    hostile.Http().Get("/away", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", elsewhere.Url("/stolen?token=SECRET-Q"));
    });
    // Status 307 asks the client to repeat the same method and body at the new address, so
    // following it would carry the posted JSON and the token header to the other origin.
    hostile.Http().Post("/away", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 307;
        res.set_header("Location", elsewhere.Url("/stolen"));
    });
    hostile.Http().Get("/near", [](const httplib::Request&, httplib::Response& res) {
        res.status = 301;
        // A path without a host stays on the same origin, so this redirect is followed.
        res.set_header("Location", "/hello");
    });
    hostile.Http().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    hostile.Http().Get("/endless", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, 'x');
            // Blocks of 64 KiB go out until the write fails, which happens once the client has
            // closed the connection. The bound of 1 GiB ends the answer for a client that keeps on
            // reading.
            if (sent.load() > (std::size_t{1} << 30) || !sink.write(block.data(), block.size()))
                return false;
            sent += block.size();
            return true;
        });
    });
    ASSERT_TRUE(hostile.Start());

    LogCapture log;
    Heard away, posted, near, endless;
    m_tool->Get(hostile.Url("/away"), Success(away), Failure(away));
    m_tool->Post(hostile.Url("/away"), "{\"secret\":\"S\"}", Success(posted), Failure(posted),
                 {{"X-ACCESS-TOKEN", "T"}});
    m_tool->Get(hostile.Url("/near"), Success(near), Failure(near));
    m_tool->Get(hostile.Url("/endless"), Success(endless), Failure(endless));
    ASSERT_TRUE(RunUntil(
        [&] { return away.Count() + posted.Count() + near.Count() + endless.Count() == 4; }));
    for (const Heard* refused : {&away, &posted}) {
        ASSERT_EQ(refused->failures.size(), 1u);
        EXPECT_NE(refused->failures[0].find("to another origin"), std::string::npos)
            << refused->failures[0];
    }
    // Two lines, one for the GET and one for the POST. The target is named without its query, and
    // the next check makes sure that the query's value is nowhere in the log.
    EXPECT_EQ(log.Count("Web request refused: a redirect from " + hostile.Url("/away") +
                        " to another origin: " + elsewhere.Url("/stolen")),
              2u);
    EXPECT_EQ(log.All().find("SECRET-Q"), std::string::npos);
    // Zero connections is stronger than a reported failure: the workers decided before contacting
    // the other address.
    EXPECT_EQ(elsewhere.Connections(), 0);
    ASSERT_EQ(near.successes.size(), 1u);
    EXPECT_EQ(near.successes[0], "hello");
    ASSERT_EQ(endless.failures.size(), 1u);
    EXPECT_NE(endless.failures[0].find("larger than"), std::string::npos) << endless.failures[0];
    // `sent` counts what the server wrote, which runs ahead of what the client has read because of
    // buffers on the way. The 64 MiB on top of the cap leaves room for that.
    EXPECT_LT(sent.load(), HttpTool::cfg_MaxAnswerBytes + (std::size_t{64} << 20));
}

// An HTTPS server on loopback (the openssl tool) whose certificate nobody trusts.
TEST_F(HttpToolTest, AnUntrustedCertificateIsAFailure) {
    if (std::system("openssl version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no openssl";
    }
    const std::string cert = (m_root / "cert.pem").string();
    const std::string key = (m_root / "key.pem").string();
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const int port = UnusedPort();
    const pid_t pid = fork();
    // The child becomes the openssl server with its output thrown away. If exec fails it must
    // leave by _exit, which skips the exit handlers and buffered output copied from the test
    // process.
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("openssl", "openssl", "s_server", "-accept", std::to_string(port).c_str(), "-cert",
               cert.c_str(), "-key", key.c_str(), "-www", "-quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    Heard heard;
    // The server needs a moment to listen: a refused connection is tried again.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Each attempt starts with empty records, so the checks after the loop see the last
        // attempt alone.
        heard = Heard{};
        m_tool->Get("https://127.0.0.1:" + std::to_string(port) + "/", Success(heard),
                    Failure(heard));
        ASSERT_TRUE(RunUntil([&] { return heard.Count() == 1; }));
        // Any result other than a refused connection is final, be it a success or a certificate
        // error. Up to 50 tries with 50 ms between them give the server at least 2.5 seconds to
        // start.
        if (heard.failures.empty() ||
            heard.failures[0].find("Couldn't connect") == std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The server is stopped and reaped before the checks, so a failing one leaves no child process
    // behind.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(heard.successes.empty());
    ASSERT_EQ(heard.failures.size(), 1u);
    // Tells a failed TLS handshake from a server that never came up, which would leave a
    // connection error here.
    EXPECT_NE(heard.failures[0].find("SSL"), std::string::npos) << heard.failures[0];
}

}  // namespace
