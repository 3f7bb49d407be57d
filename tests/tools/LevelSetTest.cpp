/*
 * Checks a whole level set on disk: the map, its stage files and the stored solutions together.
 * SmallSet builds a good set in memory, WriteLevelSet puts it into a temporary folder,
 * LoadLevelSet reads it back and CheckLevelSet replays it. Loading and checking add to the same
 * list of problems, so a test sees the faults from both. The fault cases change the set between
 * building and writing, which sends the damage through the files as well.
 */
#include "levelgen/LevelSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TempResources.h"
#include "levelgen/Generator.h"

namespace levelgen {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Two stages of two levels each, every one with a winning stored solution.
void SmallSet(MapData& map, std::vector<StageData>& stages) {
    // The list is cut into stages of two below, so levels 1 and 2 land in the first stage and 3
    // and 4 in the second.
    std::vector<GeneratedLevel> levels(4);
    const std::vector<std::vector<int>> twoColours = {{2, 2, 1, 1}, {1, 1, 2, 2}, {0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        levels[i].number = i + 1;
        levels[i].data.tubes = twoColours;
        // Wins the board above: the 2s go to the empty tube, the 1s join in tube 0, then the 2s
        // join in tube 1.
        levels[i].data.steps = {{0, 2}, {1, 0}, {2, 1}};
    }
    // Replaces only the data; the number set in the loop stays 1. Levels 2 to 4 keep the same
    // board, so a set may repeat a board but not a puzzle_id.
    levels[0].data = TutorialLevel(1, {1});
    BuildLevelSet(levels, 2, "1766448000000", map, stages);
}

// Gives ids 0 to 2, enough for the two colours SmallSet uses; a higher id would be outside the
// palette.
ColourClasses Colours() {
    return ColourClasses(std::vector<Rgba>{{0, 0, 0, 0}, FromHex(0xFF0000), FromHex(0x0000FF)});
}

TEST(LevelSet, AWrittenSetReadsBackAndReplays) {
    TempResources dir;
    MapData map;
    std::vector<StageData> stages;
    SmallSet(map, stages);
    WriteLevelSet(dir.root(), map, stages);
    EXPECT_TRUE(fs::exists(dir.root() / "data" / "mapdata.json"));
    EXPECT_TRUE(fs::exists(dir.root() / "data" / "stages" / "stage_002.json"));

    std::vector<Problem> problems;
    const LevelSet set = LoadLevelSet(dir.root(), problems);
    const CheckSummary summary = CheckLevelSet(set, Colours(), problems);
    for (const Problem& p : problems) {
        // Adds a failure for each problem without stopping, so a broken set shows its full list
        // and the counts below are still compared.
        ADD_FAILURE() << p.toString();
    }
    EXPECT_EQ(summary.stages, 2);
    EXPECT_EQ(summary.levels, 4);
    // Equal to the number of levels: no solution was skipped.
    EXPECT_EQ(summary.replayed, 4);
}

struct Fault {
    const char* name;
    // Works on the map and the stages in memory, before they are written.
    std::function<void(MapData&, std::vector<StageData>&)> damage;
    std::string reason;
    int level;  // the level number the problem names, 0 for the file
};

// Shows the case by its name, as the damage function has no readable form.
void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.name;
}

class LevelSetFaults : public testing::TestWithParam<Fault> {};

TEST_P(LevelSetFaults, AreReportedWithFileAndLevel) {
    const Fault& f = GetParam();
    TempResources dir;
    MapData map;
    std::vector<StageData> stages;
    SmallSet(map, stages);
    // Must come after SmallSet, which fills both structures, and before the write, or the files
    // would hold the undamaged set.
    f.damage(map, stages);
    WriteLevelSet(dir.root(), map, stages);

    std::vector<Problem> problems;
    const LevelSet set = LoadLevelSet(dir.root(), problems);
    CheckLevelSet(set, Colours(), problems);
    // Stops the test on an empty list, because the message at the end reads problems[0].
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (const Problem& p : problems) {
        // Reason and level must match in the same problem. Further problems are allowed, since one
        // change can upset more than one check.
        found = found || (p.reason.find(f.reason) != std::string::npos && p.level == f.level);
    }
    EXPECT_TRUE(found) << "first problem: " << problems[0].toString();
}

// Level numbers run on across stages: s[1].levels[0] is level 3, as the first stage holds two. A
// repeated puzzle_id is reported at its second use, level 4. The bad stage id is set in both the
// map and the stage, so the two still agree and only the name itself is at fault. UnsolvedLevel
// drops the last pour, which leaves colour 2 split over two tubes.
INSTANTIATE_TEST_SUITE_P(
    LevelSet, LevelSetFaults,
    testing::Values(Fault{"StepNamesAMissingTube",
                          [](MapData&, std::vector<StageData>& s) {
                              s[1].levels[0].steps[1] = {1, 9};
                          },
                          "names tube 9", 3},
                    Fault{"LevelCountDiffersFromTheFile",
                          [](MapData& m, std::vector<StageData>&) { m.stages[0].level_count = 3; },
                          "the map counts 3 levels, the file holds 2", 0},
                    Fault{"PuzzleIdRepeats",
                          [](MapData&, std::vector<StageData>& s) {
                              s[1].levels[1].puzzle_id = s[0].levels[1].puzzle_id;
                          },
                          "the puzzle_id repeats", 4},
                    Fault{"StageIdIsNoPlainFileName",
                          [](MapData& m, std::vector<StageData>& s) {
                              m.stages[0].stage_id = "stage 1!";
                              s[0].stage_id = "stage 1!";
                          },
                          "is not a plain file name", 0},
                    Fault{"StageFileNamesAnotherStage",
                          [](MapData&, std::vector<StageData>& s) { s[1].stage_id = "stage_007"; },
                          "the stage file names itself \"stage_007\"", 0},
                    Fault{"UpdateStampIsNotDecimal",
                          [](MapData& m, std::vector<StageData>&) { m.update_at = "2025-12-23"; },
                          "is not a decimal millisecond timestamp", 0},
                    Fault{"UnsolvedLevel",
                          [](MapData&, std::vector<StageData>& s) {
                              s[0].levels[1].steps.pop_back();
                          },
                          "ends unsolved", 2}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST(LevelSet, UnreadableFilesAreReportedNotFatal) {
    TempResources dir;
    MapData map;
    std::vector<StageData> stages;
    SmallSet(map, stages);
    map.stages.push_back(StageDesc{"stage_003", 1, "data/stages/stage_003"});
    map.stages.push_back(StageDesc{"stage_004", 1, "../../etc/passwd"});
    stages.resize(2);
    // Only the two stages that have data are written, so stage_003 is named by the map but has no
    // file.
    WriteLevelSet(dir.root(), MapData{map.update_at, {map.stages[0], map.stages[1]}}, stages);
    // Rewrite the map with the extra stages, and break stage 2's file.
    std::ofstream(dir.root() / "data" / "mapdata.json") << WriteMap(map);
    // Opening the stream empties the file first, so nothing of the valid stage is left behind the
    // broken text.
    std::ofstream(dir.root() / "data" / "stages" / "stage_002.json") << "{not json";

    std::vector<Problem> problems;
    const LevelSet set = LoadLevelSet(dir.root(), problems);
    // Runs on a partly loaded set: the check has to cope with stages that could not be read.
    CheckLevelSet(set, Colours(), problems);
    std::vector<std::string> texts;
    for (const Problem& p : problems) {
        texts.push_back(p.toString());
    }
    EXPECT_THAT(texts, testing::Contains(HasSubstr("stage_002.json: not valid JSON")));
    EXPECT_THAT(texts, testing::Contains(HasSubstr("cannot read the file of stage \"stage_003\"")));
    EXPECT_THAT(texts,
                testing::Contains(HasSubstr("url \"../../etc/passwd\" is not a resource path")));
}

// Without a map no stage is known, so one problem is reported and the set comes back with no
// stages instead of a string of follow-up errors.
TEST(LevelSet, MissingMapIsOneProblem) {
    TempResources dir;
    std::vector<Problem> problems;
    const LevelSet set = LoadLevelSet(dir.root(), problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0].toString(), HasSubstr("mapdata.json: cannot read the level map"));
    EXPECT_TRUE(set.map.stages.empty());
}

// Letters, digits, underscore, hyphen and dot are accepted, but not "." or "..", which name
// folders. The length limit is 64: 64 characters pass and 65 fail.
TEST(LevelSet, PlainStageIds) {
    for (const char* ok : {"stage_001", "a-b.c", "X9"}) {
        EXPECT_TRUE(IsPlainStageId(ok)) << ok;
    }
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "a/b", "a b", std::string(65, 'a'), "ä"}) {
        EXPECT_FALSE(IsPlainStageId(bad)) << bad;
    }
    EXPECT_TRUE(IsPlainStageId(std::string(64, 'a')));
}

}  // namespace
}  // namespace levelgen
