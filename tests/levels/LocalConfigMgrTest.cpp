// The level store: first start, look-up by number, swapping a downloaded set in, and the
// fallbacks for missing, damaged and hostile level files.
//
// Index: first start and the copies of the shipped set; level numbers across stages; changes on
// the disk seen at the next look-up; swapping a downloaded set in; damaged, missing and hostile
// files (links, unreadable files, unplayable levels, a working folder that cannot be made); the
// shipped set itself (bottom).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "levels/ColorData.h"
#include "levelstore/LocalConfigMgr.h"
#include "sdk/cloud/Crashlytics.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "storage/nrbf/NrbfWriter.h"
#include "tests/support/LevelSetFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using ZorviFramework::Analytics;

// Drives LocalConfigMgr against real files: the shipped set among the resources, the working set
// in cache/cfg and a downloaded set waiting in cache/savecfg. A test usually ships a set, calls
// InitConfig and looks levels up by number; the tag in the returned puzzle id ("ship", "upd",
// "edited") tells which set the level came from. A waiting set is taken into use by InitConfig, or
// by the next look-up once isUpdated is set. The disk outlives each manager, so a second manager
// in the same test plays the part of the next launch.
class LevelStore : public LevelSetFixture {
  protected:
    // The puzzle id of the level the store returns for `level`.
    std::string Look(LocalConfigMgr& mgr, int level) { return mgr.GetLevel(level).puzzle_id; }

    // Together 50 levels: numbers 1 to 20 fall in stage_001 and 21 to 50 in stage_002.
    const std::vector<StagePlan> kShipped = {{"stage_001", 20}, {"stage_002", 30}};
};

// The cloud start-up has succeeded while it lives.
struct CloudStarted {
    // The destructor undoes these two switches in reverse order, so that a test using this guard
    // does not leave them on for the next one.
    CloudStarted() {
        ZorviFramework::FirebaseUtil::SetInitialized(true);
        cloud::Crashlytics::SetCrashlyticsCollectionEnabled(true);
    }
    ~CloudStarted() {
        cloud::Crashlytics::SetCrashlyticsCollectionEnabled(false);
        ZorviFramework::FirebaseUtil::SetInitialized(false);
    }
    // Copying is ruled out because the end of a copy would switch the cloud off while the first
    // object still lives.
    CloudStarted(const CloudStarted&) = delete;
    CloudStarted& operator=(const CloudStarted&) = delete;
};

TEST_F(LevelStore, FirstStartCopiesTheMapAndEveryShippedStage) {
    Ship(kShipped, "1650000000000");
    LocalConfigMgr mgr;
    mgr.InitConfig();

    // Paths compare by their text, so the trailing slash is part of what is checked.
    EXPECT_EQ(std::filesystem::path(mgr.configDir), m_data / "cache/cfg/");
    EXPECT_EQ(std::filesystem::path(mgr.saveDir), m_data / "cache/savecfg/");
    // The whole folder listing is compared, so a stray file fails the test too. On disk the names
    // carry the suffix _RELEASE.data, which Stored and Store leave out.
    EXPECT_EQ(FilesIn("cache/cfg"),
              (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                        "stage_002_RELEASE.data"}));
    EXPECT_EQ(Stored("cache/cfg/mapdata"), MapJson("1650000000000", kShipped, "data/stages/"));
    EXPECT_EQ(Stored("cache/cfg/stage_002"), StageJson("ship", kShipped[1]));
    EXPECT_EQ(mgr.mapData.update_at, "1650000000000");
    ASSERT_EQ(mgr.mapData.stages.size(), 2u);

    const LevelData level = mgr.GetLevel(1);
    EXPECT_EQ(level.puzzle_id, PuzzleId("ship", "stage_001", 0));
    EXPECT_EQ(level.tubes.size(), 3u);
    // A look-up also leaves its stage, running level count and level in the manager's fields. The
    // count covers the stages up to and including the one found, here 20.
    EXPECT_EQ(mgr.stageDesc.stage_id, "stage_001");
    EXPECT_EQ(mgr.levelCount, 20);
    EXPECT_EQ(mgr.levelData, level);
}

// The first-launch copy goes to the disk in one batch with the map last: a copy cut short
// (stages there, no map, a temporary file of the interrupted write) is never taken for a working
// set; the next launch copies the whole set again and every file reads back in full.
TEST_F(LevelStore, ACopyCutShortIsMadeAgainInFullAtTheNextLaunch) {
    Ship(kShipped, "1650000000000");
    // Only 3 levels where the shipped stage has 20, so a leftover taken over as it is would show
    // in the comparison below.
    Store("cache/cfg/stage_001", StageJson("partial", {"stage_001", 3}));
    std::ofstream(m_data / "cache/cfg/mapdata_RELEASE.data.tmp-1-0", std::ios::binary) << "half";
    LocalConfigMgr mgr;
    mgr.InitConfig();

    // The listing has no room for the interrupted write's temporary file, so the new copy has to
    // clear that away as well.
    EXPECT_EQ(FilesIn("cache/cfg"),
              (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                        "stage_002_RELEASE.data"}));
    EXPECT_EQ(Stored("cache/cfg/mapdata"), MapJson("1650000000000", kShipped, "data/stages/"));
    for (const StagePlan& stage : kShipped) {
        EXPECT_EQ(Stored("cache/cfg/" + stage.id), StageJson("ship", stage)) << stage.id;
    }
    EXPECT_TRUE(mgr.CheckLocalConfigValied(mgr.mapData, LocalConfigMgr::ConfigPath));
    EXPECT_EQ(Look(mgr, 1), PuzzleId("ship", "stage_001", 0));
}

// The launch's first start: the copy is written on the storage worker once StartCopy is
// called. Until then the look-ups play the shipped stages from memory and nothing but the
// folder is on the disk; a load through the store while the copy is being written gets the
// whole new text, and afterwards the look-ups read the working files.
TEST_F(LevelStore, ACopyInTheBackgroundServesTheShippedStagesUntilItIsOnTheDisk) {
    Ship(kShipped, "1650000000000");
    LocalConfigMgr mgr;
    mgr.InitConfig(/*copyInBackground=*/true);
    // The map is already in memory at this point, which is what lets both stages be looked up
    // before anything is written.
    EXPECT_EQ(mgr.mapData.update_at, "1650000000000");
    EXPECT_EQ(Look(mgr, 1), PuzzleId("ship", "stage_001", 0));
    EXPECT_EQ(Look(mgr, 21), PuzzleId("ship", "stage_002", 0));
    EXPECT_TRUE(std::filesystem::is_directory(m_data / "cache/cfg"));
    EXPECT_TRUE(FilesIn("cache/cfg").empty()) << "nothing is written before StartCopy";

    mgr.StartCopy();
    EXPECT_EQ(Stored("cache/cfg/stage_002"), StageJson("ship", kShipped[1]));
    EXPECT_EQ(Stored("cache/cfg/mapdata"), MapJson("1650000000000", kShipped, "data/stages/"));
    // Listing the folder looks at the disk directly, so the wait comes first; otherwise the
    // listing could catch the copy half done.
    EXPECT_TRUE(mgr.WaitForCopy());
    EXPECT_EQ(FilesIn("cache/cfg"),
              (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                        "stage_002_RELEASE.data"}));
    EXPECT_EQ(Look(mgr, 2), PuzzleId("ship", "stage_001", 1));
    // The other tag tells memory from disk: a look-up still served from the shipped stages would
    // return "ship".
    Store("cache/cfg/stage_001", StageJson("edited", {"stage_001", 20}));
    EXPECT_EQ(Look(mgr, 2), PuzzleId("edited", "stage_001", 1)) << "read from the working file";

    // A working stage lost in play: the look-up plays the shipped one and the copy made again
    // goes to the disk at once.
    std::filesystem::remove(StoredPath("cache/cfg/stage_002"));
    EXPECT_EQ(Look(mgr, 22), PuzzleId("ship", "stage_002", 1));
    // The repair may still be on its way to the disk after the look-up returns.
    StorageTool::WaitForBackgroundSaves();
    EXPECT_EQ(Stored("cache/cfg/stage_002"), StageJson("ship", kShipped[1]));
    // The repair copies the whole set, not just the lost file, so the edit made to stage_001 above
    // is gone too.
    EXPECT_EQ(Stored("cache/cfg/stage_001"), StageJson("ship", kShipped[0]));
}

// A start that ended before its copy was started or while it was written (no map yet, maybe a
// few stages and temporary files) is never taken for a working set: the next start copies the
// set again in full.
TEST_F(LevelStore, ABackgroundCopyCutShortOrNeverStartedIsMadeAgainAtTheNextStart) {
    struct Case {
        // Each cut runs after the set is shipped and leaves the disk as an interrupted start
        // would.
        const char* name;
        std::function<void()> cut;
    };
    const std::vector<Case> cases = {
        {"never started",
         [this] {
             // This manager goes out of scope without StartCopy, so its look-up works but no map
             // reaches the disk.
             LocalConfigMgr first;
             first.InitConfig(true);
             EXPECT_EQ(Look(first, 1), PuzzleId("ship", "stage_001", 0));
         }},
        {"cut short after a stage",
         [this] {
             std::filesystem::create_directories(m_data / "cache/cfg");
             Store("cache/cfg/stage_001", StageJson("partial", {"stage_001", 3}));
             std::ofstream(StoredPath("cache/cfg/stage_002").string() + ".tmp-1-0",
                           std::ios::binary)
                 << "half";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the round before copied; a map left over from it would make this look like a
        // later start.
        std::filesystem::remove_all(m_data / "cache");
        Ship(kShipped, "1650000000000");
        c.cut();
        // Confirms the starting point: the missing map is what marks the set as incomplete.
        EXPECT_FALSE(StoredExists("cache/cfg/mapdata"));

        LocalConfigMgr mgr;
        mgr.InitConfig(true);
        EXPECT_EQ(mgr.mapData.update_at, "1650000000000");
        EXPECT_EQ(Look(mgr, 1), PuzzleId("ship", "stage_001", 0));
        EXPECT_TRUE(mgr.CheckLocalConfigValied(mgr.mapData, LocalConfigMgr::ConfigPath))
            << "checking the working files lets the copy land first";
        // The check above has already let the copy land, so starting it now must do no harm, and
        // the wait must still report success.
        mgr.StartCopy();
        ASSERT_TRUE(mgr.WaitForCopy());
        EXPECT_EQ(FilesIn("cache/cfg"),
                  (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                            "stage_002_RELEASE.data"}));
        for (const StagePlan& stage : kShipped) {
            EXPECT_EQ(Stored("cache/cfg/" + stage.id), StageJson("ship", stage)) << stage.id;
        }
    }
}

// A downloaded set swapped in while the first copy has not been written: the copy lands first
// and the swap replaces it, so the working folder ends as the downloaded set, not the shipped
// one over it.
TEST_F(LevelStore, AnUpdateSwapDuringTheBackgroundCopyKeepsTheDownloadedSet) {
    Ship(kShipped);
    LocalConfigMgr mgr;
    mgr.InitConfig(true);
    EXPECT_EQ(Look(mgr, 1), PuzzleId("ship", "stage_001", 0));
    // The waiting set is complete, one stage of 5 levels with its map, so the flag alone is enough
    // for the next look-up to swap it in.
    StoreWaiting("800", {{"new_a", 5}}, "upd");
    mgr.isUpdated = true;
    EXPECT_EQ(Look(mgr, 2), PuzzleId("upd", "new_a", 1));
    EXPECT_EQ(mgr.mapData.update_at, "800");
    mgr.StartCopy();  // nothing left to start
    // Lets any write still under way finish before the listing, which would then show shipped
    // files put back over the downloaded set.
    StorageTool::WaitForBackgroundSaves();
    EXPECT_EQ(FilesIn("cache/cfg"),
              (std::vector<std::string>{"mapdata_RELEASE.data", "new_a_RELEASE.data"}));
    EXPECT_EQ(Look(mgr, 2), PuzzleId("upd", "new_a", 1));
}

TEST_F(LevelStore, LevelNumbersRunAcrossTheStagesInMapOrder) {
    Ship(kShipped);
    LocalConfigMgr mgr;
    mgr.InitConfig();
    struct Case {
        int level;
        const char* stage;
        int index;
        int levelCount;
    };
    // The index is the number less the levels of the earlier stages, less 1: 22 gives 22 - 20 - 1
    // = 1 in stage_002. Numbers past 50 play the first level of the last stage, and levelCount is
    // the running total, 20 or 50.
    const std::vector<Case> cases = {
        {1, "stage_001", 0, 20},
        {2, "stage_001", 1, 20},
        {20, "stage_001", 19, 20},
        {21, "stage_002", 0, 50},
        {22, "stage_002", 1, 50},
        {50, "stage_002", 29, 50},
        {51, "stage_002", 0, 50},
        {52, "stage_002", 0, 50},
        {100000, "stage_002", 0, 50},
        {2147483647, "stage_002", 0, 50},
        // Numbers below 1 are no level; they read as the first level.
        {0, "stage_001", 0, 20},
        {-7, "stage_001", 0, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Look(mgr, c.level), PuzzleId("ship", c.stage, c.index)) << "level " << c.level;
        EXPECT_EQ(mgr.stageDesc.stage_id, c.stage) << "level " << c.level;
        EXPECT_EQ(mgr.levelCount, c.levelCount) << "level " << c.level;
    }
}

TEST_F(LevelStore, ASaveByTheFileStoreShowsAtTheNextLookUp) {
    Ship(kShipped);
    LocalConfigMgr mgr;
    mgr.InitConfig();
    EXPECT_EQ(Look(mgr, 2), PuzzleId("ship", "stage_001", 1));
    Store("cache/cfg/stage_001", StageJson("edited", {"stage_001", 20}));
    EXPECT_EQ(Look(mgr, 2), PuzzleId("edited", "stage_001", 1));
    EXPECT_EQ(mgr.stageData.levels.size(), 20u);
    EXPECT_EQ(mgr.stageData.levels[0].puzzle_id, PuzzleId("edited", "stage_001", 0));
    // The shorter file must replace the kept stage as a whole; the size of 3 below shows that none
    // of the former 20 levels stay behind.
    Store("cache/cfg/stage_001", StageJson("again", {"stage_001", 3}));
    EXPECT_EQ(Look(mgr, 2), PuzzleId("again", "stage_001", 1));
    EXPECT_EQ(mgr.stageData.levels.size(), 3u);
}

// The store keeps the parsed stage between look-ups; whatever changes the working stage file
// from outside the game must show at the next look-up all the same.
struct OutsideChangeCase {
    const char* name;
    // Gets the working file's path and the new contents, already encoded the way stored files are.
    std::function<void(const std::filesystem::path& file, const std::string& bytes)> change;
    const char* expectedTag;  // of the level the next look-up returns
};

class LevelStoreOutsideChange : public LevelStore,
                                public ::testing::WithParamInterface<OutsideChangeCase> {};

TEST_P(LevelStoreOutsideChange, TheNextLookUpSeesTheChange) {
    Ship(kShipped);
    LocalConfigMgr mgr;
    mgr.InitConfig();
    EXPECT_EQ(Look(mgr, 2), PuzzleId("ship", "stage_001", 1));
    // The second look-up leaves a parsed stage in memory, so a store that did not notice the
    // change would answer from it below.
    EXPECT_EQ(Look(mgr, 3), PuzzleId("ship", "stage_001", 2)) << "the kept stage";
    // The change bypasses the store, so the text has to be wrapped in the stored file format by
    // hand.
    const std::string bytes =
        Tools::Nrbf::Writer::WriteText(StageJson("outside", {"stage_001", 20}));
    GetParam().change(StoredPath("cache/cfg/stage_001"), bytes);
    EXPECT_EQ(Look(mgr, 2), PuzzleId(GetParam().expectedTag, "stage_001", 1));
    // Looking at the other stage and coming back shows that the change holds beyond the first
    // look-up after it.
    EXPECT_EQ(Look(mgr, 21), PuzzleId("ship", "stage_002", 0)) << "another stage";
    EXPECT_EQ(Look(mgr, 2), PuzzleId(GetParam().expectedTag, "stage_001", 1)) << "and back";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LevelStoreOutsideChange,
    ::testing::Values(
        OutsideChangeCase{"ReplacedByRename",
                          [](const std::filesystem::path& file, const std::string& bytes) {
                              // The new contents are written beside the file and renamed over it,
                              // so a different file ends up under the same name.
                              const std::filesystem::path temp = file.string() + ".new";
                              std::ofstream(temp, std::ios::binary) << bytes;
                              std::filesystem::rename(temp, file);
                          },
                          "outside"},
        OutsideChangeCase{"RewrittenInPlace",
                          [](const std::filesystem::path& file, const std::string& bytes) {
                              // Keeps the same file and replaces its contents, the counterpart of
                              // the rename above.
                              std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
                          },
                          "outside"},
        OutsideChangeCase{"Removed",
                          [](const std::filesystem::path& file, const std::string&) {
                              // Nothing is left to read, so the expected tag is "ship": the
                              // look-up falls back to the shipped stage.
                              std::filesystem::remove(file);
                          },
                          "ship"}),
    [](const ::testing::TestParamInfo<OutsideChangeCase>& info) { return info.param.name; });

TEST_F(LevelStore, TheUpdateSwapShowsAtTheNextLookUpEvenForAStageOfTheSameName) {
    Ship(kShipped);
    LocalConfigMgr mgr;
    mgr.InitConfig();
    EXPECT_EQ(Look(mgr, 2), PuzzleId("ship", "stage_001", 1));
    // Names and counts match the working set, so only the tag differs; a kept stage recognised by
    // its name alone would wrongly survive the swap.
    StoreWaiting("800", {{"stage_001", 20}, {"stage_002", 30}}, "upd");
    EXPECT_EQ(Look(mgr, 2), PuzzleId("ship", "stage_001", 1)) << "not flagged: no swap yet";
    mgr.isUpdated = true;
    EXPECT_EQ(Look(mgr, 2), PuzzleId("upd", "stage_001", 1));
    EXPECT_EQ(mgr.mapData.update_at, "800");
}

TEST_F(LevelStore, AStageFileWithFewerLevelsThanItsCountYieldsItsFirstLevelAndSaysSo) {
    // The third number is how many levels the file really holds: the map promises 10, the file has
    // 4.
    Ship({{"stage_001", 10, 4}, {"stage_002", 5}});
    LocalConfigMgr mgr;
    mgr.InitConfig();
    EXPECT_EQ(Look(mgr, 4), PuzzleId("ship", "stage_001", 3));
    LogCapture log;
    // Level 5 is index 4, one past the last of the 4 levels, so the stage's first level stands in.
    EXPECT_EQ(Look(mgr, 5), PuzzleId("ship", "stage_001", 0));
    EXPECT_EQ(Look(mgr, 10), PuzzleId("ship", "stage_001", 0));
    // Numbering follows the map's counts, not the file's: stage_002 starts at 11 even though
    // stage_001 holds only 4 levels.
    EXPECT_EQ(Look(mgr, 11), PuzzleId("ship", "stage_002", 0));
    // One report each for levels 5 and 10; the look-up of 11 adds none.
    EXPECT_EQ(log.Errors({"stage_001", "counts 10", "holds 4"}), 2u) << log.All();
}

TEST_F(LevelStore, AStageWithoutLevelsInTheMiddleIsSkippedByTheNumbering) {
    Ship({{"stage_001", 2}, {"empty", 0}, {"stage_003", 2}});
    LocalConfigMgr mgr;
    mgr.InitConfig();
    EXPECT_EQ(Look(mgr, 2), PuzzleId("ship", "stage_001", 1));
    // The empty stage adds 0 to the running count, so number 3 is 3 - 2 - 0 = 1, the first level
    // of stage_003.
    EXPECT_EQ(Look(mgr, 3), PuzzleId("ship", "stage_003", 0));
    EXPECT_EQ(Look(mgr, 4), PuzzleId("ship", "stage_003", 1));
}

TEST_F(LevelStore, AnIncompleteWaitingSetWaitsUntilItsLastStageIsStored) {
    Ship(kShipped);
    {
        LocalConfigMgr first;
        first.InitConfig();
    }
    const std::vector<StagePlan> update = {{"new_a", 5}, {"new_b", 5}};
    StoreWaiting("200", update, "upd", /*skip=*/"new_b");
    // The game killed while it stored new_b: its temporary file (of another process) is left.
    const std::filesystem::path cutShort = m_data / "cache/savecfg/new_b_RELEASE.data.tmp-999999-3";
    std::ofstream(cutShort) << "half a stage";

    LocalConfigMgr mgr;
    mgr.InitConfig();
    EXPECT_EQ(mgr.mapData.update_at, "100") << "an incomplete set is not swapped in at launch";
    EXPECT_EQ(Look(mgr, 1), PuzzleId("ship", "stage_001", 0));
    EXPECT_TRUE(StoredExists("cache/savecfg/mapdata"));
    EXPECT_FALSE(std::filesystem::exists(cutShort)) << "the cut-short write is cleared at launch";

    // The download stores the missing stage and flags it; the next look-up swaps the set in.
    Store("cache/savecfg/new_b", StageJson("upd", update[1]));
    mgr.isUpdated = true;
    EXPECT_EQ(Look(mgr, 6), PuzzleId("upd", "new_b", 0));
    EXPECT_FALSE(mgr.isUpdated);
    EXPECT_EQ(mgr.mapData.update_at, "200");
    EXPECT_TRUE(std::filesystem::is_directory(m_data / "cache/savecfg"));
    EXPECT_TRUE(FilesIn("cache/savecfg").empty());
    EXPECT_EQ(FilesIn("cache/cfg"),
              (std::vector<std::string>{"mapdata_RELEASE.data", "new_a_RELEASE.data",
                                        "new_b_RELEASE.data"}))
        << "the old working copy is gone";
}

// A swap that a kill cut short, as the next launch finds it: the launch finishes it (or, with
// no downloaded folder left, puts the old one back) and leaves no set-aside folder.
struct CutShortCase {
    const char* name;
    std::function<void(const std::filesystem::path& cache)> cut;
    const char* stamp;   // the set in use after the launch
    const char* level4;  // puzzle id of level 4
};

TEST_F(LevelStore, ASwapCutShortIsFinishedAtTheNextLaunch) {
    namespace fs = std::filesystem;
    const std::vector<CutShortCase> cases = {
        {"between the two renames",
         [](const fs::path& cache) { fs::rename(cache / "cfg", cache / "oldcfg"); }, "300",
         "upd/new_b/0"},
        {"while the old set was being removed",
         [](const fs::path& cache) {
             fs::rename(cache / "cfg", cache / "oldcfg");
             fs::rename(cache / "savecfg", cache / "cfg");
             fs::remove(cache / "oldcfg/mapdata_RELEASE.data");
         },
         "300", "upd/new_b/0"},
        {"after the old set was removed, before the download folder was made again",
         [](const fs::path& cache) {
             fs::rename(cache / "cfg", cache / "oldcfg");
             fs::rename(cache / "savecfg", cache / "cfg");
             fs::remove_all(cache / "oldcfg");
         },
         "300", "upd/new_b/0"},
        {"the set-aside folder alone",
         [](const fs::path& cache) {
             fs::remove_all(cache / "savecfg");
             fs::rename(cache / "cfg", cache / "oldcfg");
         },
         "100", "ship/stage_001/3"},
    };
    for (const CutShortCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_data / "cache");
        Ship(kShipped);
        {
            LocalConfigMgr first;
            first.InitConfig();
        }
        StoreWaiting("300", {{"new_a", 3}, {"new_b", 3}}, "upd");
        c.cut(m_data / "cache");

        LogCapture log;
        LocalConfigMgr mgr;
        mgr.InitConfig();
        EXPECT_EQ(mgr.mapData.update_at, c.stamp);
        EXPECT_EQ(Look(mgr, 4), c.level4);
        EXPECT_FALSE(fs::exists(m_data / "cache/oldcfg"));
        EXPECT_TRUE(FilesIn("cache/savecfg").empty());
        EXPECT_EQ(log.Errors({"【LocalConfig】"}), 0u) << log.All();
        const std::vector<std::string> working =
            std::string(c.stamp) == "300"
                ? std::vector<std::string>{"mapdata_RELEASE.data", "new_a_RELEASE.data",
                                           "new_b_RELEASE.data"}
                : std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                           "stage_002_RELEASE.data"};
        EXPECT_EQ(FilesIn("cache/cfg"), working);
    }
}

TEST_F(LevelStore, ALookUpWithoutTheUpdateFlagDoesNotSwap) {
    Ship(kShipped);
    LocalConfigMgr mgr;
    mgr.InitConfig();
    StoreWaiting("200", {{"new_a", 5}}, "upd");
    EXPECT_EQ(Look(mgr, 1), PuzzleId("ship", "stage_001", 0));
    EXPECT_EQ(mgr.mapData.update_at, "100");
    // The waiting set stays untouched, so it can still be swapped in later.
    EXPECT_TRUE(StoredExists("cache/savecfg/new_a"));
}

TEST_F(LevelStore, ACompleteWaitingSetIsTakenIntoUseAtLaunch) {
    Ship(kShipped);
    StoreWaiting("300", {{"new_a", 3}}, "upd");
    LocalConfigMgr mgr;
    mgr.InitConfig();
    // A waiting set is looked for at launch without the flag, so an update that finished
    // downloading earlier takes effect now.
    EXPECT_EQ(mgr.mapData.update_at, "300");
    EXPECT_EQ(Look(mgr, 3), PuzzleId("upd", "new_a", 2));
    EXPECT_TRUE(FilesIn("cache/savecfg").empty());
}

TEST_F(LevelStore, ADeletedWorkingStageRestoresTheShippedFilesOverAnUpdate) {
    Ship(kShipped);
    StoreWaiting("300", {{"new_a", 3}, {"new_b", 3}}, "upd");
    LocalConfigMgr mgr;
    mgr.InitConfig();
    ASSERT_EQ(mgr.mapData.update_at, "300");

    std::filesystem::remove(StoredPath("cache/cfg/new_b"));
    // Level 4 was index 0 of new_b. With that file gone, the whole shipped set returns and 4
    // becomes index 3 of stage_001, so the player gets a different level rather than none.
    EXPECT_EQ(Look(mgr, 4), PuzzleId("ship", "stage_001", 3));
    EXPECT_EQ(mgr.mapData.update_at, "100");
    EXPECT_EQ(FilesIn("cache/cfg"),
              (std::vector<std::string>{"mapdata_RELEASE.data", "stage_001_RELEASE.data",
                                        "stage_002_RELEASE.data"}));
}

// Each case spoils the working copy after a clean first start; the next launch or look-up
// must rebuild it from the shipped files and play the right level.
struct SpoilCase {
    // A stage is spoiled only where the look-up of level 25 will read it, while a spoiled map
    // already shows in InitConfig.
    const char* name;
    const char* file;      // stored file to spoil
    const char* contents;  // nullptr: damage the stored file's bytes
    bool atLaunch;         // the working map is read at launch; stages at look-up
};

TEST_F(LevelStore, UnreadableWorkingFilesAreTreatedAsMissingAndRebuilt) {
    // Objects nested 100,000 deep (600 KB): read as "not valid", never parsed into a tree.
    std::string deepMap = R"({"update_at":"9","stages":[)";
    std::string deepStage = R"({"levels":[{"tubes":[[0,1]],"extra":)";
    // Each opening is 5 bytes and each closing brace 1, which gives the 600 KB. The braces
    // balance, so depth is the only reason to refuse these texts.
    for (int i = 0; i < 100000; ++i) {
        deepMap += R"({"a":)";
        deepStage += R"({"a":)";
    }
    deepMap += "1" + std::string(100000, '}') + "]}";
    deepStage += "1" + std::string(100000, '}') + "}]}";
    // The rows point into deepMap and deepStage, so neither string may change or go away while the
    // table is in use.
    const std::vector<SpoilCase> cases = {
        {"map nested 100,000 deep", "cache/cfg/mapdata", deepMap.c_str(), true},
        {"stage nested 100,000 deep", "cache/cfg/stage_002", deepStage.c_str(), false},
        {"map not JSON", "cache/cfg/mapdata", "{\"stages\":[", true},
        {"map of the wrong shape", "cache/cfg/mapdata", R"({"stages":"all"})", true},
        {"map with a path for a stage id", "cache/cfg/mapdata",
         R"({"update_at":"9","stages":[{"stage_id":"../../x","level_count":50}]})", true},
        {"map with a negative count", "cache/cfg/mapdata",
         R"({"update_at":"9","stages":[{"stage_id":"stage_001","level_count":-1}]})", true},
        {"map file damaged", "cache/cfg/mapdata", nullptr, true},
        {"stage not JSON", "cache/cfg/stage_002", "levels: many", false},
        {"stage with a colour that is not an integer", "cache/cfg/stage_002",
         R"({"levels":[{"tubes":[[0,"red"]]}]})", false},
        {"stage file damaged", "cache/cfg/stage_002", nullptr, false},
    };
    for (const SpoilCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ship(kShipped);
        std::filesystem::remove_all(m_data / "cache");
        LocalConfigMgr first;
        first.InitConfig();
        if (c.contents == nullptr) {
            // Spoils the bytes of the stored file itself; the other rows store a readable file
            // whose text is bad.
            Damage(c.file);
        } else {
            Store(c.file, c.contents);
        }

        LogCapture log;
        LocalConfigMgr mgr;
        mgr.InitConfig();
        if (c.atLaunch) {
            EXPECT_EQ(mgr.mapData.update_at, "100");
            EXPECT_EQ(Stored("cache/cfg/mapdata"), MapJson("100", kShipped, "data/stages/"));
        }
        // Level 25 is 25 - 20 - 1 = 4 in stage_002. For the stage rows this look-up also sets off
        // the repair checked next.
        EXPECT_EQ(Look(mgr, 25), PuzzleId("ship", "stage_002", 4));
        // The spoiled file must hold the shipped text again, so that the next launch does not have
        // to repair it once more.
        EXPECT_EQ(Stored(c.file), c.atLaunch ? MapJson("100", kShipped, "data/stages/")
                                             : StageJson("ship", kShipped[1]));
        EXPECT_GE(log.Count(engine::LogType::Error), 1u) << "the bad file is reported";
    }
}

// Every file below `dir` with its size, as "relative/path:size".
std::vector<std::string> Tree(const std::filesystem::path& dir) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files.push_back(std::filesystem::relative(entry.path(), dir).string() + ":" +
                            std::to_string(entry.file_size()));
        }
    }
    // The order in which a directory is walked is not defined, so two listings compare reliably
    // only after sorting.
    std::sort(files.begin(), files.end());
    return files;
}

// A level folder of ours replaced by a symbolic link to a folder outside the data folder
// (which holds a complete downloaded set and a file of the player's): the next start removes
// the link, never touches what it points to, and rebuilds the folder: the working set from the
// downloaded one when that is still ours, else from the shipped set.
TEST_F(LevelStore, ALinkInPlaceOfALevelFolderIsRemovedAndWhatItPointsToIsKept) {
    struct Case {
        const char* linked;
        const char* playedSet;  // the tag of the set the level comes from afterwards
    };
    // With cache/cfg linked, the waiting set is still ours and gets played. In the other two rows
    // it lies behind the link and must not be used, complete as it is, which leaves the shipped
    // set.
    for (const Case c :
         {Case{"cache/cfg", "down"}, Case{"cache/savecfg", "ship"}, Case{"cache", "ship"}}) {
        const std::string linked = c.linked;
        SCOPED_TRACE(linked);
        Ship(kShipped);
        std::filesystem::remove_all(m_data / "cache");
        const std::filesystem::path outside = m_root / "outside";
        std::filesystem::remove_all(outside);
        StoreWaiting("200", kShipped, "down");
        // The stream below does not create folders, and the waiting set fills only cache/savecfg.
        std::filesystem::create_directories(m_data / "cache/cfg");
        std::ofstream(m_data / "cache/cfg/keep.txt") << "the player's";
        std::ofstream(m_data / "cache/savecfg/keep.txt") << "the player's";
        // The real folder moves outside and the link takes its place, so following the link would
        // reach genuine level files.
        std::filesystem::rename(m_data / linked, outside);
        std::filesystem::create_directory_symlink(outside, m_data / linked);
        const std::vector<std::string> before = Tree(outside);

        LogCapture log;
        LocalConfigMgr mgr;
        mgr.InitConfig();
        EXPECT_EQ(Look(mgr, 25), PuzzleId(c.playedSet, "stage_002", 4));

        // Names and sizes must match the listing taken before the launch, so a file added, deleted
        // or changed in length behind the link shows.
        EXPECT_EQ(Tree(outside), before);
        // is_symlink looks at the entry itself rather than at its target, so a link left in place
        // cannot pass for a folder.
        EXPECT_FALSE(std::filesystem::is_symlink(m_data / linked));
        EXPECT_FALSE(std::filesystem::is_symlink(m_data / "cache/cfg"));
        EXPECT_TRUE(std::filesystem::is_directory(m_data / "cache/cfg"));
        EXPECT_TRUE(StoredExists("cache/cfg/stage_002"));
        EXPECT_GE(log.Errors({"removed a link where the folder"}), 1u) << log.All();
    }
}

struct NoStageCase {
    const char* name;
    // Lays out the row's resources on the emptied folder; the first row leaves it empty on
    // purpose.
    std::function<void(LevelStore&)> ship;
};

TEST_F(LevelStore, WhenNoStageCanBeHadTheCrashKeyIsSetAndTheBuiltInLevelPlays) {
    const CloudStarted cloud;  // crash-report keys are set once the cloud has started
    const std::vector<NoStageCase> cases = {
        {"no shipped map", [](LevelStore&) {}},
        {"shipped map without stages",
         [](LevelStore& t) {
             t.WriteResource("data/mapdata", R"({"update_at":"1","stages":[]})");
         }},
        {"shipped map not JSON", [](LevelStore& t) { t.WriteResource("data/mapdata", "]["); }},
        {"shipped stage missing",
         [](LevelStore& t) {
             // Ships a good set first and then spoils one part, so that the map remains valid and
             // the stage is the only fault.
             t.Ship({{"stage_001", 20}});
             t.RemoveResource("data/stages/stage_001");
         }},
        {"shipped stage with a colour that is not an integer",
         [](LevelStore& t) {
             t.Ship({{"stage_001", 20}});
             t.WriteResource("data/stages/stage_001", R"({"levels":[{"tubes":[[1.25]]}]})");
         }},
        {"shipped map with an unsafe stage id",
         [](LevelStore& t) {
             t.WriteResource(
                 "data/mapdata",
                 R"({"stages":[{"stage_id":"../../escape","level_count":5,"url":"data/stages/s"}]})");
             // The stage file behind the address is good, so the id alone has to cause the
             // refusal.
             t.WriteResource("data/stages/s", t.StageJson("ship", {"s", 5}));
         }},
    };
    for (const NoStageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears resources and stored files of the row before, either of which could supply a
        // stage here.
        std::filesystem::remove_all(m_resources);
        std::filesystem::remove_all(m_data / "cache");
        c.ship(*this);
        // A known starting value, so that the text found below must have been set in this round.
        Analytics::SetCrashlyticsCustomKey(LocalConfigMgr::CrashKey, "unset");

        LocalConfigMgr mgr;
        mgr.InitConfig();
        // Capturing begins after InitConfig, so the error counted has to come from the look-up
        // itself.
        LogCapture log;
        const LevelData level = mgr.GetLevel(3);
        EXPECT_EQ(level, LevelData::BuiltIn());
        // The key is written out here instead of using CrashKey, so a change to that constant
        // fails the test.
        EXPECT_EQ(Analytics::GetCrashlyticsCustomKey("LocalConfigMgr"), "StageData is Null");
        EXPECT_GE(log.Errors({"【LocalConfig】", "built-in"}), 1u) << log.All();
        // Nothing may be written outside the working folder.
        EXPECT_FALSE(std::filesystem::exists(m_data.parent_path() / "escape_RELEASE.data"));
        // Joined to cache/cfg, the id ../../escape climbs two folders and would land here,
        // directly in the data folder.
        EXPECT_FALSE(std::filesystem::exists(m_data / "escape_RELEASE.data"));
    }
}

TEST_F(LevelStore, UnplayableLevelsAreReplacedByTheFirstPlayableLevelOfTheirStage) {
    struct Case {
        const char* name;
        const char* level;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a step naming a missing tube", R"({"puzzle_id":"bad","tubes":[[1],[0]],"steps":[[0,2]]})",
         "names tube 2"},
        {"no tubes", R"({"puzzle_id":"bad","tubes":[]})", "no tubes"},
        {"an empty tube array", R"({"puzzle_id":"bad","tubes":[[1,1],[]]})", "tube 1 has no slots"},
        {"17 tubes",
         R"({"puzzle_id":"bad","tubes":[[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[1],[0]]})",
         "17 tubes"},
        {"a tube of 17 slots",
         R"({"puzzle_id":"bad","tubes":[[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1],[1]]})", "17 slots"},
        {"a tube with a gap", R"({"puzzle_id":"bad","tubes":[[1,0,1,0],[0,0,0,0]]})",
         "tube 0 has an empty slot below a colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_data / "cache");
        const std::string good0 = LevelJson("good0");
        const std::string good1 = LevelJson("good1");
        // Index 0 of stage_002 is the bad level itself; index 1 the first playable one.
        WriteResource("data/mapdata",
                      MapJson("1", {{"stage_001", 1}, {"stage_002", 3}}, "data/stages/"));
        // stage_001 holds one level, so the numbers 2, 3 and 4 are indexes 0, 1 and 2 of
        // stage_002.
        WriteResource("data/stages/stage_001", R"({"levels":[)" + good0 + "]}");
        WriteResource("data/stages/stage_002",
                      std::string(R"({"levels":[)") + c.level + "," + good1 + "," + c.level + "]}");
        LocalConfigMgr mgr;
        mgr.InitConfig();
        LogCapture log;
        EXPECT_EQ(Look(mgr, 2), "good1");
        EXPECT_EQ(Look(mgr, 3), "good1");
        // The search for a replacement starts at the front of the stage, so index 2 gets the level
        // at index 1; good0 belongs to another stage and is never used.
        EXPECT_EQ(Look(mgr, 4), "good1");
        // One report per look-up of an unplayable level, with its own index. Level 3 is playable
        // itself and adds none.
        EXPECT_EQ(log.Errors({"stage_002", "level index 0", c.reason}), 1u) << log.All();
        EXPECT_EQ(log.Errors({"stage_002", "level index 2", c.reason}), 1u) << log.All();
    }
}

TEST_F(LevelStore, AStageWithoutPlayableLevelsPlaysTheBuiltInLevel) {
    Ship({{"stage_001", 2}});
    // Replaces the map just shipped with one that also lists hollow, while the stage file from
    // Ship stays in use.
    WriteResource("data/mapdata", MapJson("1", {{"stage_001", 2}, {"hollow", 2}}, "data/stages/"));
    // The first level has no tubes and the second has a tube without slots, so both read but
    // neither can be played.
    WriteResource(
        "data/stages/hollow",
        R"({"levels":[{"puzzle_id":"x","tubes":[]},{"puzzle_id":"y","tubes":[[1],[]]}]})");
    LocalConfigMgr mgr;
    mgr.InitConfig();
    LogCapture log;
    // Number 3 is 3 - 2 - 1 = 0, the first level of hollow. No level of that stage can stand in,
    // and none is borrowed from stage_001.
    EXPECT_EQ(mgr.GetLevel(3), LevelData::BuiltIn());
    EXPECT_EQ(log.Errors({"hollow", "level index 0", "built-in"}), 1u) << log.All();
    EXPECT_EQ(Look(mgr, 2), PuzzleId("ship", "stage_001", 1)) << "other stages are unaffected";
}

TEST_F(LevelStore, AStageFileWithNoLevelsPlaysTheBuiltInLevel) {
    Ship({{"stage_001", 2}});
    // The map still counts 2 levels but the file holds none, so there is not even a first level to
    // fall back on.
    WriteResource("data/stages/stage_001", R"({"stage_id":"stage_001","levels":[]})");
    LocalConfigMgr mgr;
    mgr.InitConfig();
    EXPECT_EQ(mgr.GetLevel(1), LevelData::BuiltIn());
}

// A waiting set that must never be taken into use: it is refused with one error line that
// names the stage and level, the working copy stays as it was and the download area is emptied
// (files planted elsewhere stay where they are).
struct RefusedUpdateCase {
    const char* name;
    std::string map;                                           // waiting map text
    std::vector<std::pair<std::string, std::string>> stages;   // waiting stage files
    std::vector<std::pair<std::string, std::string>> planted;  // stored files elsewhere
    const char* reason;                                        // part of the error line
};

// A stage file "new_a" whose levels are `levels` (JSON objects) after one good level.
std::string StageWith(const std::vector<std::string>& levels) {
    std::string text = R"({"stage_id":"new_a","levels":[)" + LevelSetFixture::LevelJson("good");
    for (const std::string& level : levels) {
        text += "," + level;
    }
    return text + "]}";
}

std::string LevelWithTubes(const std::string& tubes) {
    return R"({"puzzle_id":"bad","tubes":)" + tubes + R"(,"steps":[]})";
}

TEST_F(LevelStore, WaitingSetsThatCannotBeUsedAreRefusedAndCleared) {
    const std::string goodStage = StageJson("upd", {"new_a", 2});
    auto mapWith = [](const std::string& id, int count) {
        return R"({"update_at":"500","stages":[{"stage_id":")" + id + R"(","level_count":)" +
               std::to_string(count) + R"(,"url":"https://cdn.example/x"}]})";
    };
    std::string millionEmpty = R"({"stage_id":"new_a","levels":[)";
    for (int i = 0; i < 1000000; ++i) {
        millionEmpty += i ? ",{}" : "{}";
    }
    millionEmpty += "]}";
    std::string wideTube = "[[1";
    for (int i = 1; i < 100000; ++i) {
        wideTube += ",1";
    }
    wideTube += "]]";
    std::string fifteenTubes = "[[0,1]";
    for (int i = 1; i < 15; ++i) {
        fifteenTubes += ",[0,1]";
    }
    fifteenTubes += "]";
    const std::vector<RefusedUpdateCase> cases = {
        {"map not JSON", "{\"update_at\":", {{"new_a", goodStage}}, {}, "not valid JSON"},
        {"map of the wrong shape",
         R"({"stages":[{"level_count":"2"}]})",
         {{"new_a", goodStage}},
         {},
         "stages[0].level_count"},
        {"map of another kind", R"({"escaped":true})", {{"new_a", goodStage}}, {}, "no stages"},
        {"stage id climbing out of the folder",
         mapWith("../cfg/stage_001", 2),
         {},
         {{"cache/cfg/stage_001", goodStage}},
         "stage 0: the stage id"},
        {"stage id naming the data folder", mapWith("../../UserData", 2), {}, {}, "stage 0"},
        {"stage id with a separator", mapWith("a/b", 2), {}, {}, "stage 0"},
        {"stage id \"..\"", mapWith("..", 2), {}, {}, "stage 0"},
        {"empty stage id", mapWith("", 2), {}, {}, "stage 0"},
        {"stage id of the map's own file", mapWith("mapdata", 2), {}, {}, "stage 0"},
        {"stage id of 65 characters",
         mapWith(std::string(65, 's'), 2),
         {{std::string(65, 's'), goodStage}},
         {},
         "stage 0"},
        {"negative level count", mapWith("new_a", -2), {{"new_a", goodStage}}, {}, "level_count"},
        {"a stage counting no levels",
         mapWith("new_a", 0),
         {{"new_a", goodStage}},
         {},
         "stage \"new_a\" counts 0 levels"},
        {"stage not JSON",
         mapWith("new_a", 2),
         {{"new_a", "<levels/>"}},
         {},
         "stage \"new_a\" is not a stage file"},
        {"stage with a colour that is not an integer",
         mapWith("new_a", 2),
         {{"new_a", R"({"levels":[{"tubes":[[0,2.5]]}]})"}},
         {},
         "stage \"new_a\" is not a stage file"},
        {"stage of another kind",
         mapWith("new_a", 2),
         {{"new_a", R"({"escaped":true})"}},
         {},
         "stage \"new_a\" the stage has no levels"},
        {"stage without levels",
         mapWith("new_a", 2),
         {{"new_a", R"({"stage_id":"new_a","levels":[]})"}},
         {},
         "stage \"new_a\" the stage has no levels"},
        {"a million empty levels",
         mapWith("new_a", 2),
         {{"new_a", millionEmpty}},
         {},
         "stage \"new_a\" level index 0: the level has no tubes"},
        {"a tube of 100,000 slots",
         mapWith("new_a", 2),
         {{"new_a", StageWith({LevelWithTubes(wideTube)})}},
         {},
         "stage \"new_a\" level index 1: tube 0 has 100000 slots"},
        {"15 tubes",
         mapWith("new_a", 2),
         {{"new_a", StageWith({LevelWithTubes(fifteenTubes)})}},
         {},
         "stage \"new_a\" level index 1: the level has 15 tubes"},
        {"colour 99",
         mapWith("new_a", 2),
         {{"new_a", StageWith({LevelJson("ok"), LevelWithTubes("[[0,1],[99,1]]")})}},
         {},
         "stage \"new_a\" level index 2: tube 1 holds colour id 99"},
        {"colour -5",
         mapWith("new_a", 2),
         {{"new_a", StageWith({LevelWithTubes("[[0,-5],[0,1]]")})}},
         {},
         "level index 1: tube 0 holds colour id -5"},
        {"a stamp with a line break",
         R"({"update_at":"5\n[error] forged","stages":[{"stage_id":"new_a","level_count":2}]})",
         {{"new_a", StageWith({LevelWithTubes("[[0,99]]")})}},
         {},
         "set 5?[error] forged is refused: stage \"new_a\" level index 1"},
        {"colour 2147483647",
         mapWith("new_a", 2),
         {{"new_a", StageWith({LevelWithTubes("[[0,2147483647]]")})}},
         {},
         "level index 1: tube 0 holds colour id 2147483647"},
    };
    for (const RefusedUpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_data / "cache");
        Ship(kShipped);
        {
            LocalConfigMgr first;
            first.InitConfig();
        }
        std::filesystem::create_directories(m_data / "cache/savecfg");
        Store("cache/savecfg/mapdata", c.map);
        for (const auto& [id, text] : c.stages) {
            Store("cache/savecfg/" + id, text);
        }
        for (const auto& [name, text] : c.planted) {
            Store(name, text);
        }

        LogCapture log;
        LocalConfigMgr mgr;
        mgr.InitConfig();
        EXPECT_EQ(log.Errors({"【LocalConfig】"}), 1u) << log.All();
        EXPECT_EQ(log.Errors({"【LocalConfig】", "is refused", c.reason}), 1u) << log.All();
        EXPECT_TRUE(std::filesystem::is_directory(m_data / "cache/savecfg"));
        EXPECT_TRUE(FilesIn("cache/savecfg").empty()) << "the download area is cleared";
        mgr.isUpdated = true;
        EXPECT_EQ(Look(mgr, 21), PuzzleId("ship", "stage_002", 0));
        EXPECT_EQ(mgr.mapData.update_at, "100");
        EXPECT_FALSE(mgr.CheckUpdateFilesValiedAndReplace());
        EXPECT_EQ(log.Errors({"【LocalConfig】"}), 1u) << "refused once: " << log.All();
        EXPECT_TRUE(StoredExists("cache/cfg/stage_002"));
        for (const auto& [name, text] : c.planted) {
            EXPECT_TRUE(StoredExists(name)) << name;
        }
    }
}

// A set refused at the look-up after the download: the update ends, and the player goes on in
// the working set.
TEST_F(LevelStore, ASetRefusedAtTheLookUpAfterItsDownloadLeavesTheWorkingSetInPlay) {
    Ship(kShipped);
    LocalConfigMgr mgr;
    mgr.InitConfig();
    StoreWaiting("600", {{"new_a", 2}}, "upd", /*skip=*/"new_a");
    Store("cache/savecfg/new_a", StageWith({LevelWithTubes("[[0,13],[0,1]]")}));
    LogCapture log;
    mgr.isUpdated = true;
    EXPECT_EQ(Look(mgr, 3), PuzzleId("ship", "stage_001", 2));
    EXPECT_EQ(mgr.mapData.update_at, "100");
    EXPECT_EQ(log.Errors({"【LocalConfig】", "600 is refused", "stage \"new_a\" level index 1",
                          "colour id 13"}),
              1u)
        << log.All();
    EXPECT_TRUE(FilesIn("cache/savecfg").empty());
    EXPECT_FALSE(mgr.IsUpdating());
}

TEST_F(LevelStore, AMapWithoutStagesPassesValidation) {
    LocalConfigMgr mgr;
    mgr.InitConfig();
    // With no stages listed there is no file to miss, so the map passes even though nothing is
    // stored in that folder; having no map at all does not.
    EXPECT_TRUE(mgr.CheckLocalConfigValied(MapData{"1", {}}, "cache/savecfg/"));
    EXPECT_FALSE(mgr.CheckLocalConfigValied(std::nullopt, "cache/savecfg/"));
}

TEST_F(LevelStore, TheSwapReplacesSameNamedFilesAndKeepsNothingOfTheOldSet) {
    Ship(kShipped);
    StoreWaiting("700", {{"stage_002", 4}}, "upd");
    LocalConfigMgr mgr;
    mgr.InitConfig();
    EXPECT_EQ(mgr.mapData.update_at, "700");
    // stage_002 is now the only stage, so its levels count from 1 and number 2 is index 1, not a
    // level of stage_001.
    EXPECT_EQ(Look(mgr, 2), PuzzleId("upd", "stage_002", 1));
    EXPECT_FALSE(StoredExists("cache/cfg/stage_001"));
}

TEST_F(LevelStore, AWorkingFolderThatCannotBeMadeNeverStopsTheGame) {
    Ship(kShipped);
    StoreWaiting("300", {{"new_a", 3}}, "upd");
    // A plain file where the working folder belongs: neither the swap nor the rebuild can
    // make the folder.
    std::filesystem::create_directories(m_data / "cache");
    std::ofstream(m_data / "cache/cfg") << "in the way";

    LogCapture log;
    LocalConfigMgr mgr;
    mgr.InitConfig();
    EXPECT_EQ(log.Errors({"【LocalConfig】", "taking the waiting level set into use failed"}), 1u)
        << log.All();
    EXPECT_EQ(mgr.GetLevel(1), LevelData::BuiltIn());
    EXPECT_TRUE(StoredExists("cache/savecfg/new_a")) << "the waiting set is not lost";
}

TEST(ShippedLevels, TheShippedSetLoadsAndLevelOneIsPlayable) {
    const std::filesystem::path root = TestEnvironment::MakeTempDir("tintora-shipped");
    TestEnvironment::UseDataDirUnder(root);
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
    const CloudStarted cloud;  // crash-report keys are set once the cloud has started
    Analytics::SetCrashlyticsCustomKey(LocalConfigMgr::CrashKey, "unset");
    {
        LocalConfigMgr mgr;
        mgr.InitConfig();
        ASSERT_FALSE(mgr.mapData.stages.empty())
            << "no shipped level map in " TINTORA_RESOURCES_DIR;
        EXPECT_FALSE(mgr.mapData.Validate());
        const LevelData level = mgr.GetLevel(1);
        EXPECT_NE(level, LevelData::BuiltIn());
        EXPECT_FALSE(level.Validate(ColorData::Load().colorList.size()));
        EXPECT_FALSE(level.steps.empty());
        EXPECT_EQ(mgr.stageDesc.stage_id, mgr.mapData.stages[0].stage_id);
        EXPECT_EQ(Analytics::GetCrashlyticsCustomKey(LocalConfigMgr::CrashKey), "unset");
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace
