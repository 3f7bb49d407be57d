// What makes a level, a stage id or a level map unusable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "levels/ColorData.h"
#include "levels/LevelData.h"
#include "levels/MapData.h"
#include "levels/StageData.h"
#include "levels/StageId.h"

namespace {

// Checks the rules that levels, stage ids, stages and level maps must meet, mostly through tables
// of cases that pair an input with the verdict expected. A validator answers with an optional
// string: nothing means usable, otherwise the text gives the reason, and the tables match only a
// part of it. Levels are built in memory by the helper below and checked against a palette size,
// then the same check runs through a stage, the shipped resource files and the built-in level. The
// id and map tables at the end need no level data.
LevelData Level(std::vector<std::vector<int32_t>> tubes,
                std::vector<std::array<int32_t, 2>> steps) {
    LevelData level;
    level.puzzle_id = "t";
    // Both arguments arrive by value, so moving them leaves a caller's vector intact; a named one
    // such as the 14-tube set is copied on the way in.
    level.tubes = std::move(tubes);
    level.steps = std::move(steps);
    return level;
}

struct LevelCase {
    const char* name;
    LevelData level;
    const char* problem;  // nullptr: playable; else a part of the reason
};

// The palette the cases are checked against: the empty slot and ids 1 and 2.
constexpr size_t kPalette = 3;

TEST(LevelValidation, RefusesLevelsThatCannotBePlayed) {
    // Fourteen tubes is the largest count accepted, so the step {13, 0} in its case names the last
    // valid index. One more tube gives the refused 15.
    const std::vector<std::vector<int32_t>> fourteen(14, std::vector<int32_t>{0, 1});
    std::vector<std::vector<int32_t>> fifteen = fourteen;
    fifteen.push_back({0, 1});
    // Slot 0 is the top of a tube, so empty slots (0) must come before the colours: {0, 0, 2, 1}
    // passes, while {1, 0, 1, 0} fails at position 1, the first empty slot under a colour. Tubes,
    // slots and steps are all counted from 0 in the reasons.
    const std::vector<LevelCase> cases = {
        {"ordinary", Level({{0, 1, 1}, {1, 2, 2}, {0, 0, 2}}, {{0, 2}, {1, 0}}), nullptr},
        {"no stored solution", Level({{1}, {0}}, {}), nullptr},
        {"14 tubes", Level(fourteen, {{13, 0}}), nullptr},
        {"8 slots", Level({std::vector<int32_t>(8, 1), std::vector<int32_t>(8, 0)}, {}), nullptr},
        {"no tubes", Level({}, {}), "no tubes"},
        {"15 tubes", Level(fifteen, {}), "15 tubes, at most 14"},
        {"an empty tube array", Level({{0, 1}, {}}, {}), "tube 1 has no slots"},
        {"9 slots", Level({std::vector<int32_t>(9, 1)}, {}), "tube 0 has 9 slots, at most 8"},
        {"100,000 slots", Level({std::vector<int32_t>(100000, 1)}, {}), "100000 slots"},
        {"the last colour of the palette", Level({{0, 2}, {0, 1}}, {}), nullptr},
        {"a colour just past the palette", Level({{0, 1}, {0, 3}}, {}),
         "tube 1 holds colour id 3 (position 1), the palette has ids 0 to 2"},
        {"colour 99", Level({{99, 1}}, {}), "colour id 99"},
        {"a negative colour", Level({{0, -5}}, {}), "colour id -5"},
        {"the largest colour id", Level({{0, 2147483647}}, {}), "colour id 2147483647"},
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
        std::optional<std::string> problem = c.level.Validate(kPalette);
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem) << c.name << ": " << problem.value_or("");
        } else {
            // A fatal check, because the next line dereferences the optional; it ends the whole
            // test, so later cases do not run.
            ASSERT_TRUE(problem) << c.name;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << c.name << ": " << *problem;
        }
    }
}

TEST(LevelValidation, AStageIsUsableOnlyWithLevelsThatAllCanBePlayed) {
    StageData stage;
    stage.stage_id = "stage_007";
    EXPECT_EQ(stage.Validate(kPalette), "the stage has no levels");
    // Only the first level is bad: its tube 1 is {1, 0}, a colour above an empty slot. The reason
    // must carry the level's index in front of the level's own text.
    stage.levels = {Level({{0, 1}, {1, 0}}, {}), Level({{0, 1}, {0, 2}}, {{0, 1}})};
    EXPECT_EQ(stage.Validate(kPalette),
              "level index 0: tube 1 has an empty slot below a colour "
              "(position 1)");
    stage.levels[0] = Level({{0, 1}, {0, 1}}, {});
    EXPECT_EQ(stage.Validate(kPalette), std::nullopt);
    // The new level lands at index 2 behind two good ones, which shows that the check goes past
    // the first level. Colour 7 is outside ids 0 to 2.
    stage.levels.push_back(Level({{0, 1}, {0, 7}}, {}));
    EXPECT_EQ(stage.Validate(kPalette),
              "level index 2: tube 1 holds colour id 7 (position 1), the palette has ids 0 to 2");
}

// Every shipped level fits the limits with the game's own palette.
TEST(LevelValidation, EveryShippedLevelIsPlayableWithTheShippedPalette) {
    // The root must be set before the loads below, which name their files relative to it.
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
    const ColorData palette = ColorData::Load();
    // Compares only the number of colours, which is what bounds the colour ids. A different size
    // stops the test before any level is judged by it.
    ASSERT_EQ(palette.colorList.size(), ColorData::BuiltIn().colorList.size());
    const std::optional<std::string> mapText = engine::Resources::LoadText("data/mapdata");
    ASSERT_TRUE(mapText);
    const std::optional<MapData> map = MapData::Parse(*mapText);
    ASSERT_TRUE(map);
    ASSERT_FALSE(map->stages.empty());
    size_t levels = 0;
    for (const StageDesc& desc : map->stages) {
        const std::optional<std::string> text = engine::Resources::LoadText(desc.url);
        ASSERT_TRUE(text) << desc.url;
        const std::optional<StageData> stage = StageData::Parse(*text);
        ASSERT_TRUE(stage) << desc.url;
        // Not fatal, so one bad stage does not keep the remaining stages from being checked.
        EXPECT_EQ(stage->Validate(palette.colorList.size()), std::nullopt) << desc.stage_id;
        levels += stage->levels.size();
    }
    // The levels found in the stage files must add up to the total that the map declares.
    EXPECT_EQ(static_cast<int64_t>(levels), map->TotalLevelCount());
}

TEST(LevelValidation, TheBuiltInLevelIsPlayableAndWonByItsStoredSolution) {
    LevelData level = LevelData::BuiltIn();
    EXPECT_FALSE(level.Validate(ColorData::BuiltIn().colorList.size()));
    // These two sizes are asserted because the code below indexes the first step and expects no
    // tubes besides its source and target.
    ASSERT_EQ(level.tubes.size(), 2u);
    ASSERT_EQ(level.steps.size(), 1u);
    // Pouring the first step's source into its target leaves one tube empty and one full
    // of a single colour.
    auto filled = [](const std::vector<int32_t>& tube) {
        return std::count_if(tube.begin(), tube.end(), [](int32_t c) { return c != 0; });
    };
    const auto& from = level.tubes[level.steps[0][0]];
    const auto& to = level.tubes[level.steps[0][1]];
    // The colours of both tubes together must fill the target exactly. With a target of four
    // slots, for example, one colour in the source needs three in the target.
    EXPECT_EQ(filled(from) + filled(to), static_cast<long>(to.size()));
    std::vector<int32_t> colours;
    for (const auto& tube : level.tubes) {
        for (int32_t c : tube) {
            if (c != 0) {
                colours.push_back(c);
            }
        }
    }
    // On an empty list the predicate is never called, so colours[0] is not read then.
    EXPECT_TRUE(
        std::all_of(colours.begin(), colours.end(), [&](int32_t c) { return c == colours[0]; }));
}

struct IdCase {
    // A std::string rather than a C string, so that the case with a zero byte keeps all six of its
    // characters.
    std::string id;
    bool valid;
};

TEST(StageIdValidation, AcceptsOnlyPlainFileNames) {
    // The length limit is inclusive: 64 characters pass and 65 fail. Of the names made of dots,
    // only "." and ".." are refused, as they stand for directories; "..." is an ordinary name.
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
        // Both functions must agree: a reason is present exactly when the id is invalid.
        EXPECT_EQ(StageId::Problem(c.id).has_value(), !c.valid) << '"' << c.id << '"';
    }
}

struct MapCase {
    const char* name;
    std::vector<StageDesc> stages;
    const char* problem;
};

TEST(MapValidation, RefusesMapsWithUnsafeIdsOrCountsThatDoNotAddUp) {
    // Each stage is given as id, level count and url. A count of 0 is allowed, a negative one is
    // not, and the sum matters too: 2147483647 + 1 no longer fits a 32-bit int. The map's own file
    // name is refused in any capitals tried here, and stage positions in the reasons start at 0.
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
        // A fresh map for each case, so nothing carries over from the one before.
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
