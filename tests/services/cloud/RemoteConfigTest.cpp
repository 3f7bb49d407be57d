// Remote configuration against the development server: both default tables, the fetch with
// its cache age, activation and its single callback, values kept across a restart, failures
// that leave the defaults.
#include <gtest/gtest.h>

#include "diagnostics/Debuger.h"
#include "levelstore/CdnConfig.h"
#include "sdk/cloud/CloudOptions.h"
#include "sdk/cloud/RemoteConfig.h"
#include "services/remoteconfig/ConfigManager.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "tests/services/backend/BackendFixture.h"

namespace {

using engine::LogType;
using ZorviFramework::FirebaseUtil;

// Each test posts a document to the development server with SetRemote, starts a fetch with
// InitAndRun, and then reads the outcome through ConfigManager. The configuration is static state
// shared by the whole process, so construction begins with a reset and destruction undoes what the
// test registered or configured. Frames must run between starting the fetch and checking it,
// because the callback is counted while they run.
class RemoteConfigTest : public backend_test::BackendFixture {
  protected:
    // The base fixture is built first, so server_ can already give its address here.
    RemoteConfigTest() {
        FirebaseUtil::ResetForTests();
        FirebaseUtil::SetInitialized(true);
        UseSource(server_->BaseUrl() + "remote-config");
    }
    ~RemoteConfigTest() override {
        FirebaseUtil::ResetForTests();
        CdnConfig::ResetForTests();
        cloud::Configure({});
    }
    void UseSource(const std::string& source) { cloud::Configure({0, "", source}); }
    // The ASSERT returns from this helper only: a failed post marks the test failed, but the
    // calling test carries on.
    void SetRemote(const nlohmann::json& values) {
        httplib::Client client("127.0.0.1", server_->Port());
        auto r = client.Post("/admin/remote-config", values.dump(), "application/json");
        ASSERT_TRUE(r && r->status == 200);
    }
    // InitRemoteConfig and frames; how often its callback ran.
    int InitAndRun(double seconds = 1) {
        int called = 0;
        // The callback holds a reference to a local, so it must have run, or never run, by the
        // time this method returns.
        FirebaseUtil::InitRemoteConfig([&called] { ++called; });
        RunSeconds(seconds);
        return called;
    }
};

TEST_F(RemoteConfigTest, DefaultsOfBothTablesHoldUntilActivationBringsTheRemoteValues) {
    SetRemote({{"iads_config", R"({"win_count":3})"}, {"gate_level", "7"}});
    // Two separate calls register defaults, this one and the next; the checks below show that
    // neither wipes out the other.
    CdnConfig::Init(R"({"main":"https://cdn.example/"})");
    FirebaseUtil::InitSetDefaultParams();
    // The caller's fallback is -1, so 100 can only come from the registered table, although the
    // server already holds 7.
    EXPECT_EQ(ConfigManager::GetRemoteIntValue("gate_level", -1), 100);
    EXPECT_EQ(ConfigManager::GetRemoteStringValue("cdn_config", ""),
              R"({"main":"https://cdn.example/"})");
    EXPECT_TRUE(ConfigManager::Iads().game_new);

    enginetest::LogCapture log;
    // exchange hands back the earlier setting, which is put back once the fetch has run.
    const bool wasOn = Debuger::EnableLog.exchange(true);
    EXPECT_EQ(InitAndRun(), 1);
    Debuger::EnableLog = wasOn;
    EXPECT_EQ(log.Count(LogType::Log, {"Fetch ActivateAsync Success"}), 1);
    EXPECT_TRUE(FirebaseUtil::IsFetchRemoteConfigSuccess());
    EXPECT_EQ(ConfigManager::GetRemoteIntValue("gate_level", -1), 7);
    const IadsConfig iads = ConfigManager::Iads();
    EXPECT_EQ(iads.win_count, 3);
    EXPECT_FALSE(iads.game_new) << "members missing remotely are not taken from the default";
    // Keys the remote document does not name keep their defaults, the CDN loader's too.
    EXPECT_EQ(ConfigManager::Bads().win_count, 1);
    EXPECT_EQ(ConfigManager::GetRemoteStringValue("cdn_config", ""),
              R"({"main":"https://cdn.example/"})");
    EXPECT_EQ(cloud::RemoteConfig::DefaultInstance().StateName(), "activated");
}

TEST_F(RemoteConfigTest, AFetchWithinTwoHoursUsesTheKeptValuesAndActivatedValuesSurviveARestart) {
    SetRemote({{"gate_level", "9"}});
    EXPECT_EQ(InitAndRun(), 1);
    EXPECT_EQ(Requests("/remote-config").size(), 1u);
    // The server now offers 11, so a later 9 proves that the kept value was used.
    SetRemote({{"gate_level", "11"}});

    // The next launch: the kept values are read back, and the fetch asks nobody.
    FirebaseUtil::ResetForTests();
    cloud::RemoteConfig::DefaultInstance().ResetForTests(/*readDataFolder=*/true);
    FirebaseUtil::SetInitialized(true);
    // Read before any new fetch is started, so 9 can only have come from the data folder.
    EXPECT_EQ(ConfigManager::GetRemoteIntValue("gate_level", -1), 9);
    // The callback runs even when the fetch is answered from kept values; the request count below
    // stays at 1.
    EXPECT_EQ(InitAndRun(), 1);
    EXPECT_EQ(Requests("/remote-config").size(), 1u);
    EXPECT_EQ(ConfigManager::GetRemoteIntValue("gate_level", -1), 9);
}

TEST_F(RemoteConfigTest, FailedFetchesLeaveTheDefaultsAndAreNotRetried) {
    struct Case {
        const char* name;
        std::string source;
        nlohmann::json fault;
    };
    const Case cases[] = {
        {"no source", "", nullptr},
        {"server error", "remote-config", {{"prefix", "/remote-config"}, {"mode", "status 500"}}},
        {"garbage", "remote-config", {{"prefix", "/remote-config"}, {"mode", "garbage"}}},
        {"not a loopback or https address", "http://example.com/remote-config", nullptr},
        {"a missing file", "/nonexistent/remote-config.json", nullptr},
    };
    // A value that slipped through would read 5, not the default 100.
    SetRemote({{"gate_level", "5"}});
    for (const Case& c : cases) {
        FirebaseUtil::ResetForTests();
        FirebaseUtil::SetInitialized(true);
        // Only the text "remote-config" gets the server's address put before it; the other sources
        // are used exactly as written.
        UseSource(c.source == "remote-config" ? server_->BaseUrl() + c.source : c.source);
        if (!c.fault.is_null())
            AddFault(c.fault);
        // Starts the request count afresh, so that the limit below applies to this case alone.
        httplib::Client("127.0.0.1", server_->Port()).Delete("/admin/requests");
        enginetest::LogCapture log;
        // Six seconds instead of the usual one leave time for a retry to show itself.
        EXPECT_EQ(InitAndRun(6), 0) << c.name;
        EXPECT_EQ(log.Count(LogType::Error, {"Fetch canceled or Fetch encountered an error"}), 1)
            << c.name;
        EXPECT_FALSE(FirebaseUtil::IsFetchRemoteConfigSuccess()) << c.name;
        EXPECT_EQ(ConfigManager::GetRemoteIntValue("gate_level", -1), 100) << c.name;
        // At most one, not exactly one: a case such as the missing file sends the server nothing.
        EXPECT_LE(Requests("/remote-config").size(), 1u) << c.name << ": no retry";
        ClearFaults();
    }
}

TEST_F(RemoteConfigTest, ALocalFileIsASourceToo) {
    const std::string file = data.Write("remote.json", R"({"gate_level":"12","bads_config":5})");
    UseSource(file);
    EXPECT_EQ(InitAndRun(), 1);
    EXPECT_EQ(ConfigManager::GetRemoteIntValue("gate_level", -1), 12);
    // A value that is no text stands for its JSON text.
    EXPECT_EQ(FirebaseUtil::GetRemoteStringValue("bads_config"), "5");
}

}  // namespace
