// The CDN loader over real HTTP: three attempts on the main host, three on the fallback host,
// retries behind newer tasks, the log lines of failed attempts, and bodies it refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentTest.h"
#include "engine/resources/Texture2D.h"
#include "levelstore/CDNLoader.h"
#include "levelstore/WaterAssetLoader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"

namespace {

// Runs a CDNLoader against a local HTTP server that can be told to fail, and checks the result
// from several sides. The fixture publishes one level file and makes a loader. A test then sets
// faults, queues tasks and runs frames until the loader is idle or a callback has come. After that
// it compares what the callbacks received with the captured log lines and the server's own request
// log. Faults have to be set before the task is queued, and whatever the callbacks write to must
// outlive the wait.
constexpr const char* kName = "levels/set1/stage_a.json";
constexpr const char* kBody = R"({"stage_id":"stage_a","levels":[]})";

// Lists rather than single strings, so a callback that fires twice shows up as a wrong count.
struct Outcome {
    std::vector<std::string> texts;
    std::vector<std::string> failures;
};

class CdnLoaderTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        m_server.Publish(kName, kBody);
        m_loader = CDNLoader::Create();
    }
    // Queues a text task for `url` whose outcome lands in `out`.
    void Load(const std::string& url, Outcome& out) {
        // Both callbacks hold `out` by reference, so it must live until the task has ended.
        m_loader->LoadText(
            url, [&out](const std::string& text) { out.texts.push_back(text); },
            [&out](const std::string& error) { out.failures.push_back(error); });
    }
    // Both conditions must hold, so a wait on this ends neither during a download nor while tasks
    // are still counted.
    bool Idle() const { return !m_loader->IsOnLoading() && m_loader->TaskCount() == 0; }
    // "main" or "fallback" for each logged request to a content host, in order.
    std::vector<std::string> Hosts() {
        std::vector<std::string> hosts;
        for (const std::string& path : m_server.RequestPaths()) {
            // rfind with position 0 is a starts-with test; paths under neither prefix are skipped.
            if (path.rfind("/cdn-main/", 0) == 0) {
                hosts.push_back("main");
            } else if (path.rfind("/cdn-fallback/", 0) == 0) {
                hosts.push_back("fallback");
            }
        }
        return hosts;
    }

    CDNLoader* m_loader = nullptr;
};

struct FaultCase {
    const char* name;
    // A count of 0 keeps the fault on for every matching request, while a positive count lets it
    // run out. With 2 on the fallback host, attempts four and five fail and the sixth gets
    // through.
    std::vector<std::tuple<std::string, std::string, int>> faults;  // prefix, mode, count
    bool delivered;
    // Expected number of logged error lines naming the main host, which is also the number of
    // attempts that failed there.
    size_t mainFailures;
    size_t fallbackFailures;
    const char* lastError;  // a part of the error text the caller hears
};

TEST_F(CdnLoaderTest, FailedAttemptsMoveToTheFallbackHostAndEndAfterSix) {
    const FaultCase cases[] = {
        {"healthy main host", {}, true, 0, 0, ""},
        {"main answers 503", {{"/cdn-main/", "status 503", 0}}, true, 3, 0, ""},
        {"main drops the connection", {{"/cdn-main/", "drop", 0}}, true, 3, 0, ""},
        {"main hangs past the time-out", {{"/cdn-main/", "hang", 0}}, true, 3, 0, ""},
        {"main truncates the body", {{"/cdn-main/", "truncate 5", 0}}, true, 3, 0, ""},
        // 16 bytes every 0.6 s: the 35-byte answer outlasts the 1 s time-out.
        {"main drips slower than the time-out", {{"/cdn-main/", "drip 600", 0}}, true, 3, 0, ""},
        {"five failures, the sixth attempt succeeds",
         {{"/cdn-main/", "status 500", 0}, {"/cdn-fallback/", "status 502", 2}},
         true,
         3,
         2,
         ""},
        {"both hosts fail",
         {{"/cdn-main/", "status 503", 0}, {"/cdn-fallback/", "status 404", 0}},
         false,
         3,
         3,
         "404"},
        {"both hosts hang", {{"/cdn-", "hang", 0}}, false, 3, 3, "timeout"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one server, and a fault with count 0 would otherwise last into the next
        // case.
        m_server.ClearFaults();
        for (const auto& [prefix, mode, count] : c.faults) {
            m_server.Fault(prefix, mode, count);
        }
        LogCapture log;
        Outcome out;
        Load(m_server.StorageUrl(kName), out);
        // When both hosts hang, six attempts run into the 1 s time-out one after another, about 6
        // s in all, so the limit is set well above that.
        ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
        // Frames after the loader is idle give a surplus callback the chance to arrive and upset
        // the exact counts below.
        Frames(2);
        EXPECT_EQ(out.texts.size(), c.delivered ? 1u : 0u);
        if (c.delivered && !out.texts.empty()) {
            EXPECT_EQ(out.texts[0], kBody);
        }
        // This one asserts because failures[0] is read next.
        ASSERT_EQ(out.failures.size(), c.delivered ? 0u : 1u);
        if (!c.delivered) {
            EXPECT_NE(out.failures[0].find(c.lastError), std::string::npos) << out.failures[0];
        }
        const std::string format = "Load asset fail, code:";
        // The logged address is the host followed by the plain name: the storage prefix, the %2F
        // escapes and the query of the requested address are gone.
        EXPECT_EQ(log.Errors({format, "  url:" + m_server.Main() + kName + "   type:Text"}),
                  c.mainFailures)
            << log.All();
        EXPECT_EQ(log.Errors({format, "  url:" + m_server.Fallback() + kName + "   type:Text"}),
                  c.fallbackFailures)
            << log.All();
        // Counting by the format alone shows that no failure was logged for some other address. In
        // the five-failure case this is 3 + 2 = 5.
        EXPECT_EQ(log.Errors({format}), c.mainFailures + c.fallbackFailures);
        if (c.delivered) {
            // The answer came from the host the failures had reached.
            const std::vector<std::string> hosts = Hosts();
            ASSERT_FALSE(hosts.empty());
            EXPECT_EQ(hosts.back(), c.mainFailures == 3 ? "fallback" : "main");
        }
    }
}

TEST_F(CdnLoaderTest, AFailedAttemptLogsItsCodeAndAddressWithoutTheToken) {
    // The fault is used up by the first attempt, so the second succeeds, still on the main host.
    m_server.Fault("/cdn-main/", "status 503", 1);
    LogCapture log;
    Outcome out;
    // Without "alt=media" the query stays on the address, token and all.
    Load(std::string(kName) + "?v=2&token=SECRET-77", out);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    // Only the token parameter is dropped from the query; "?v=2" stays in the logged address.
    const std::string line =
        "Load asset fail, code:503  error:HTTP/1.1 503 Service Unavailable  url:" +
        m_server.Main() + kName + "?v=2   type:Text";
    EXPECT_EQ(log.Errors({line}), 1u) << log.All();
    EXPECT_EQ(log.All().find("SECRET-77"), std::string::npos) << log.All();
    EXPECT_EQ(out.texts, std::vector<std::string>{kBody});
}

TEST_F(CdnLoaderTest, ARetryWaitsBehindATaskAddedMeanwhile) {
    m_server.Publish("levels/b.json", "B");
    // The prefix is the whole path of A, so B is never hit, and A fails just once.
    m_server.Fault(std::string("/cdn-main/") + kName, "status 503", 1);
    std::vector<std::string> order;
    m_loader->LoadText(m_server.StorageUrl(kName),
                       [&](const std::string&) { order.push_back("A"); });
    // A is in flight when B is queued; A's retry goes behind B.
    Frames(1);
    // If A had already finished, the order checked below would say nothing about retries.
    ASSERT_TRUE(m_loader->IsOnLoading());
    m_loader->LoadText(m_server.StorageUrl("levels/b.json"),
                       [&](const std::string&) { order.push_back("B"); });
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
    // The request log confirms the order on the wire, and that one failure does not yet move A to
    // the fallback host.
    const std::vector<std::string> paths = m_server.RequestPaths();
    EXPECT_EQ(paths, (std::vector<std::string>{std::string("/cdn-main/") + kName,
                                               "/cdn-main/levels/b.json",
                                               std::string("/cdn-main/") + kName}));
}

TEST_F(CdnLoaderTest, ARetryCountAboveThreeStillGivesThreeAttemptsPerHost) {
    CdnConfig::ResetForTests();
    CdnConfig::Init(nlohmann::json{
        {"replace", {m_server.StoragePrefix()}},
        {"main", m_server.Main()},
        {"fallback", m_server.Fallback()},
        {"retry", 5}}.dump());
    // The fixture's loader was made before this configuration, so the test makes its own.
    CDNLoader* loader = CDNLoader::Create();
    // The prefix covers both hosts, and the default count of 0 keeps the fault on.
    m_server.Fault("/cdn-", "status 503");
    int failures = 0;
    loader->LoadText(m_server.StorageUrl(kName), nullptr, [&](const std::string&) { ++failures; });
    ASSERT_TRUE(RunUntil([&] { return failures > 0; }));
    Frames(3);
    EXPECT_EQ(failures, 1);
    // Three attempts on each of two hosts make 6; five per host would have made 10.
    EXPECT_EQ(m_server.RequestPaths().size(), 6u);
}

TEST_F(CdnLoaderTest, CdnHostsOutsideTheAddressRuleAreNeverReached) {
    // A remote cdn_config whose hosts are plain http off loopback as the address rule reads
    // them; libcurl would read both as 127.0.0.2, where a listener counts connections.
    testsupport::Witness elsewhere;
    // Without a working listener, the count of zero connections at the end would prove nothing.
    ASSERT_TRUE(elsewhere.Listening());
    const std::string port = std::to_string(elsewhere.Port());
    CdnConfig::ResetForTests();
    CdnConfig::Init(nlohmann::json{
        {"replace", {m_server.StoragePrefix()}},
        {"main", "http://2130706434:" + port + "/cdn-main/"},
        {"fallback", "http://0x7f000002:" + port + "/cdn-fallback/"},
        {"timeout", 1}}.dump());
    CDNLoader* loader = CDNLoader::Create();
    LogCapture log;
    Outcome out;
    loader->LoadText(
        m_server.StorageUrl(kName), [&](const std::string& t) { out.texts.push_back(t); },
        [&](const std::string& e) { out.failures.push_back(e); });
    // Idle() asks the fixture's loader, not this one, so the wait watches the callbacks instead.
    ASSERT_TRUE(RunUntil([&] { return !out.failures.empty() || !out.texts.empty(); }, 30));
    EXPECT_TRUE(out.texts.empty());
    EXPECT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogType::Warning,
                        "is not https, nor http on a loopback host, or has a user part"),
              6u)
        << "each of the six attempts is refused with its line";
    EXPECT_EQ(log.Count("t0k3n"), 0u);
    // Zero connections shows that the attempts were refused before any socket was opened to the
    // host.
    EXPECT_EQ(elsewhere.Connections(), 0);
}

TEST_F(CdnLoaderTest, BytesAndPicturesReachTheirOwnCallbacks) {
    // A 1x1 PNG.
    const std::string png = std::string(
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
        "\0\0\0\rIDATx\x9c\x63\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae"
        "B`\x82",
        67);
    m_server.Publish("art/dot.png", png);
    std::string bytes;
    std::shared_ptr<engine::Texture2D> picture;
    bool pictureArrived = false;
    std::shared_ptr<engine::Texture2D> notPicture;
    // A null picture is a possible answer, so a flag is needed to tell "delivered null" from
    // "never called".
    bool notPictureArrived = false;
    m_loader->LoadFile(m_server.StorageUrl("art/dot.png"),
                       [&](const std::string& body) { bytes = body; });
    m_loader->LoadTexture2D(m_server.StorageUrl("art/dot.png"),
                            [&](std::shared_ptr<engine::Texture2D> t) {
                                picture = std::move(t);
                                pictureArrived = true;
                            });
    // The download itself succeeds, but the body is JSON, so the callback receives null.
    m_loader->LoadTexture2D(m_server.StorageUrl(kName), [&](std::shared_ptr<engine::Texture2D> t) {
        notPicture = std::move(t);
        notPictureArrived = true;
    });
    ASSERT_TRUE(RunUntil([&] { return Idle() && notPictureArrived; }));
    // The picture contains zero bytes; comparing whole strings shows that the body was not cut at
    // the first of them.
    EXPECT_EQ(bytes, png);
    ASSERT_TRUE(pictureArrived);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 1);
    EXPECT_TRUE(notPictureArrived);
    EXPECT_EQ(notPicture, nullptr);
}

TEST_F(CdnLoaderTest, ABodyBeyondTheLimitIsAFailedAttempt) {
    // One byte over the limit, the smallest body that must be refused.
    m_server.Publish("levels/huge.json", std::string(CDNLoader::cfg_MaxBodyBytes + 1, ' '));
    LogCapture log;
    Outcome out;
    Load(m_server.StorageUrl("levels/huge.json"), out);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 60));
    EXPECT_TRUE(out.texts.empty());
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_NE(out.failures[0].find("larger than"), std::string::npos) << out.failures[0];
    // The server answered 200 each time, yet the size makes each attempt a failure, so all six are
    // used up.
    EXPECT_EQ(log.Errors({"Load asset fail, code:200"}), 6u) << log.All();
}

TEST_F(CdnLoaderTest, LoadConfigMakesTheLoaderWhenItIsMissing) {
    // SetUp has already created a CDNLoader, but that does not make it the one WaterAssetLoader
    // holds.
    ASSERT_EQ(WaterAssetLoader::Loader(), nullptr);
    Outcome out;
    WaterAssetLoader::LoadConfig(
        m_server.StorageUrl(kName), [&](const std::string& text) { out.texts.push_back(text); },
        [&](const std::string& error) { out.failures.push_back(error); });
    ASSERT_NE(WaterAssetLoader::Loader(), nullptr);
    // Waiting for either callback lets a failed load end the wait and show up in the comparison
    // below.
    ASSERT_TRUE(RunUntil([&] { return out.texts.size() + out.failures.size() > 0; }));
    EXPECT_EQ(out.texts, std::vector<std::string>{kBody});
}

}  // namespace
