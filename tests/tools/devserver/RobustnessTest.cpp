// The development server against careless and hostile clients, over real HTTP and raw sockets
// on loopback: bytes, sizes and nesting that used to end the process, idle and slow
// connections, oversized bodies, a log that grew without end, secrets in the log and the admin
// views, compressed answers in the log, and what it tells on its standard output.
//
// Index: hostile bytes, sizes and nesting; long remote values; idle and slow connections and the
// connection cap; oversized bodies; the log's size; capped fault delays; redaction in the log;
// compressed answers in the log; access lines and the index page.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "devserver/LevelFolder.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/TempDir.h"

namespace {

using enginetest::TempDir;
using testsupport::DevServerProcess;

constexpr const char* kAppId = "tintora-and-4f7a2c91";
// The tests read a token from data.token in this endpoint's answer, so one registration gives them
// both a secret they sent and a token the server made.
constexpr const char* kRegister = "/ovra/auth/api/v1/tokens/provider/secret";

// A connected socket to the server, or -1.
int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // When socket() fails, fd is already -1; the connect is skipped and the last return hands that
    // -1 on.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server closed this connection within the limit.
bool ClosedByServer(int fd, int limitMs) {
    pollfd p{fd, POLLIN, 0};
    // Zero means the time ran out with nothing to read and a negative value means poll failed;
    // both count as "not closed".
    if (::poll(&p, 1, limitMs) <= 0) {
        return false;
    }
    char byte;
    // Only an orderly end of the stream gives 0. A waiting byte gives 1 and is consumed, and an
    // error such as a reset gives -1, so neither counts as a close.
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// Sends bytes as they are and reads the whole answer (the server closes after one request).
std::string Exchange(int port, const std::string& request) {
    const int fd = Connect(port);
    if (fd < 0) {
        return {};
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    // The five seconds apply to each wait, not to the whole answer. The loop ends when the server
    // closes, on an error or after five silent seconds, and whatever has arrived by then is
    // returned.
    while (::poll(&p, 1, 5000) > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
}

// Sockets closed when the test ends.
struct Sockets {
    // The struct owns the descriptors pushed here, so nothing else may close them.
    std::vector<int> fds;
    ~Sockets() {
        for (const int fd : fds) {
            ::close(fd);
        }
    }
};

// Nested(3) gives [[[]]], which is well-formed JSON: a refusal of such a body comes from its depth
// and not from a syntax error.
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

class DevServerRobustness : public ::testing::Test {
  protected:
    // Reads the member data, so a test that wants a database sets it first. A failed ASSERT_TRUE
    // here returns only from Start, not from the test that called it.
    void Start(std::vector<std::string> extra = {}, bool keepOutput = false) {
        DevServerProcess::Options options;
        options.data = data;
        options.extra = std::move(extra);
        options.keepOutput = keepOutput;
        // The new process is built before the assignment drops the old one. A test that restarts
        // on the same data therefore calls Stop first, or two servers would have the folder open
        // at once.
        server = std::make_unique<DevServerProcess>(options);
        ASSERT_TRUE(server->Running()) << server->Error();
    }
    // Each call makes a new client, so every request has its own connection and a broken one
    // cannot affect the next check.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", server->Port());
        client.set_read_timeout(5, 0);
        client.set_connection_timeout(5, 0);
        return client;
    }
    // A request that every live server answers.
    bool Alive() const {
        auto r = Client().Get("/remote-config");
        return r && r->status == 200;
    }
    // No answer gives null and an unreadable body gives a discarded value instead of an exception.
    // Neither is an array, which is what the callers can test for.
    nlohmann::json Log() const {
        auto r = Client().Get("/admin/requests");
        return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
    }

    // Members are destroyed in reverse order, so the server object goes before the folder it may
    // be writing to.
    TempDir root;
    std::string data;  // empty: in memory
    std::unique_ptr<DevServerProcess> server;
};

// One request as bytes on the wire.
std::string RawPost(const std::string& path, const std::string& body) {
    // Content-Length counts the full body. A prefix of this string that reaches past the blank
    // line is thus a request whose body is still due, which the slow-client test relies on.
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nX-APP-ID: " + kAppId +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

TEST_F(DevServerRobustness, SurvivesTheBytesSizesAndNestingThatEndedIt) {
    const std::string megabyte(1'000'000, 'b');
    const std::string deep = Nested(100'000);
    // In the first case the space after \xfe ends the hex escape. In the 101 deep case the object
    // around Nested(100) is itself a level, which makes 100 + 1. The echo accepts the 100,000 deep
    // body that the other endpoints refuse, so there it still has to get through the request log.
    const struct {
        const char* name;
        std::string request;
        const char* status;
    } cases[] = {
        {"a header byte that is not UTF-8",
         "GET /echo/bytes HTTP/1.1\r\nHost: x\r\nX-Name: a\xff\xfe z\r\n\r\n", "200"},
        {"30,000 characters",
         RawPost("/echo/long", nlohmann::json{{"note", std::string(30'000, 'a')}}.dump()), "200"},
        {"1 MB value", RawPost("/echo/long", nlohmann::json{{"note", megabyte}}.dump()), "200"},
        {"1 MB token values",
         RawPost("/echo/long?token=" + std::string(5'000, 'c'),
                 nlohmann::json{{"token", megabyte}, {"t", "token=" + megabyte}}.dump()),
         "200"},
        {"100,000 deep body", RawPost("/echo/deep", deep), "200"},
        {"100,000 deep remote value", RawPost("/admin/remote-config", "{\"deep\":" + deep + "}"),
         "400"},
        {"101 deep remote value", RawPost("/admin/remote-config", "{\"deep\":" + Nested(100) + "}"),
         "400"},
        {"100,000 deep sign-in", RawPost("/cloud/signin", deep), "400"},
        {"100,000 deep registration", RawPost(kRegister, deep), "400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh in-memory server for each case ties a crash or a bad exit status to one request
        // and keeps the entries of earlier cases out of the log.
        Start();
        const std::string answer = Exchange(server->Port(), c.request);
        EXPECT_TRUE(answer.starts_with(std::string("HTTP/1.1 ") + c.status))
            << answer.substr(0, 200);
        EXPECT_TRUE(Alive());
        const auto log = Log();
        EXPECT_TRUE(log.is_array()) << "the request log must stay readable";
        // An unreadable log has already been reported above; the empty array then skips the loop
        // instead of indexing into something that is no list.
        for (const auto& entry : log.is_array() ? log : nlohmann::json::array()) {
            if (entry["path"] == "/echo/bytes") {
                // The doubled backslash means the log holds the visible text \xff\xfe, eight plain
                // characters in place of the two raw bytes, so the entry can be written as JSON.
                EXPECT_EQ(entry["headers"]["X-Name"], "a\\xff\\xfe z");
            }
            // Only the token in the query of the 1 MB token case is made of c, so ten in a row
            // mean that it leaked. The b values cannot be searched for in the same way, because
            // the note case logs them legitimately.
            EXPECT_EQ(entry.dump().find("cccccccccc"), std::string::npos) << "a token value";
        }
        EXPECT_EQ(server->Stop(), 0);
    }
}

TEST_F(DevServerRobustness, ALongRemoteValueIsServedAndLoggedAcrossRestarts) {
    data = root.str() + "/data";
    Start();
    // The token stands at the very end of the second value, so redaction has to work through a
    // million characters before it reaches it.
    const nlohmann::json values{{"long", std::string(30'000, 'x')},
                                {"longer", std::string(1'000'000, 'y') + "&token=T-1"}};
    auto set = Client().Post("/admin/remote-config", values.dump(), "application/json");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->status, 200);
    // The first round reads the values from the server that took them, the second from one that
    // was started on the same folder afterwards. The last Start shows that the folder opens once
    // more.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto r = Client().Get("/remote-config");  // logged, and so redacted
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        EXPECT_EQ(nlohmann::json::parse(r->body)["long"], values["long"]);
        ASSERT_TRUE(Alive());
        ASSERT_EQ(server->Stop(), 0);
        Start();
    }
}

TEST_F(DevServerRobustness, IdleAndSlowConnectionsDoNotStallOtherRequests) {
    // This process holds the client end of every connection, so it needs the files too. The limit
    // is raised before Start because child processes inherit it.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // The test opens 1,000 idle and 120 slow sockets; 1,200 leaves 80 for everything else.
    if (limit.rlim_cur < 1200) {
        GTEST_SKIP() << "1,000 connections need more files than this system allows";
    }
    Start();
    Sockets idle;
    for (int i = 0; i < 1000; ++i) {
        const int fd = Connect(server->Port());
        ASSERT_GE(fd, 0) << "connection " << i;
        idle.fds.push_back(fd);
    }
    EXPECT_TRUE(Alive()) << "while 1,000 connections send nothing";

    // Sixty clients that send a request's head a byte at a time, and sixty that send a whole
    // head and then their small body a byte at a time.
    Sockets slow;
    // There is no blank line after this, so the head never ends: each dripped X only makes the
    // next header line longer.
    const std::string head = "GET /remote-config HTTP/1.1\r\n";
    // The head takes 123 bytes, so the cut at 200 sends 77 of the 1,000 body bytes. The other 923,
    // at no more than ten a second, would need over 90 seconds, so these requests stay unfinished
    // throughout the checks.
    const std::string withBody = RawPost("/echo/slow", std::string(1000, 'X')).substr(0, 200);
    for (int i = 0; i < 120; ++i) {
        const int fd = Connect(server->Port());
        ASSERT_GE(fd, 0);
        const std::string& start = i % 2 == 0 ? head : withBody;
        ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        slow.fds.push_back(fd);
    }
    // Atomic because the test thread clears it while the drip thread reads it. The list of sockets
    // needs no lock, as it no longer changes once the thread has started.
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        while (dripping) {
            for (const int fd : slow.fds) {
                ::send(fd, "X", 1, MSG_NOSIGNAL);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (int i = 0; i < 3; ++i) {
        // EXPECT and not ASSERT: an early return would destroy a thread that has not been joined,
        // and that ends the whole test program.
        EXPECT_TRUE(Alive()) << "while 120 clients drip their requests, request " << i;
    }
    dripping = false;
    // Joined before the sockets go out of scope, so the thread never sends on a closed descriptor
    // or on a number that has been reused.
    drip.join();
    // The test still holds all its sockets here, so the server has to shut down cleanly without
    // waiting for the clients to leave.
    EXPECT_EQ(server->Stop(), 0);
}

TEST_F(DevServerRobustness, BeyondTheConnectionCapTheLongestWaitingIsClosed) {
    Start({"--max-connections", "50"});
    Sockets waiting;
    for (int i = 0; i < 60; ++i) {
        const int fd = Connect(server->Port());
        ASSERT_GE(fd, 0);
        waiting.fds.push_back(fd);
        // The pause lets the server take the connections one by one; the checks below depend on
        // index 0 being the longest waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // in this order
    }
    // This request is connection 61. With 50 allowed, 61 - 50 = 11 have to go, which are indexes 0
    // to 10.
    ASSERT_TRUE(Alive());  // and the newest connection is served
    // The eleven oldest made room for the last ten and the request above.
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(ClosedByServer(waiting.fds[i], 3000)) << "connection " << i;
    }
    // A connection that stays open uses up the whole wait, so the limit is short here, while the
    // 3,000 ms above is only an upper bound.
    EXPECT_FALSE(ClosedByServer(waiting.fds.back(), 200));
}

TEST_F(DevServerRobustness, BodiesOverTheLimitAreAnswered413) {
    // The limit itself is still allowed: 100 bytes pass and 101 do not. The default lies somewhere
    // from 1 MB up to just below 5 MB, and the flag is read both as two arguments and with an
    // equals sign.
    const struct {
        std::vector<std::string> flags;
        std::size_t size;
        int status;
    } cases[] = {
        {{}, 5 * 1024 * 1024, 413},
        {{}, 1024 * 1024, 200},
        {{"--max-body", "100"}, 101, 413},
        {{"--max-body=100"}, 100, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes");
        Start(c.flags);
        auto r = Client().Post("/echo/upload", std::string(c.size, 'u'), "text/plain");
        // A refused upload must still get an answer. If the connection broke before the client
        // could read it, r would hold an error and no 413.
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        EXPECT_EQ(r->status, c.status);
        if (c.status == 413) {
            EXPECT_NE(r->body.find("longer than"), std::string::npos) << r->body;
        }
        EXPECT_TRUE(Alive());
        EXPECT_EQ(server->Stop(), 0);
    }
}

TEST_F(DevServerRobustness, TheRequestLogKeepsOnlyTheNewestEntries) {
    for (const bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "database file" : "in memory");
        // Set before Start, which passes it on; the empty string goes back to a log in memory.
        data = onDisk ? root.str() + "/ring" : "";
        Start({"--log-limit", "3"});
        for (int i = 1; i <= 5; ++i) {
            Client().Get("/echo/" + std::to_string(i));
        }
        // Asking for the log leaves no entry of its own, or the exact lists below would contain
        // /admin/requests and lose an echo.
        auto paths = [&] {
            std::vector<std::string> list;
            for (const auto& entry : Log()) {
                list.push_back(entry["path"]);
            }
            return list;
        };
        EXPECT_EQ(paths(), (std::vector<std::string>{"/echo/3", "/echo/4", "/echo/5"}));
        ASSERT_EQ(server->Stop(), 0);
        if (onDisk) {
            // A smaller ring cuts what the file kept at once.
            Start({"--log-limit", "2"});
            // The file held 3, 4 and 5. With a limit of 2 the entry for 3 is gone before any new
            // request is logged.
            EXPECT_EQ(paths(), (std::vector<std::string>{"/echo/4", "/echo/5"}));
            ASSERT_EQ(server->Stop(), 0);
        }
    }
}

TEST_F(DevServerRobustness, FaultDelaysAreCapped) {
    Start();
    // The cap of 60,000 is itself allowed and holds for drip as well as delay. The first number
    // fits in 64 bits, so the cap has to refuse it and not a failed conversion. No request to
    // /echo/ follows, so the accepted delay never holds up the test.
    const struct {
        const char* rule;
        int status;
    } cases[] = {
        {R"({"prefix":"/echo/","mode":"delay 999999999999999"})", 400},
        {R"({"prefix":"/echo/","mode":"delay 60001"})", 400},
        {R"({"prefix":"/echo/","mode":"drip 86400000"})", 400},
        {R"({"prefix":"/echo/","mode":"delay 60000"})", 200},
        {R"({"prefix":"/echo/","mode":"drip 50"})", 200},
    };
    for (const auto& c : cases) {
        auto r = Client().Post("/admin/faults", c.rule, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << c.rule << ": " << r->body;
    }
}

TEST_F(DevServerRobustness, TheDeviceIdIsRedactedInTheLogAndShownAsADigest) {
    Start();
    const std::string secret = "device-secret-0c4f9e";
    auto registered = Client().Post(kRegister, {{"X-APP-ID", kAppId}},
                                    nlohmann::json{{"secret", secret}}.dump(), "application/json");
    ASSERT_TRUE(registered && registered->status == 200);
    const std::string token = nlohmann::json::parse(registered->body)["data"]["token"];
    // The same secret stands under two names, so the searches below fail if either of them is
    // missed.
    const nlohmann::json record{{"deviceId", secret},
                                {"androidId", secret},
                                {"deviceToken", "push-1"},
                                {"model", "test phone"}};
    auto uploaded = Client().Post("/ovra/device/api/v1/devices",
                                  {{"X-APP-ID", kAppId}, {"X-ACCESS-TOKEN", token}}, record.dump(),
                                  "application/json");
    ASSERT_TRUE(uploaded);
    ASSERT_EQ(uploaded->status, 200) << uploaded->body;

    auto log = Client().Get("/admin/requests");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->body.find(secret), std::string::npos) << log->body;
    // The token passed through the log twice: in the answer to the registration and in the
    // X-ACCESS-TOKEN header of the upload.
    EXPECT_EQ(log->body.find(token), std::string::npos);

    auto devices = Client().Get("/admin/ovra/devices");
    ASSERT_TRUE(devices);
    EXPECT_EQ(devices->body.find(secret), std::string::npos) << devices->body;
    const auto list = nlohmann::json::parse(devices->body);
    ASSERT_EQ(list.size(), 1u);
    // The digest lets a reader match a device to a secret they already know without the page
    // showing it. The push token is reduced further, to the mere fact that one is set.
    EXPECT_EQ(list[0]["record"]["deviceId"], devserver::LevelFolder::TokenDigest(secret));
    EXPECT_EQ(list[0]["record"]["model"], "test phone");
    EXPECT_EQ(list[0]["record"]["deviceToken"], "<set>");
}

TEST_F(DevServerRobustness, CompressedAnswersAreLoggedAsTheyWereBeforeCompression) {
    Start();
    for (const char* encoding : {"gzip", "br"}) {
        SCOPED_TRACE(encoding);
        // One server handles both rounds, so each uses its own secret.
        const std::string secret = std::string("secret-") + encoding;
        auto r = Client().Post(kRegister, {{"X-APP-ID", kAppId}, {"Accept-Encoding", encoding}},
                               nlohmann::json{{"secret", secret}}.dump(), "application/json");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Encoding"), encoding);
        const std::string token = nlohmann::json::parse(r->body)["data"]["token"];  // decoded

        const auto log = Log();
        ASSERT_FALSE(log.empty());
        // The newest entry comes last, and reading the log adds none, so this is the registration
        // just made.
        const auto& entry = log.back();
        EXPECT_EQ(entry["headers"]["Accept-Encoding"], encoding);
        // The log stores the answer as a string, hence the second parse. Compressed bytes would
        // not parse, and the discarded value is no object.
        const auto response =
            nlohmann::json::parse(entry["response"].get<std::string>(), nullptr, false);
        ASSERT_TRUE(response.is_object()) << entry["response"];
        EXPECT_EQ(response["data"]["token"], "<redacted>");
        EXPECT_EQ(entry.dump().find(token), std::string::npos);
    }
}

TEST_F(DevServerRobustness, OneAccessLinePerRequestUnlessQuietAndAnIndexPage) {
    Start({}, true);
    auto page = Client().Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(page->get_header_value("Content-Type").starts_with("text/html"));
    for (const char* entry : {"/remote-config", "/storage/v0/b/", "/cdn-main/", "/cdn-fallback/",
                              "/echo/", "/ovra/", "/cloud/signin", "/admin/faults",
                              "/admin/remote-config", "/admin/requests", "/admin/reset"}) {
        EXPECT_NE(page->body.find(entry), std::string::npos) << entry;
    }
    // The expected line for this request has no query, and regex_match must match the whole line,
    // so a logged key or token would fail the test.
    Client().Get("/remote-config?key=1&token=T-9");
    Client().Post("/echo/a", "x", "text/plain");
    Client().Get("/nowhere");
    // In the order of the requests, starting with the index page fetched above, because NextLine
    // is called once for each row.
    const struct {
        const char* method;
        const char* path;
        int status;
    } expected[] = {
        {"GET", "/", 200},
        {"GET", "/remote-config", 200},
        {"POST", "/echo/a", 200},
        {"GET", "/nowhere", 404},
    };
    for (const auto& e : expected) {
        std::string line;
        ASSERT_TRUE(server->NextLine(line)) << e.path;
        // Paths enter the pattern unescaped, so a new row should avoid characters that mean
        // something in a regex. A matching line is "GET /nowhere 404 0.3 ms".
        const std::regex form(std::string(e.method) + " " + e.path + " " +
                              std::to_string(e.status) + R"( \d+\.\d ms)");
        EXPECT_TRUE(std::regex_match(line, form)) << line;
    }
    ASSERT_EQ(server->Stop(), 0);

    Start({"--quiet"}, true);
    ASSERT_TRUE(Alive());
    std::string line;
    // Alive has just made a request that would have printed a line without the flag, so half a
    // second of silence means something.
    EXPECT_FALSE(server->NextLine(line, 500)) << line;
}

}  // namespace
