// What makes a level, a stage id or a level map unusable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/LevelData.h"
#include "levels/MapData.h"
#include "levels/StageId.h"

namespace {

// Checks the rules that decide whether a level, a stage id or a level map may be used. Each test
// walks a table of rows that pair an input with the expected outcome: a null problem means
// Validate must return nothing, and other text must occur somewhere in the returned reason, so the
// wording around it is free to change. Level builds the rows' levels from tubes and steps. The
// built-in level is held to the same rules and, beyond them, to being won by its own first step.
LevelData Level(std::vector<std::vector<int32_t>> tubes,
                std::vector<std::array<int32_t, 2>> steps) {
    LevelData level;
    level.puzzle_id = "t";
    level.tubes = std::move(tubes);
    level.steps = std::move(steps);
    return level;
}

struct LevelCase {
    const char* name;
    LevelData level;
    const char* problem;  // nullptr: playable; else a part of the reason
};

TEST(LevelValidation, RefusesLevelsThatCannotBePlayed) {
    // Sixteen tubes is the largest count allowed and seventeen the first refused; the rows for 16
    // and 17 slots test the same limit for one tube.
    const std::vector<std::vector<int32_t>> sixteen(16, std::vector<int32_t>{0, 1});
    std::vector<std::vector<int32_t>> seventeen = sixteen;
    seventeen.push_back({0, 1});
    // Tube numbers count from 0, so 15 is the last valid one among 16 tubes and 2 is the first
    // missing one among two. Gap positions count from the top, and the first gap is named:
    // {1,0,1,0} is reported at position 1, not 3.
    const std::vector<LevelCase> cases = {
        {"ordinary", Level({{0, 1, 1}, {1, 2, 2}, {0, 0, 2}}, {{0, 2}, {1, 0}}), nullptr},
        {"no stored solution", Level({{1}, {0}}, {}), nullptr},
        {"16 tubes", Level(sixteen, {{15, 0}}), nullptr},
        {"16 slots", Level({std::vector<int32_t>(16, 1), std::vector<int32_t>(16, 0)}, {}),
         nullptr},
        {"no tubes", Level({}, {}), "no tubes"},
        {"17 tubes", Level(seventeen, {}), "17 tubes"},
        {"an empty tube array", Level({{0, 1}, {}}, {}), "tube 1 has no slots"},
        {"17 slots", Level({std::vector<int32_t>(17, 1)}, {}), "tube 0 has 17 slots"},
        {"step from a missing tube", Level({{1}, {0}}, {{2, 1}}), "step 0 names tube 2"},
        {"step into a missing tube", Level({{1}, {0}}, {{0, 1}, {1, 5}}), "step 1 names tube 5"},
        {"step naming the extra tube", Level({{1}, {0}}, {{0, 2}}), "names tube 2"},
        {"negative tube", Level({{1}, {0}}, {{-1, 0}}), "names tube -1"},
        {"full, partly filled and empty tubes",
         Level({{1, 1, 1, 1}, {0, 0, 2, 1}, {0, 0, 0, 0}}, {}), nullptr},
        {"a gap between two colours", Level({{1, 0, 1, 0}, {0, 0, 0, 0}}, {}),
         "tube 0 has an empty slot below a colour (position 1)"},
        {"an empty slot at the bottom", Level({{0, 0, 0, 0}, {0, 2, 2, 0}}, {}),
         "tube 1 has an empty slot below a colour (position 3)"},
    };
    for (const LevelCase& c : cases) {
        std::optional<std::string> problem = c.level.Validate();
        if (c.problem == nullptr) {
            // value_or prints the unexpected reason, and prints nothing when there is none,
            // without reading an empty optional.
            EXPECT_FALSE(problem) << c.name << ": " << problem.value_or("");
        } else {
            // Stops the test when there is no reason, because the next line dereferences it.
            ASSERT_TRUE(problem) << c.name;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << c.name << ": " << *problem;
        }
    }
}

TEST(LevelValidation, TheBuiltInLevelIsPlayableAndWonByItsStoredSolution) {
    LevelData level = LevelData::BuiltIn();
    EXPECT_FALSE(level.Validate());
    ASSERT_EQ(level.tubes.size(), 2u);
    ASSERT_EQ(level.steps.size(), 1u);
    // Pouring the first step's source into its target leaves one tube empty and one full
    // of a single colour.
    auto filled = [](const std::vector<int32_t>& tube) {
        return std::count_if(tube.begin(), tube.end(), [](int32_t c) { return c != 0; });
    };
    // A step holds the source tube first and the target second.
    const auto& from = level.tubes[level.steps[0][0]];
    const auto& to = level.tubes[level.steps[0][1]];
    // The colours of both tubes together must fill the target exactly: with 4 slots, 3 and 1 would
    // do, while 3 and 2 would leave one behind. The cast keeps both sides signed.
    EXPECT_EQ(filled(from) + filled(to), static_cast<long>(to.size()));
    std::vector<int32_t> colours;
    for (const auto& tube : level.tubes) {
        for (int32_t c : tube) {
            if (c != 0) {
                colours.push_back(c);
            }
        }
    }
    // For an empty list all_of is true without calling the lambda, so colours[0] is never read out
    // of range.
    EXPECT_TRUE(
        std::all_of(colours.begin(), colours.end(), [&](int32_t c) { return c == colours[0]; }));
}

struct IdCase {
    // A std::string rather than a C string, so that the id with a zero byte in the middle keeps
    // all six of its characters.
    std::string id;
    bool valid;
};

TEST(StageIdValidation, AcceptsOnlyPlainFileNames) {
    // The length limit lies between 64 and 65 characters. Of the names made of dots, only "." and
    // ".." are refused, because they name folders; "..." and ".hidden" are ordinary file names.
    const std::vector<IdCase> cases = {
        {"stage_001", true},
        {"Stage-2.v3", true},
        {"a", true},
        {".hidden", true},
        {"...", true},
        {std::string(64, 'x'), true},
        {std::string(65, 'x'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"../mapdata", false},
        {"a/b", false},
        {"a\\b", false},
        {"/etc/passwd", false},
        {"stage 1", false},
        {"stage\n1", false},
        {std::string("st\0age", 6), false},
        {"stage:1", false},
        {"stage*", false},
        {"\xC3\xA9tape", false},
    };
    for (const IdCase& c : cases) {
        EXPECT_EQ(StageId::IsValid(c.id), c.valid) << '"' << c.id << '"';
        // Both functions must give the same verdict: a reason exists exactly when the id is
        // invalid.
        EXPECT_EQ(StageId::Problem(c.id).has_value(), !c.valid) << '"' << c.id << '"';
    }
}

struct MapCase {
    const char* name;
    std::vector<StageDesc> stages;
    const char* problem;
};

TEST(MapValidation, RefusesMapsWithUnsafeIdsOrCountsThatDoNotAddUp) {
    // Stages are named by their position from 0. The name of the map's own file is refused
    // whatever its case. In the last row 2147483647 + 1 no longer fits an int, though each count
    // is fine by itself.
    const std::vector<MapCase> cases = {
        {"ordinary", {{"s1", 20, "u1"}, {"s2", 30, "u2"}}, nullptr},
        {"no stages", {}, nullptr},
        {"a stage without levels", {{"s1", 0, "u1"}}, nullptr},
        {"path in a stage id", {{"s1", 20, "u1"}, {"../s2", 30, "u2"}}, "stage 1"},
        {"empty stage id", {{"", 20, "u1"}}, "stage 0"},
        {"a stage named like the map's file",
         {{"s1", 2, "u1"}, {"mapdata", 2, "u2"}},
         "stage 1: the stage id \"mapdata\" is the level map's own file name"},
        {"the same in capitals", {{"MapData", 2, "u1"}}, "level map's own file name"},
        {"negative level count", {{"s1", 20, "u1"}, {"s2", -5, "u2"}}, "level_count -5"},
        {"counts beyond the numbering",
         {{"s1", 2147483647, "u1"}, {"s2", 1, "u2"}},
         "more than level numbers can count"},
    };
    for (const MapCase& c : cases) {
        MapData map;
        map.update_at = "1";
        map.stages = c.stages;
        std::optional<std::string> problem = map.Validate();
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem) << c.name << ": " << problem.value_or("");
        } else {
            ASSERT_TRUE(problem) << c.name;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << c.name << ": " << *problem;
        }
    }
}

}  // namespace
