// The level-set update over real HTTP: the decision by stamp, the map and every stage
// downloaded into "cache/savecfg/" (through the fallback host when the main one fails), the
// swap at the next look-up, and hostile answers that must end as a logged, failed download
// with the working copy and everything else in the data folder untouched.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ContentTest.h"
#include "engine/core/GameObject.h"
#include "levelstore/CDNLoader.h"
#include "levelstore/LocalConfigMgr.h"
#include "levelstore/WaterAssetLoader.h"
#include "services/remoteconfig/ConfigManager.h"
#include "tests/support/LevelSetFixture.h"
#include "tests/support/LogCapture.h"

using ZorviFramework::FirebaseUtil;

namespace {

namespace fs = std::filesystem;

// Levels are numbered from 1 across the stages, so the shipped set has 1 to 20 in stage_001 and 21
// to 50 in stage_002.
const std::vector<StagePlan> kShipped = {{"stage_001", 20}, {"stage_002", 30}};
// Here the first two stages hold 20 levels together, so level 21 opens stage_003. In the shipped
// set it opens stage_002, which is why the tests look up level 21 to see which set is in play.
const std::vector<StagePlan> kNew = {{"stage_001", 10}, {"stage_002", 10}, {"stage_003", 40}};
constexpr const char* kOldStamp = "1650000000000";
constexpr const char* kNewStamp = "1766448000001";

// Runs the store against a real server and engine on top of a shipped level set. A test announces
// a set, starts the update with CheckIsNeedUpdate and runs frames with Settle. It then compares
// the waiting files, the rest of the data folder and the level that a look-up returns.
class LevelSetUpdate : public LevelSetFixture {
  protected:
    // The order matters: the server must exist before the configuration can name its hosts, and
    // the shipped files must be in place before InitConfig reads them.
    void SetUp() override {
        LevelSetFixture::SetUp();
        m_server = std::make_unique<ContentServer>(m_root / "served");
        CdnConfig::ResetForTests();
        FirebaseUtil::ClearActivatedValues();
        UseCdnTimeout(2);
        m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>());
        m_engine->SetFixedDeltaTime(1.0 / 60);
        Ship(kShipped, kOldStamp);
        m_store = LocalConfigMgr::Instance();
        m_store->InitConfig();
    }
    void TearDown() override {
        // A test may have handed in a function that refers to its own locals, which are gone by
        // now, so the standard one is put back first. The engine is then taken down before the
        // server it talks to.
        m_store->SetFetch(&LocalConfigMgr::FetchFromCdn);
        m_engine.reset();
        m_server.reset();
        CdnConfig::ResetForTests();
        FirebaseUtil::ClearActivatedValues();
        FirebaseUtil::SetInitialized(false);
        LevelSetFixture::TearDown();
    }
    // The loader reads its configuration when it is made: a running one is replaced.
    void UseCdnTimeout(int seconds) {
        if (CDNLoader* loader = WaterAssetLoader::Loader()) {
            // Destroyed at once and not at the end of a frame, so that the next request can't meet
            // the loader that holds the old settings.
            engine::Object::DestroyImmediate(loader->gameObject());
        }
        CdnConfig::ResetForTests();
        // The retry value of 3 is what the fallback test counts on when it expects three refusals
        // for each file.
        CdnConfig::Init(nlohmann::json{
            {"replace", {m_server->StoragePrefix()}},
            {"main", m_server->Main()},
            {"fallback", m_server->Fallback()},
            {"retry", 3},
            {"timeout",
             seconds}}.dump());
    }

    // Publishes a level set tagged "new" on the server and announces it remotely. `mapText`
    // replaces the map's text when given.
    void Announce(const std::string& stamp, const std::vector<StagePlan>& stages,
                  const std::optional<std::string>& mapText = std::nullopt) {
        const std::string folder = "levels/" + stamp + "/";
        // The map is put together as text, with a comma before every entry but the first. For one
        // stage it reads {"update_at":"...","stages":[{...}]}.
        std::string map = R"({"update_at":")" + stamp + R"(","stages":[)";
        for (size_t i = 0; i < stages.size(); ++i) {
            map += (i ? "," : "") +
                   nlohmann::json{{"stage_id", stages[i].id},
                                  {"level_count", stages[i].levelCount},
                                  {"url", m_server->StorageUrl(folder + stages[i].id)}}
                       .dump();
            // The stages are published even when `mapText` replaces the map, so a test that sees
            // no stage requested knows it was not for want of files.
            m_server->Publish(folder + stages[i].id, StageJson("new", stages[i]));
        }
        map += "]}";
        m_server->Publish(folder + "mapdata", mapText.value_or(map));
        FirebaseUtil::SetInitialized(true);
        // The remote value holds the new stamp and the map's address. The stages' addresses are in
        // the map, so the store has to fetch the map first.
        FirebaseUtil::SetActivatedValue(
            ConfigManager::LevelsConfigKey,
            nlohmann::json{{"update_at", stamp}, {"url", m_server->StorageUrl(folder + "mapdata")}}
                .dump());
    }
    // Runs frames until the update and its downloads are over.
    void Settle(double seconds = 60) {
        // The store and the loader are both waited for, because a download can go on after the
        // update has given it up.
        ASSERT_TRUE(RunFramesUntil(
            *m_engine,
            [&] {
                // Looked up anew in each round, since a loader may not exist yet; having none
                // counts as nothing left to download.
                const CDNLoader* loader = WaterAssetLoader::Loader();
                return !m_store->IsUpdating() &&
                       (loader == nullptr || (!loader->IsOnLoading() && loader->TaskCount() == 0));
            },
            seconds));
    }
    // Every file of the data folder outside "cache/savecfg/", with its bytes.
    std::map<std::string, std::string> Untouchable() {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_data)) {
            const std::string rel = fs::relative(entry.path(), m_data).string();
            // rfind with position 0 tests for a prefix, so files below "cache/savecfg" are left
            // out. Comparing two such snapshots shows files that were added, removed or changed.
            if (entry.is_regular_file() && rel.rfind("cache/savecfg", 0) != 0) {
                std::ifstream in(entry.path(), std::ios::binary);
                files[rel] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return files;
    }
    std::vector<std::string> Waiting() { return FilesIn("cache/savecfg"); }

    std::unique_ptr<ContentServer> m_server;
    std::unique_ptr<engine::Engine> m_engine;
    LocalConfigMgr* m_store = nullptr;
};

TEST_F(LevelSetUpdate, TheSameStampOnlyLogsTheComparison) {
    // The announced stages differ from the shipped ones on purpose: with equal stamps the
    // difference must go unnoticed.
    Announce(kOldStamp, kNew);
    LogCapture log;
    m_store->CheckIsNeedUpdate();
    Settle();
    EXPECT_EQ(
        log.Count(engine::LogType::Log, {std::string("<color=orange> --- local:") + kOldStamp +
                                         " === remote:" + kOldStamp + " -> False</color>"}),
        1u)
        << log.All();
    // Not even the map was requested, so the decision rests on the two stamps alone.
    EXPECT_TRUE(m_server->RequestPaths().empty());
    EXPECT_FALSE(fs::exists(m_data / "cache/savecfg"));
}

TEST_F(LevelSetUpdate, ANewSetArrivesThroughTheFallbackHostAndIsPlayedAtTheNextLookUp) {
    // The main host refuses everything, so a file can arrive through the fallback host or not at
    // all.
    m_server->Fault("/cdn-main/", "status 503");
    // An older stamp is a different stamp too: the comparison is for equality only.
    for (const char* stamp : {kNewStamp, "1000"}) {
        SCOPED_TRACE(stamp);
        Announce(stamp, kNew);
        // Taken after Announce and before the update. In the second round it already contains the
        // set swapped in by the first.
        const auto before = Untouchable();
        LogCapture log;
        m_store->CheckIsNeedUpdate();
        EXPECT_TRUE(m_store->IsUpdating());
        Settle();
        EXPECT_EQ(
            log.Count(engine::LogType::Log, {std::string(" === remote:") + stamp + " -> True"}),
            1u);
        // Map and stages wait in "cache/savecfg/"; the working copy has not been touched.
        EXPECT_EQ(Waiting(),
                  (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                            "stage_002_RELEASE.data", "stage_003_RELEASE.data"}));
        EXPECT_EQ(Untouchable(), before);
        EXPECT_TRUE(m_store->isUpdated);
        // Every file came from the fallback host, after three refusals of the main one each.
        EXPECT_EQ(log.Errors({"Load asset fail, code:503", "/cdn-main/"}), 4u * 3u);
        // The stamp is part of the prefix, so this round's files are counted apart from those of
        // the other round: one map and three stages make 4.
        size_t fallback = 0;
        for (const std::string& path : m_server->RequestPaths()) {
            fallback += path.rfind("/cdn-fallback/levels/" + std::string(stamp), 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(fallback, 4u);

        // Level 21 is entry 0 of the new third stage.
        EXPECT_EQ(m_store->GetLevel(21).puzzle_id, PuzzleId("new", "stage_003", 0));
        EXPECT_EQ(m_store->mapData.update_at, stamp);
        // The look-up above did the swap: the waiting files have gone, the flag is cleared and the
        // new stage is stored in the working copy.
        EXPECT_TRUE(Waiting().empty());
        EXPECT_FALSE(m_store->isUpdated);
        EXPECT_EQ(Stored("cache/cfg/stage_003"), StageJson("new", kNew[2]));
        m_server->ClearFaults();
        m_server->Fault("/cdn-main/", "status 503");
    }
}

// The launch hands the store its fetch (LocalConfigMgr::SetFetch): the map and every stage of
// the update go through the function it was handed, in the order the update asks for them.
TEST_F(LevelSetUpdate, TheUpdateFetchesThroughTheFunctionItIsHanded) {
    Announce(kNewStamp, kNew);
    std::vector<std::string> asked;
    // Notes the address and passes the call on to the standard fetch, so the update runs its
    // normal course. `asked` belongs to this test, and TearDown takes the function out again.
    m_store->SetFetch([&asked](const std::string& url, LocalConfigMgr::FetchCallback done) {
        asked.push_back(url);
        LocalConfigMgr::FetchFromCdn(url, std::move(done));
    });
    m_store->CheckIsNeedUpdate();
    Settle();
    const std::string folder = std::string("levels/") + kNewStamp + "/";
    // The map comes first because it lists the stages, which then follow in the map's order. The
    // addresses are the storage ones from the map, before a host has been put in their place.
    EXPECT_EQ(asked, (std::vector<std::string>{m_server->StorageUrl(folder + "mapdata"),
                                               m_server->StorageUrl(folder + "stage_001"),
                                               m_server->StorageUrl(folder + "stage_002"),
                                               m_server->StorageUrl(folder + "stage_003")}));
    EXPECT_EQ(Waiting(),
              (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                        "stage_002_RELEASE.data", "stage_003_RELEASE.data"}));
}

TEST_F(LevelSetUpdate, OneFailedStageLeavesTheWorkingSetAndTheNextLaunchDoesNotSwap) {
    Announce(kNewStamp, kNew);
    // Both hosts have to fail for stage_002, in two different ways, since either one could
    // otherwise deliver it.
    m_server->Fault(std::string("/cdn-main/levels/") + kNewStamp + "/stage_002", "status 500");
    m_server->Fault(std::string("/cdn-fallback/levels/") + kNewStamp + "/stage_002", "drop");
    const auto before = Untouchable();
    LogCapture log;
    m_store->CheckIsNeedUpdate();
    Settle();
    // The files that did arrive are kept, and the gap at stage_002 is what marks the set as
    // incomplete.
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                                   "stage_003_RELEASE.data"}));
    EXPECT_EQ(log.Errors({"【LocalConfig】"}), 1u) << log.All();
    EXPECT_EQ(Untouchable(), before);
    // The look-up tries the swap, finds the set incomplete and plays the working set.
    EXPECT_EQ(m_store->GetLevel(21).puzzle_id, PuzzleId("ship", "stage_002", 0));
    EXPECT_EQ(m_store->mapData.update_at, kOldStamp);
    // The next launch: still the old set, the incomplete one still waiting.
    LocalConfigMgr next;
    // A second store reading the same folder plays the part of the next launch.
    next.InitConfig();
    EXPECT_EQ(next.mapData.update_at, kOldStamp);
    EXPECT_EQ(next.GetLevel(21).puzzle_id, PuzzleId("ship", "stage_002", 0));
    // Neither the look-up nor the new store removed the incomplete set.
    EXPECT_EQ(Waiting().size(), 3u);
}

// Serves one bad map after another. Each must end in a single error, with nothing waiting, no
// stage requested and level 1 still coming from the shipped set.
TEST_F(LevelSetUpdate, HostileMapsAreALoggedFailedDownload) {
    // Every entry is well formed with an id of its own, "s0" to "s9999", so the number of stages
    // is what gets the map refused.
    std::string tenThousand = R"({"update_at":"9","stages":[)";
    for (int i = 0; i < 10000; ++i) {
        tenThousand += (i ? "," : "") + std::string(R"({"stage_id":"s)") + std::to_string(i) +
                       R"(","level_count":1,"url":"levels/x"})";
    }
    tenThousand += "]}";
    struct Case {
        const char* name;
        // Without a value the proper map is published, and the fault is what spoils the answer.
        std::optional<std::string> map;  // the served map's text
        const char* fault;               // a fault on the map's address, on both hosts
        const char* logged;
        // The large body needs time to come over, so the default is generous. The hanging case
        // sets 1 second, which lets its attempts run out well inside Settle's 60.
        int timeout = 20;  // seconds per attempt
    };
    // The cases go from text that doesn't parse to maps that parse but break a rule. The id
    // "../cfg/stage_001" would point from the waiting folder into the working copy. The 100 MB of
    // opening brackets are stopped by the size limit, so the expected error is about size and not
    // about parsing.
    const Case cases[] = {
        {"an HTML error page", "<html><body>502 Bad Gateway</body></html>", nullptr,
         "Deserialize MapData Error Object is NUll!!!"},
        {"an empty 200", "", nullptr, "Deserialize MapData Error Object is NUll!!!"},
        {"garbage bytes", std::nullopt, "garbage", "Deserialize MapData Error Object is NUll!!!"},
        {"a map of 10,000 stages", tenThousand, nullptr, "10000 stages"},
        {"a stage id with ../",
         R"({"update_at":"9","stages":[{"stage_id":"../cfg/stage_001",)"
         R"("level_count":1,"url":"levels/x"}]})",
         nullptr, "the downloaded level map is refused"},
        {"a body of 100 MB", std::string(100 * 1024 * 1024, '['), nullptr, "larger than"},
        {"an answer that never ends", std::nullopt, "hang", "Request timeout", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the loader as well, so no state from the previous case's downloads carries over
        // into this one.
        UseCdnTimeout(c.timeout);
        m_server->ClearFaults();
        Announce(kNewStamp, kNew, c.map);
        // Set on both hosts, or the loader would get the good map from the fallback host and the
        // case would pass as a normal update.
        if (c.fault != nullptr) {
            m_server->Fault(std::string("/cdn-main/levels/") + kNewStamp + "/mapdata", c.fault);
            m_server->Fault(std::string("/cdn-fallback/levels/") + kNewStamp + "/mapdata", c.fault);
        }
        const auto before = Untouchable();
        LogCapture log;
        m_store->CheckIsNeedUpdate();
        Settle();
        // Exactly one line with the store's tag, however many attempts the loader made underneath.
        EXPECT_EQ(log.Errors({"【LocalConfig】", c.logged}), 1u) << log.All();
        EXPECT_TRUE(Waiting().empty());
        EXPECT_EQ(Untouchable(), before);
        // A refused map must stop the update before its stages: none of the published stage files
        // may have been asked for.
        for (const std::string& path : m_server->RequestPaths()) {
            EXPECT_EQ(path.find("stage_"), std::string::npos) << path;
        }
        EXPECT_EQ(m_store->GetLevel(1).puzzle_id, PuzzleId("ship", "stage_001", 0));
    }
}

TEST_F(LevelSetUpdate, HostileStagesAreLoggedAndLeaveTheSetIncomplete) {
    struct Case {
        const char* name;
        std::string stage;  // the served text of stage_002
        const char* logged;
    };
    // In each case the transfer itself succeeds and the content is bad. The last one is valid JSON
    // whose "tubes" is a string, so it fails when it is turned into a stage and not when it is
    // parsed. An empty answer has a message of its own.
    const Case cases[] = {
        {"an HTML error page", "<html>oops</html>",
         "Deserialize StageData Error Object is NUll!!!"},
        {"an empty 200", "", "Download Content is Null!!!"},
        {"levels of the wrong kind", R"({"stage_id":"stage_002","levels":[{"tubes":"x"}]})",
         "Deserialize StageData Error Object is NUll!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Announce(kNewStamp, kNew);
        // Published after Announce, so it takes the place of the good stage_002 while the map and
        // the other stages stay valid.
        m_server->Publish(std::string("levels/") + kNewStamp + "/stage_002", c.stage);
        const auto before = Untouchable();
        LogCapture log;
        m_store->CheckIsNeedUpdate();
        Settle();
        EXPECT_EQ(log.Errors({"【LocalConfig】", c.logged}), 1u) << log.All();
        EXPECT_EQ(Waiting(),
                  (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                            "stage_003_RELEASE.data"}));
        // With stage_002 missing the swap doesn't happen, and level 21 is still the first entry of
        // the shipped second stage.
        EXPECT_EQ(m_store->GetLevel(21).puzzle_id, PuzzleId("ship", "stage_002", 0));
        EXPECT_EQ(Untouchable(), before);
    }
}

TEST_F(LevelSetUpdate, AStageIdThatIsNoPlainFileNameNeverBecomesAFile) {
    // The content is a valid stage, so the id in the description is the one reason to refuse it.
    // The callback is called directly, without a map that would have been refused earlier.
    const std::string stage = StageJson("new", {"stage_009", 1});
    for (const char* id : {"../cfg/stage_001", "..", "a/b", ""}) {
        SCOPED_TRACE(id);
        LogCapture log;
        // Cleared beforehand, so finding it still false afterwards shows that the refused stage
        // did not count as an update.
        m_store->isUpdated = false;
        StageDesc desc;
        desc.stage_id = id;
        m_store->OnDownloadSuccessed(stage, desc);
        EXPECT_EQ(log.Errors({"【LocalConfig】", "the downloaded stage is refused"}), 1u)
            << log.All();
        EXPECT_FALSE(m_store->isUpdated);
    }
    // Joined to the waiting folder, "../cfg/stage_001" would name this very file, so its bytes are
    // compared with the shipped stage.
    EXPECT_EQ(Stored("cache/cfg/stage_001"), StageJson("ship", kShipped[0]));
    EXPECT_FALSE(fs::exists(m_data / "cache/savecfg"));
}

TEST_F(LevelSetUpdate, AStageThatNeverReportsBackFailsAfterTheTimeLimit) {
    // The loader would wait 60 seconds for the answer, while the store gives a stage 1 second. The
    // store's own limit therefore has to end the update.
    UseCdnTimeout(60);
    m_store->stageDownloadTimeLimit = 1;
    Announce(kNewStamp, kNew);
    m_server->Fault(std::string("/cdn-main/levels/") + kNewStamp + "/stage_003", "hang");
    LogCapture log;
    m_store->CheckIsNeedUpdate();
    // Waits for the store alone. Settle would also wait for the loader, which is still stuck on
    // the held answer.
    ASSERT_TRUE(RunFramesUntil(
        *m_engine, [&] { return !m_store->IsUpdating(); }, 20));
    EXPECT_EQ(log.Errors({"【LocalConfig】", "stage \"stage_003\" did not arrive within 1 s"}), 1u)
        << log.All();
    // Released, the late answer arrives for an update that has given the stage up.
    m_server->ClearFaults();
    Settle();
    // By now stage_003 has had time to arrive, but it is not saved: storing it would complete a
    // set that was already reported as failed.
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                                   "stage_002_RELEASE.data"}));
    EXPECT_EQ(m_store->GetLevel(21).puzzle_id, PuzzleId("ship", "stage_002", 0));
}

TEST_F(LevelSetUpdate, ANewDecisionStartsFromAnEmptyWaitingArea) {
    // Leaves the remains of an earlier update behind, with a different stamp and a stage that the
    // new map doesn't list.
    StoreWaiting("555", {{"stage_777", 5}}, "old");
    Announce(kNewStamp, kNew);
    m_store->CheckIsNeedUpdate();
    Settle();
    // The whole list is compared, so a leftover stage_777 would fail the test even with all four
    // new files present.
    EXPECT_EQ(Waiting(),
              (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                        "stage_002_RELEASE.data", "stage_003_RELEASE.data"}));
}

}  // namespace
