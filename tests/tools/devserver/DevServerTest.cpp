// tintora-devserver as the game and the tests meet it: a process on a free loopback port,
// spoken to over real HTTP.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devserver/LevelFolder.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/TempDir.h"

namespace {

using enginetest::TempDir;
using testsupport::DevServerProcess;

// Object names follow this prefix with their slashes as %2F. The leading slash suits request
// targets; it is cut off where the prefix is joined to BaseUrl(), which ends with one.
constexpr const char* kStorage = "/storage/v0/b/tintora-levels.appspot.com/o/";
constexpr const char* kStage = R"({"stage_id":"s1","levels":[]})";

// A server with a small published folder: one stage object with its download token.
class DevServerTest : public ::testing::Test {
  protected:
    // Only files are laid out here. The server is started by each test, so that a test can add
    // files of its own first.
    DevServerTest() {
        // The first "levels" is the published folder, the second already belongs to the object
        // name "levels/7/s1.json".
        root.Write("levels/levels/7/s1.json", kStage);
        // The tokens file maps an object name to the digest of its token; requests carry the plain
        // "tok-s1".
        root.Write(
            "levels/.tokens.json",
            nlohmann::json{{"levels/7/s1.json", devserver::LevelFolder::TokenDigest("tok-s1")}}
                .dump());
        root.Write("outside.json", "secret");  // beside the folder, never served
        std::filesystem::create_directories(data);
    }

    // May be called again for a restart on the same folders. The client is rebuilt with the server
    // because it is bound to the port of the process it was made for.
    void StartServer() {
        DevServerProcess::Options options;
        options.data = data;
        options.levels = levels;
        options.settingsOut = data + "/game.json";
        server = std::make_unique<DevServerProcess>(options);
        ASSERT_TRUE(server->Running()) << server->Error();
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        // Five seconds bound a request that gets no answer; tests that provoke a hang shorten this
        // to one.
        client->set_read_timeout(5, 0);
    }

    // No answer is recorded as a failure and gives a null value. A body that is not JSON gives a
    // discarded value instead of an exception, so the checks that follow fail in the ordinary way.
    nlohmann::json Json(const httplib::Result& r) {
        EXPECT_TRUE(r) << httplib::to_string(r.error());
        return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
    }

    // The rule is in force once this returns, and applies to the requests sent after it.
    void Fault(const std::string& rule) {
        auto r = client->Post("/admin/faults", rule, "application/json");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
    }

    // The order of these members matters: both paths are built from root, so it comes first.
    // Destruction runs backwards, so client and server are gone before the folder is.
    TempDir root;
    const std::string data = root.str() + "/data";
    const std::string levels = root.str() + "/levels";
    std::unique_ptr<DevServerProcess> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(DevServerTest, AnnouncesItselfWritesGameSettingsAndStopsCleanly) {
    StartServer();
    EXPECT_EQ(server->BaseUrl(), "http://127.0.0.1:" + std::to_string(server->Port()) + "/");
    std::ifstream in(data + "/game.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto settings = nlohmann::json::parse(text.str());
    const std::string base = server->BaseUrl();
    EXPECT_EQ(settings["remote_config_url"], base + "remote-config");
    // substr(1) drops the slash that BaseUrl() already supplies.
    EXPECT_EQ(settings["storage_prefix"], base + std::string(kStorage).substr(1));
    EXPECT_EQ(settings["cdn_main"], base + "cdn-main/");
    EXPECT_EQ(settings["cdn_fallback"], base + "cdn-fallback/");
    EXPECT_EQ(settings["backend_url"], base + "ovra/");

    // The settings' addresses are the ones the server answers on.
    auto r = client->Get(std::string(kStorage) + "levels%2F7%2Fs1.json?alt=media&token=tok-s1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, kStage);
    EXPECT_EQ(server->Stop(), 0);
}

TEST_F(DevServerTest, EchoTellsMethodHeadersAndBody) {
    StartServer();
    auto r =
        client->Put("/echo/any/path?x=1", {{"X-Probe", "p1"}}, "{\"a\":[1,2]}", "application/json");
    const auto echo = Json(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(echo["method"], "PUT");
    // The path comes back without its query, which is split into params.
    EXPECT_EQ(echo["path"], "/echo/any/path");
    EXPECT_EQ(echo["params"]["x"], "1");
    EXPECT_EQ(echo["headers"]["X-Probe"], "p1");
    EXPECT_EQ(echo["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(echo["body"], "{\"a\":[1,2]}");

    // The status parameter picks the answer's status; a value that is not a number is itself a bad
    // request.
    EXPECT_EQ(client->Get("/echo?status=418")->status, 418);
    EXPECT_EQ(client->Get("/echo?status=abc")->status, 400);
}

TEST_F(DevServerTest, StorageChecksTokenAndNameAndTheContentHostsServeTheSameFiles) {
    StartServer();
    const std::string object = std::string(kStorage) + "levels%2F7%2Fs1.json";
    // An existing object with a wrong or absent token gives 403, a request without alt=media 400,
    // and a name that is not served 404, whether it is absent, in another bucket, hidden or
    // outside the folder. The content hosts ask for no token. Both outside names would lead to
    // root/outside.json if followed: "levels/levels/../../outside.json" climbs two folders from
    // root/levels/levels. Its dots are sent as %2E, so the check has to hold for the decoded path.
    const struct {
        std::string target;
        int status;
    } cases[] = {
        {object + "?alt=media&token=tok-s1", 200},
        {object + "?alt=media&token=wrong", 403},
        {object + "?alt=media", 403},
        {object + "?token=tok-s1", 400},
        {"/storage/v0/b/other-bucket/o/levels%2F7%2Fs1.json?alt=media&token=tok-s1", 404},
        {std::string(kStorage) + "levels%2Fnone.json?alt=media&token=tok-s1", 404},
        {std::string(kStorage) + "..%2Foutside.json?alt=media", 404},
        {std::string(kStorage) + ".tokens.json?alt=media", 404},
        {"/cdn-main/levels/7/s1.json", 200},
        {"/cdn-fallback/levels/7/s1.json", 200},
        {"/cdn-main/levels/7/none.json", 404},
        {"/cdn-main/levels/%2E%2E/%2E%2E/outside.json", 404},
        {"/cdn-fallback/.tokens.json", 404},
    };
    for (const auto& c : cases) {
        auto r = client->Get(c.target);
        ASSERT_TRUE(r) << c.target;
        EXPECT_EQ(r->status, c.status) << c.target << ": " << r->body;
        if (c.status == 200) {
            EXPECT_EQ(r->body, kStage) << c.target;
        } else {
            // A refusal must not carry the outside file's text, and has to be JSON that names an
            // error.
            EXPECT_EQ(r->body.find("secret"), std::string::npos) << c.target;
            EXPECT_TRUE(Json(r).contains("error")) << c.target;
        }
    }
}

TEST_F(DevServerTest, FaultModesBreakOnlyTheirPrefixAndEndAfterTheirCount) {
    StartServer();
    const std::string main = "/cdn-main/levels/7/s1.json";
    const std::string fallback = "/cdn-fallback/levels/7/s1.json";

    // The fallback request between the two failures must not use up the count: main fails twice,
    // and its third request is served.
    Fault(R"({"prefix":"/cdn-main/","mode":"status 503","count":2})");
    EXPECT_EQ(client->Get(main)->status, 503);
    EXPECT_EQ(client->Get(fallback)->status, 200);
    EXPECT_EQ(client->Get(main)->status, 503);
    EXPECT_EQ(client->Get(main)->body, kStage);

    Fault(R"({"prefix":"/cdn-main/","mode":"drop","count":1})");
    auto dropped = client->Get(main);
    // A result without a response tests as false, unlike an error status, which is still an
    // answer.
    EXPECT_FALSE(dropped) << "a dropped connection gives no answer";
    EXPECT_EQ(client->Get(main)->body, kStage);

    // A truncated body is the client's error: the promised length never arrives.
    Fault(R"({"prefix":"/cdn-main/","mode":"truncate 5","count":1})");
    // The bytes are collected as they arrive, since the failed result has no body to look at
    // afterwards. Returning true asks for more.
    std::string received;
    auto cut = client->Get(main, [&](const char* d, size_t n) {
        received.append(d, n);
        return true;
    });
    EXPECT_FALSE(cut);
    // The five bytes that get through are {"sta, the start of the real body.
    EXPECT_EQ(received, std::string(kStage).substr(0, 5));

    Fault(R"({"prefix":"/cdn-main/","mode":"garbage","count":1})");
    auto garbage = client->Get(main);
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->status, 200);
    // The status looks like success, so only parsing shows the damage. With exceptions off, text
    // that is not JSON parses to a discarded value.
    EXPECT_TRUE(nlohmann::json::parse(garbage->body, nullptr, false).is_discarded());

    Fault(R"({"prefix":"/cdn-main/","mode":"delay 300","count":1})");
    // The clock starts before the request, so the measured time covers the whole delay; a steady
    // clock is not moved by changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    auto delayed = client->Get(main);
    ASSERT_TRUE(delayed);
    EXPECT_EQ(delayed->body, kStage);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    // A hang lasts until the rule is cleared: the client gives up first.
    Fault(R"({"prefix":"/cdn-main/","mode":"hang"})");
    // This rule has no count, so a request that timed out does not end it.
    client->set_read_timeout(1, 0);
    EXPECT_FALSE(client->Get(main));
    auto rules = Json(client->Get("/admin/faults"));
    // Just the hang is listed: the counted rules above left the list once they were used up.
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]["mode"], "hang");
    EXPECT_EQ(client->Delete("/admin/faults")->status, 200);
    EXPECT_EQ(client->Get(main)->body, kStage);

    // Bad rules are refused with the reason; the admin API itself cannot be faulted.
    auto refused =
        client->Post("/admin/faults", R"({"prefix":"/admin/","mode":"drop"})", "application/json");
    // "drop" is a valid mode, as used above, so it is the prefix that is refused here.
    EXPECT_EQ(refused->status, 400);
    EXPECT_TRUE(Json(refused).contains("error"));
    EXPECT_EQ(client->Post("/admin/faults", "{oops", "application/json")->status, 400);
}

TEST_F(DevServerTest, HungRequestIsLoggedAtOnceAndDoesNotKeepTheServerFromStopping) {
    StartServer();
    Fault(R"({"prefix":"/cdn-main/","mode":"hang"})");
    client->set_read_timeout(1, 0);
    EXPECT_FALSE(client->Get("/cdn-main/levels/7/s1.json"));
    // The hung request is in the log at once, unanswered, ahead of what comes after it.
    client->set_read_timeout(5, 0);
    // The answer does not matter; the request is there to be logged second.
    client->Get("/cdn-fallback/levels/7/s1.json");
    const auto log = Json(client->Get("/admin/requests"));
    // Two entries, although the rule was also posted and the log itself fetched: calls to the
    // admin API are not logged.
    ASSERT_EQ(log.size(), 2u) << log.dump(2);
    EXPECT_EQ(log[0]["fault"], "hang");
    // Status 0 stands for a request that has had no answer.
    EXPECT_EQ(log[0]["status"], 0);
    EXPECT_EQ(log[1]["path"], "/cdn-fallback/levels/7/s1.json");
    // The rule is still in force here, and the server has to exit with 0 all the same.
    EXPECT_EQ(server->Stop(), 0);
}

TEST_F(DevServerTest, RequestLogRedactsEveryTokenAndSkipsTheAdminApi) {
    StartServer();
    // Query, header and body each carry a different token, so a failure tells which place let one
    // through. The storage request below adds a real download token.
    client->Post("/echo/sign-in?alt=media&token=Q-TOKEN-1",
                 {{"X-ACCESS-TOKEN", "H-TOKEN-2"}, {"X-UID", "u-7"}},
                 R"({"customToken":"B-TOKEN-3","name":"p"})", "application/json");
    client->Get(std::string(kStorage) + "levels%2F7%2Fs1.json?alt=media&token=tok-s1");
    auto r = client->Get("/admin/requests");
    ASSERT_TRUE(r);
    // The search goes over the raw text of the log, so a token is found in whichever field it
    // turns up.
    for (const char* secret : {"Q-TOKEN-1", "H-TOKEN-2", "B-TOKEN-3", "tok-s1"}) {
        EXPECT_EQ(r->body.find(secret), std::string::npos) << secret;
    }
    const auto log = Json(r);
    ASSERT_EQ(log.size(), 2u) << log.dump(2);
    EXPECT_EQ(log[0]["method"], "POST");
    EXPECT_EQ(log[0]["path"], "/echo/sign-in");
    // Only the token's value is replaced; the parameter names and alt=media stay readable, as does
    // X-UID below.
    EXPECT_EQ(log[0]["query"], "alt=media&token=<redacted>");
    EXPECT_EQ(log[0]["headers"]["X-ACCESS-TOKEN"], "<redacted>");
    EXPECT_EQ(log[0]["headers"]["X-UID"], "u-7");
    // The log keeps the body as text, so it has to be parsed a second time.
    EXPECT_EQ(nlohmann::json::parse(log[0]["body"].get<std::string>())["customToken"],
              "<redacted>");
    EXPECT_EQ(log[1]["status"], 200);
    // The log holds the answer as JSON written out anew, not its original bytes: dump() sorts the
    // keys, so "levels" comes before "stage_id" here, the reverse of kStage.
    EXPECT_EQ(log[1]["response"], nlohmann::json::parse(kStage).dump());
}

TEST_F(DevServerTest, RemoteConfigIsSetThroughAdminKeptAcrossRestartsAndReset) {
    // Written before the start, so that the server finds it in its data folder.
    root.Write("data/remote-config.json", R"({"gate_level": "100"})");
    StartServer();
    EXPECT_EQ(Json(client->Get("/remote-config")),
              nlohmann::json::parse(R"({"gate_level":"100"})"));

    auto set = client->Post("/admin/remote-config",
                            R"({"gate_level":"1","cdn_config":{"main":"http://127.0.0.1/"}})",
                            "application/json");
    ASSERT_EQ(set->status, 200) << set->body;
    const auto doc = Json(client->Get("/remote-config"));
    EXPECT_EQ(doc["gate_level"], "1");
    // A value that is not text is kept as its JSON text, as the game reads every value.
    EXPECT_EQ(nlohmann::json::parse(doc["cdn_config"].get<std::string>())["main"],
              "http://127.0.0.1/");
    // The document has to be an object; a list is valid JSON but is refused.
    EXPECT_EQ(client->Post("/admin/remote-config", "[1]", "application/json")->status, 400);

    // StartServer creates the new process before it lets go of the old one, so without this stop
    // two servers would be running on one data folder.
    ASSERT_EQ(server->Stop(), 0);
    StartServer();
    // The value set through the admin API has to win over the "100" the test began with.
    EXPECT_EQ(Json(client->Get("/remote-config"))["gate_level"], "1");

    // Without a count the rule would last, so the 200 after the reset shows that the reset removed
    // it.
    Fault(R"({"prefix":"/remote-config","mode":"status 500"})");
    EXPECT_EQ(client->Get("/remote-config")->status, 500);
    EXPECT_EQ(client->Post("/admin/reset", "", "application/json")->status, 200);
    EXPECT_EQ(client->Get("/remote-config")->status, 200);
    EXPECT_TRUE(Json(client->Get("/admin/faults")).empty());
    // The one entry is the request made since the reset; those before it are gone from the log.
    EXPECT_EQ(Json(client->Get("/admin/requests")).size(), 1u);
}

// What the server printed and its exit status, for command lines that end by themselves.
struct Outcome {
    // Stays negative for a command that did not exit by itself, which no expected status matches.
    int status = -1;
    std::string out;
    std::string err;
};

// The two streams go to separate files, so a test can demand that one of them is empty. The
// arguments are left unquoted for the shell to split, which makes "--port 5000" two arguments.
Outcome RunDevServer(const std::string& arguments) {
    TempDir dir;
    const std::string out = dir.str() + "/out";
    const std::string err = dir.str() + "/err";
    // A server that starts when it should not would run on for ever; timeout ends it after 20
    // seconds with status 124, which no test expects.
    const std::string command = "timeout 20 '" + DevServerProcess::DefaultExecutable() + "' " +
                                arguments + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int raw = std::system(command.c_str());
    const auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The files are read before the temporary folder is destroyed on return.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(out), read(err)};
}

TEST(DevServerCommandLine, ATakenPortIsNotSharedAndTheReasonIsTold) {
    DevServerProcess first;
    ASSERT_TRUE(first.Running()) << first.Error();
    DevServerProcess::Options options;
    // The second server is given the port that the first one already holds.
    options.extra = {"--port", std::to_string(first.Port())};
    DevServerProcess second(options);
    EXPECT_FALSE(second.Running());

    // Running the program directly gives its exit status and its exact message.
    const auto taken = RunDevServer("--port " + std::to_string(first.Port()));
    // A port that cannot be opened gives 1; mistakes in the command line give 2, as the next test
    // shows.
    EXPECT_EQ(taken.status, 1);
    EXPECT_EQ(taken.err, "tintora-devserver: cannot listen on 127.0.0.1:" +
                             std::to_string(first.Port()) + ": Address already in use\n");
    // The first server has to come through both attempts unharmed.
    EXPECT_EQ(first.Stop(), 0);
}

TEST(DevServerCommandLine, HelpVersionAndMistakesAnswerLikeEveryOtherProgram) {
    for (const char* help : {"--help", "-h"}) {
        const auto shown = RunDevServer(help);
        EXPECT_EQ(shown.status, 0) << help;
        // Help that was asked for goes to standard output, while the mistakes below are told on
        // standard error alone.
        EXPECT_TRUE(shown.err.empty()) << shown.err;
        for (const char* flag : {"--port", "--data", "--levels", "--settings-out", "--quiet",
                                 "--log-limit", "--max-body", "--max-connections", "--version"}) {
            EXPECT_NE(shown.out.find(flag), std::string::npos) << help << " lacks " << flag;
        }
    }
    const auto version = RunDevServer("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tintora-devserver ") + TINTORA_VERSION + "\n");

    // In turn: an unknown flag, a flag without its value, a port above the highest possible 65535,
    // a limit of zero, a folder that does not exist, and a word that belongs to no flag.
    for (const char* wrong : {"--bogus", "--port", "--port=70000", "--log-limit=0",
                              "--levels=/nonexistent/levels", "stray"}) {
        const auto refused = RunDevServer(wrong);
        EXPECT_EQ(refused.status, 2) << wrong;
        EXPECT_TRUE(refused.out.empty()) << wrong << ": " << refused.out;
        // One line that names the mistake and points at --help.
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_NE(refused.err.find("--help"), std::string::npos) << refused.err;
    }
}

TEST(DevServerCommandLine, FlagsTakeTheirValueAfterAnEqualsSignToo) {
    TempDir dir;
    DevServerProcess::Options options;
    options.extra = {"--data=" + dir.str() + "/state", "--log-limit=5", "--quiet"};
    DevServerProcess server(options);
    ASSERT_TRUE(server.Running()) << server.Error();
    // The test never creates "state", so the database in it shows that the flag's value was read
    // and the folder made by the server.
    EXPECT_TRUE(std::filesystem::exists(dir.str() + "/state/devserver.sqlite"));
    EXPECT_EQ(server.Stop(), 0);
}

TEST(DevServerCommandLine, BadArgumentsOrAMissingLevelsFolderNeverStart) {
    // The first entry spells out its type because the loop takes the type of the whole list from
    // it.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{"--port", "70000"},
                                                  {"--bogus", "1"},
                                                  {"--levels"},
                                                  {"--levels", "/nonexistent/levels"}}) {
        DevServerProcess::Options options;
        options.extra = extra;
        DevServerProcess server(options);
        // The first argument is enough to tell which case failed, except between the two that
        // begin with --levels.
        EXPECT_FALSE(server.Running()) << extra[0];
    }
}

}  // namespace
