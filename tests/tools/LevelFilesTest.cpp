/*
 * Checks how level files are read, written and judged. ParseStage and ParseMap turn JSON text into
 * structs and add what is wrong to a caller's list of problems, so one bad level does not hide the
 * others. ToBoard then turns the tubes of a level into a playable board, with ColourClasses
 * deciding which ids count as the same colour. ReplayProblem plays the stored steps on such a
 * board and returns the reason for a failure, or nullopt for a win. Two tables of cases pin the
 * wording of the reasons.
 */
#include "levelgen/LevelFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace levelgen {
namespace {

using testing::HasSubstr;

// The position in the list is the colour id: 0 is the empty colour and 1 to 3 are visible, which
// is the range the replay reasons quote.
std::vector<Rgba> ThreeColours() {
    return {Rgba{0, 0, 0, 0}, FromHex(0xFF0000), FromHex(0x00FF00), FromHex(0x0000FF)};
}

// The 801 is the number of the stage's first level, used for naming levels in problems. The step's
// third entry, 7, is dropped by StepsOf, and the tubes show that a capacity other than 4 is read.
TEST(ParseStage, ReadsMembersInAnyCaseAndIgnoresUnknownOnes) {
    std::vector<Problem> problems;
    std::vector<bool> malformed;
    const auto stage = ParseStage(
        R"({"Stage_ID":"stage_009","extra":1,"LEVELS":[
            {"Puzzle_Id":"s09-001","tubes":[[0,0,3,3,5],[0,0,0,0,0]],"Steps":[[0,1,7]],"x":{}}]})",
        "stage_009.json", 801, problems, &malformed);
    ASSERT_TRUE(stage.has_value());
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(stage->stage_id, "stage_009");
    ASSERT_EQ(stage->levels.size(), 1u);
    const LevelData& level = stage->levels[0];
    EXPECT_EQ(level.puzzle_id, "s09-001");
    EXPECT_EQ(level.tubes, (std::vector<std::vector<int>>{{0, 0, 3, 3, 5}, {0, 0, 0, 0, 0}}));
    ASSERT_EQ(level.steps.size(), 1u);
    EXPECT_EQ(StepsOf(level)[0], (Move{0, 1})) << "a step is read by its first two entries";
    EXPECT_EQ(malformed, std::vector<bool>{false});
}

// Reading does not object to absent members; a level without tubes or steps is turned down later,
// by ReplayProblem. The list of malformed flags is optional and left out here.
TEST(ParseStage, MissingMembersLeaveEmptyFields) {
    std::vector<Problem> problems;
    const auto stage = ParseStage(R"({"levels":[{}]})", "s.json", 1, problems);
    ASSERT_TRUE(stage.has_value());
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(stage->stage_id.empty());
    ASSERT_EQ(stage->levels.size(), 1u);
    EXPECT_TRUE(stage->levels[0].tubes.empty());
    EXPECT_TRUE(stage->levels[0].steps.empty());
}

struct BadStage {
    const char* name;
    std::string text;
    int level;           // level number the problem names (0 = the whole file)
    std::string reason;  // part of the reason
};

// googletest finds this overload by the parameter's type. Printing only the name keeps the 200,000
// brackets of one case out of the test output.
void PrintTo(const BadStage& c, std::ostream* os) {
    *os << c.name;
}

class ParseStageReports : public testing::TestWithParam<BadStage> {};

// The stage starts at level 101, so a fault in its second level must be reported as 102. Exactly
// one problem is wanted: a single fault must not set off further reports.
TEST_P(ParseStageReports, FileLevelAndReason) {
    const BadStage& c = GetParam();
    std::vector<Problem> problems;
    ParseStage(c.text, "data/stages/stage_002.json", 101, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "data/stages/stage_002.json");
    EXPECT_EQ(problems[0].level, c.level);
    EXPECT_THAT(problems[0].reason, HasSubstr(c.reason));
    EXPECT_THAT(problems[0].toString(), HasSubstr("data/stages/stage_002.json: "));
}

// Tubes and slots are counted from 0, steps from 1. 4294967296 is 2 to the power 32 and would
// become 0, a free slot, if cut to 32 bits. In the deeply nested case the first bracket opens tube
// 0 and the second is its slot 0; the reason describes that value by its size instead of printing
// it. StepTheGameCannotRead has a good pair, but its third entry is text, which the game's own
// reader refuses with a path counted from 0.
INSTANTIATE_TEST_SUITE_P(
    LevelFiles, ParseStageReports,
    testing::Values(
        BadStage{"NotJson", "{\"levels\": [", 0, "not valid JSON"},
        BadStage{"NotAnObject", "[1,2]", 0, "not an object"},
        BadStage{"ColourIsText", R"({"levels":[{},{"puzzle_id":"p","tubes":[[0,"3"]]}]})", 102,
                 "tube 0 slot 1: colour \"3\" is not an integer"},
        BadStage{"ColourIsFraction", R"({"levels":[{"tubes":[[1.5]]}]})", 101,
                 "colour 1.5 is not an integer"},
        BadStage{"ColourBeyondInt32", R"({"levels":[{"tubes":[[4294967296]]}]})", 101,
                 "is not an integer"},
        BadStage{"TubeIsNotAnArray", R"({"levels":[{"tubes":[7]}]})", 101,
                 "tube 0 is not an array"},
        BadStage{"StepTooShort", R"({"levels":[{"tubes":[[1]],"steps":[[0]]}]})", 101,
                 "step 1 is not a pair of tube indices"},
        BadStage{"StepNotNumbers", R"({"levels":[{"steps":[[0,1],["a",1]]}]})", 101,
                 "step 2 is not a pair"},
        BadStage{"StepTheGameCannotRead", R"({"levels":[{"tubes":[[1]],"steps":[[0,1,"x"]]}]})",
                 101, "the game cannot read the level: steps[0][2]: expected an integer"},
        BadStage{"PuzzleIdIsNumber", R"({"levels":[{"puzzle_id":5}]})", 101,
                 "\"puzzle_id\" is not text"},
        BadStage{"DeeplyNestedColour",
                 R"({"levels":[{"tubes":[)" + std::string(100000, '[') + std::string(100000, ']') +
                     "]}]}",
                 101, "tube 0 slot 0: colour an array of 1 is not an integer"},
        BadStage{"LevelsIsNotAnArray", R"({"levels":{}})", 0, "\"levels\" is not an array"}),
    [](const testing::TestParamInfo<BadStage>& info) { return std::string(info.param.name); });

// The malformed level keeps its place in the stage, so the flags and the levels share the same
// indexes and later levels keep their numbers.
TEST(ParseStage, AMalformedLevelIsMarkedAndTheOthersStillRead) {
    std::vector<Problem> problems;
    std::vector<bool> malformed;
    const auto stage = ParseStage(
        R"({"levels":[{"puzzle_id":"a","tubes":[[null]]},{"puzzle_id":"b","tubes":[[0,1]]}]})", "f",
        1, problems, &malformed);
    ASSERT_TRUE(stage.has_value());
    ASSERT_EQ(stage->levels.size(), 2u);
    ASSERT_EQ(malformed.size(), 2u);
    EXPECT_TRUE(malformed[0]);
    EXPECT_EQ(problems.at(0).puzzleId, "a");
    EXPECT_FALSE(malformed[1]);
}

// The second level's steps pour out and back again without winning. That is accepted here because
// reading and writing do not judge a solution.
TEST(LevelFiles, StageAndMapSurviveAWriteAndRead) {
    StageData stage{"stage_001",
                    {LevelData{"s01-001", {{0, 0, 1, 1}, {0, 0, 1, 1}}, {{0, 1}}},
                     LevelData{"s01-002", {{2, 2, 1, 1}, {0, 0, 0, 0}}, {{0, 1}, {1, 0}}}}};
    std::vector<Problem> problems;
    const std::string text = WriteStage(stage);
    // A line break would mean indented output, which only makes the files larger.
    EXPECT_EQ(text.find('\n'), std::string::npos) << "shipped files are compact";
    const auto read = ParseStage(text, "f", 1, problems);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(read->levels.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read->levels[i].puzzle_id, stage.levels[i].puzzle_id);
        EXPECT_EQ(read->levels[i].tubes, stage.levels[i].tubes);
        EXPECT_EQ(read->levels[i].steps, stage.levels[i].steps);
    }

    const MapData map{"1766448000000", {{"stage_001", 2, "data/stages/stage_001"}}};
    const auto mapRead = ParseMap(WriteMap(map), "m", problems);
    ASSERT_TRUE(mapRead.has_value());
    EXPECT_EQ(mapRead->update_at, map.update_at);
    ASSERT_EQ(mapRead->stages.size(), 1u);
    EXPECT_EQ(mapRead->stages[0].stage_id, "stage_001");
    EXPECT_EQ(mapRead->stages[0].level_count, 2);
    EXPECT_EQ(mapRead->stages[0].url, "data/stages/stage_001");
}

TEST(LevelFiles, TubesAreListedFromTheTopDown) {
    // [0, 0, 3, 3, 5]: capacity 5, colour 5 at the bottom, two of colour 3 above, two free.
    const LevelData level{"p", {{0, 0, 3, 3, 5}}, {}};
    const Board board = ToBoard(level, ColourClasses());
    EXPECT_EQ(board.capacity(0), 5);
    // The board lists a tube from the bottom up and leaves out free slots, the reverse of the
    // file's order. ToTubes must turn it round and put back capacity minus count zeros, here 5 - 3
    // = 2.
    EXPECT_EQ(board.tubes()[0], (std::vector<uint8_t>{5, 3, 3}));
    EXPECT_EQ(ToTubes(board), level.tubes);
}

// The palette starts with ids 0 to 3, so the two added entries become 4 and 5. An alpha as small
// as 1e-6 still counts as empty.
TEST(ColourClasses, IdsOfEqualColoursPourOntoEachOther) {
    std::vector<Rgba> palette = ThreeColours();
    palette.push_back(palette[2]);           // id 4 shows the same green as 2
    palette.push_back(Rgba{0, 0, 0, 1e-6});  // id 5 is the empty colour by value
    const ColourClasses colours(palette);
    EXPECT_EQ(colours.classOf(4), colours.classOf(2));
    EXPECT_NE(colours.classOf(1), colours.classOf(2));
    EXPECT_EQ(colours.classOf(5), ColourClasses::kEmptyColour);
    EXPECT_EQ(colours.classOf(99), ColourClasses::kEmptyColour) << "outside the palette";

    // One segment of id 2 goes onto three of id 4. The pour is legal and fills the tube only
    // because both ids share a class; compared by id it would be refused.
    const LevelData level{"p", {{0, 0, 0, 2}, {0, 4, 4, 4}}, {{0, 1}}};
    EXPECT_EQ(ReplayProblem(level, colours), std::nullopt);
}

struct ReplayCase {
    const char* name;
    LevelData level;
    std::string reason;  // part of the reason; empty = the replay wins
};

void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.name;
}

class Replay : public testing::TestWithParam<ReplayCase> {};

TEST_P(Replay, JudgesTheStoredSolution) {
    const ReplayCase& c = GetParam();
    // Replays with a real palette, as the case with colour 9 needs known bounds to be outside of.
    const auto problem = ReplayProblem(c.level, ColourClasses(ThreeColours()));
    if (c.reason.empty()) {
        EXPECT_EQ(problem, std::nullopt);
    } else {
        ASSERT_TRUE(problem.has_value());
        EXPECT_THAT(*problem, HasSubstr(c.reason));
    }
}

// Listed from the top down. Pouring 0 to 2 moves the two 2s away, 1 to 0 completes colour 1, and 2
// to 1 completes colour 2.
const std::vector<std::vector<int>> kTwoColours = {{2, 2, 1, 1}, {1, 1, 2, 2}, {0, 0, 0, 0}};

// Cases with a faulty board still carry a step, so the missing solution cannot be the reason
// reported. In IllegalPour tube 1 is full, while in PourOntoAnotherColour it has a free slot but
// shows 1 under a 2, so room and colour are tested apart. WinsBeforeTheLastStep fills tube 1 with
// its first pour, which leaves one step over.
INSTANTIATE_TEST_SUITE_P(
    LevelFiles, Replay,
    testing::Values(
        ReplayCase{"Wins", {"p", kTwoColours, {{0, 2}, {1, 0}, {2, 1}}}, ""},
        ReplayCase{"StepNamesAMissingTube",
                   {"p", kTwoColours, {{0, 2}, {1, 3}}},
                   "step 2 [1,3] names tube 3 but the level has 3 tubes"},
        ReplayCase{"NegativeTube", {"p", kTwoColours, {{-1, 2}}}, "names tube -1"},
        ReplayCase{"IllegalPour", {"p", kTwoColours, {{0, 1}}}, "step 1 [0,1] is not a legal pour"},
        ReplayCase{"PourIntoItself", {"p", kTwoColours, {{2, 2}}}, "not a legal pour"},
        ReplayCase{"PourOntoAnotherColour",
                   {"p", {{0, 2, 1, 1}, {0, 1, 2, 2}, {0, 0, 2, 1}}, {{0, 1}}},
                   "step 1 [0,1] is not a legal pour"},
        ReplayCase{"EndsUnsolved", {"p", kTwoColours, {{0, 2}}}, "ends unsolved"},
        ReplayCase{"WinsBeforeTheLastStep",
                   {"p", {{0, 0, 1, 1}, {0, 0, 1, 1}}, {{0, 1}, {1, 0}}},
                   "step 1 [0,1] already wins the level; 1 steps are left over"},
        ReplayCase{"NoSolution", {"p", kTwoColours, {}}, "no stored solution"},
        ReplayCase{"AlreadyWon",
                   {"p", {{1, 1, 1, 1}, {0, 0, 0, 0}}, {{0, 1}}},
                   "already won before the first pour"},
        ReplayCase{"NoTubes", {"p", {}, {{0, 1}}}, "no tubes"},
        ReplayCase{"TubeWithoutSlots", {"p", {{}, {0, 1}}, {{1, 0}}}, "tube 0 has no slots"},
        ReplayCase{"FreeSlotBelowASegment",
                   {"p", {{1, 0, 1}, {0, 0, 1}}, {{0, 1}}},
                   "tube 0 has a free slot below a segment"},
        ReplayCase{"ColourOutsideThePalette",
                   {"p", {{0, 0, 9}, {0, 9, 9}}, {{0, 1}}},
                   "colour id 9 is outside the palette (ids 0..3)"}),
    [](const testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace levelgen
