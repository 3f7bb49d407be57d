// Reading of level, stage, map and descriptor documents.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelData.h"
#include "levels/MapData.h"
#include "levels/MapDesc.h"
#include "levels/StageData.h"

namespace {

// Literal documents are fed to the readers of levels, stages, maps and descriptors, and the tests
// check the fields read or the place an error names. Level tests come through this helper, which
// reports text that is not JSON as a failure and carries on with an empty object.
// LevelData::FromJson throws JsonReadError on a bad value, whereas the Parse functions return an
// empty optional and fill in an error text. Stage files have two readers, a plain one that may
// decline a text and a full one that decides, and several tests hold the two in agreement.
LevelData ReadLevel(const std::string& text) {
    auto json = JsonReader::Parse(text);
    EXPECT_TRUE(json.has_value()) << text;
    return LevelData::FromJson(json.value_or(JsonReader::Json::object()));
}

TEST(LevelFormat, TubeArrayListsSlotsFromTheTopDown) {
    // From the bottom up the first tube holds 5, 3, 3 and has two free slots above. 0 marks a free
    // slot, so the second tube is empty but still has capacity 5.
    LevelData level = ReadLevel(R"({"puzzle_id":"s01-001","tubes":[[0,0,3,3,5],[0,0,0,0,0]]})");
    ASSERT_EQ(level.tubes.size(), 2u);
    const std::vector<int32_t>& tube = level.tubes[0];
    EXPECT_EQ(tube.size(), 5u) << "the array's length is the capacity";
    EXPECT_EQ(tube.back(), 5) << "the last entry is the bottom slot";
    EXPECT_EQ(tube[2], 3);
    EXPECT_EQ(tube[3], 3);
    EXPECT_EQ(tube[0], 0) << "empty slots come first, at the top";
    EXPECT_EQ(level.tubes[1], std::vector<int32_t>(5, 0));
}

TEST(LevelFormat, MemberNamesMatchWithoutRegardToCaseAndUnknownMembersAreIgnored) {
    const LevelData expected = ReadLevel(R"({"puzzle_id":"p","tubes":[[1,2]],"steps":[[0,1]]})");
    const std::vector<std::string> variants = {
        R"({"PUZZLE_ID":"p","Tubes":[[1,2]],"sTePs":[[0,1]]})",
        R"({"puzzle_id":"p","tubes":[[1,2]],"steps":[[0,1]],"difficulty":7,"extra":{"a":[1]}})",
        R"({"Puzzle_Id":"p","colour_names":["red"],"TUBES":[[1,2]],"Steps":[[0,1]]})",
    };
    for (const std::string& text : variants) {
        // Whole levels are compared, so an unknown member such as "difficulty" must leave no trace
        // in the result.
        EXPECT_EQ(ReadLevel(text), expected) << text;
    }
    // These two checks make sure the variants were not merely equal to an empty level.
    EXPECT_EQ(expected.puzzle_id, "p");
    EXPECT_EQ(expected.steps.size(), 1u);
}

TEST(LevelFormat, WhenAMemberOccursTwiceTheLastOneWins) {
    // The two spellings are different JSON keys, so both reach the reader. Going through them in
    // sorted order would meet PUZZLE_ID before puzzle_id and end with "first", so this also checks
    // that document order counts.
    LevelData level = ReadLevel(R"({"puzzle_id":"first","PUZZLE_ID":"second"})");
    EXPECT_EQ(level.puzzle_id, "second");
}

TEST(LevelFormat, MissingOrNullMembersLeaveTheirFieldsEmpty) {
    // A null member counts as missing. A null inside a tube is an error instead, as the wrong-kind
    // cases show.
    for (const char* text : {"{}", R"({"puzzle_id":null,"tubes":null,"steps":null})"}) {
        LevelData level = ReadLevel(text);
        EXPECT_TRUE(level.puzzle_id.empty()) << text;
        EXPECT_TRUE(level.tubes.empty()) << text;
        EXPECT_TRUE(level.steps.empty()) << text;
    }
}

TEST(LevelFormat, StepsAreReadByTheirFirstTwoEntries) {
    // Entries after the second are dropped, so [0,1,9,9] reads as 0, 1. A step with fewer than two
    // entries is refused, not padded.
    LevelData level = ReadLevel(R"({"tubes":[[1],[0],[0]],"steps":[[0,1,9,9],[2,0],[1,2,0]]})");
    ASSERT_EQ(level.steps.size(), 3u);
    EXPECT_EQ(level.steps[0], (std::array<int32_t, 2>{0, 1}));
    EXPECT_EQ(level.steps[1], (std::array<int32_t, 2>{2, 0}));
    EXPECT_EQ(level.steps[2], (std::array<int32_t, 2>{1, 2}));
}

struct BadValueCase {
    const char* text;
    const char* where;  // expected location in the error
};

TEST(LevelFormat, AValueOfTheWrongKindFailsTheReadAndNamesWhereItIs) {
    // A number with a fraction part is refused even when whole, as 1.0 is. The out-of-range values
    // would look valid if cut to 32 bits: 4294967296 would become 0 and -2147483649 would become
    // 2147483647. A step that is too short is named by its row, since no entry is there to point
    // at.
    const std::vector<BadValueCase> cases = {
        {R"({"tubes":[[0,1],[0,1.5]]})", "tubes[1][1]"},
        {R"({"tubes":[[0,"3"]]})", "tubes[0][1]"},
        {R"({"tubes":[[true]]})", "tubes[0][0]"},
        {R"({"tubes":[[null,1]]})", "tubes[0][0]"},
        {R"({"tubes":[[4294967296]]})", "tubes[0][0]"},
        {R"({"tubes":[[-2147483649]]})", "tubes[0][0]"},
        {R"({"tubes":[5]})", "tubes[0]"},
        {R"({"tubes":{"a":1}})", "tubes"},
        {R"({"steps":[[0]]})", "steps[0]"},
        {R"({"steps":[[0,1],[]]})", "steps[1]"},
        {R"({"steps":[[0,1.0]]})", "steps[0][1]"},
        {R"({"puzzle_id":["x"]})", "puzzle_id"},
    };
    for (const BadValueCase& c : cases) {
        auto json = JsonReader::Parse(c.text);
        ASSERT_TRUE(json) << c.text;
        try {
            LevelData::FromJson(*json);
            // Reached only when FromJson did not throw. The failure is recorded without leaving
            // the test, so the remaining cases still run.
            ADD_FAILURE() << "read without error: " << c.text;
        } catch (const JsonReadError& e) {
            EXPECT_EQ(e.where(), c.where) << c.text << " -> " << e.message();
        }
    }
}

TEST(LevelFormat, IntegersAtTheEdgesOfTheRangeRead) {
    LevelData level = ReadLevel(R"({"tubes":[[2147483647,-2147483648,0]]})");
    // The braces accept -2147483648 although its digits alone exceed a 32-bit int, because the
    // constant's value fits int32_t.
    EXPECT_EQ(level.tubes[0], (std::vector<int32_t>{2147483647, -2147483648, 0}));
}

TEST(StageFormat, ReadsItsLevelsInOrderAndNamesTheBadLevel) {
    std::string error;
    auto stage = StageData::Parse(
        R"({"Stage_ID":"stage_001","LEVELS":[{"puzzle_id":"a","tubes":[[1]]},{"puzzle_id":"b"}]})",
        &error);
    ASSERT_TRUE(stage) << error;
    EXPECT_EQ(stage->stage_id, "stage_001");
    ASSERT_EQ(stage->levels.size(), 2u);
    EXPECT_EQ(stage->levels[0].puzzle_id, "a");
    EXPECT_EQ(stage->levels[1].puzzle_id, "b");

    EXPECT_FALSE(StageData::Parse(R"({"levels":[{},{},{"tubes":[[0,2.5]]}]})", &error));
    // rfind with position 0 tests for a prefix, so the error must begin with the location while
    // its wording stays free. Indices count from 0: the two empty levels before the bad one read
    // without error.
    EXPECT_EQ(error.rfind("levels[2].tubes[0][1]", 0), 0u) << error;
}

// The full reading of a stage document, which the plain reader must agree with.
std::optional<StageData> ReadFully(const std::string& text) {
    // Calling the record reader directly, not StageData::Parse, gives the tests a yardstick of
    // their own to compare Parse with.
    return JsonReader::ParseRecord<StageData>(text, nullptr);
}

struct PlainCase {
    const char* text;
    bool plain;  // whether the plain reader takes it (else the full reading decides)
};

TEST(StageFormat, ThePlainReaderTakesPlainFilesAndGivesTheRestToTheFullReading) {
    // An empty result from ReadPlain means only that it declines the text, not that the file is
    // bad. Escapes, bytes outside ASCII, a byte order mark, repeated or unknown members and nulls
    // are all declined though the full reading accepts them.
    const std::vector<PlainCase> cases = {
        {R"({"stage_id":"s","levels":[{"puzzle_id":"a","tubes":[[1,2],[0,0]],"steps":[[0,1]]}]})",
         true},
        {" {\n\t\"stage_id\" : \"s\" ,\r\n \"levels\" : [ ] } \n", true},
        {"{}", true},
        {R"({"levels":[{}]})", true},
        {R"({"levels":[{"tubes":[[],[2147483647,-2147483648,-0]],"steps":[[1,2,3]]}]})", true},
        // Left to the full reading, which reads these...
        {R"({"Stage_ID":"s"})", false},
        {R"({"stage_id":"s","version":3})", false},
        {R"({"stage_id":"a","stage_id":"b"})", false},
        {R"({"levels":[null]})", false},
        {R"({"levels":[{"tubes":[null]}]})", false},
        {R"({"stage_id":null})", false},
        {R"({"stage_id":7})", false},
        {R"({"stage_id":"caf\u00e9"})", false},
        {"{\"stage_id\":\"caf\xc3\xa9\"}", false},
        {"\xef\xbb\xbf{}", false},
        {"null", false},
        // ...and refuses these.
        {R"({"levels":[{"tubes":[[1.0]]}]})", false},
        {R"({"levels":[{"tubes":[[1e2]]}]})", false},
        {R"({"levels":[{"tubes":[[2147483648]]}]})", false},
        {R"({"levels":[{"tubes":[[-2147483649]]}]})", false},
        {R"({"levels":[{"tubes":[[12345678901]]}]})", false},
        {R"({"levels":[{"tubes":[[01]]}]})", false},
        {R"({"levels":[{"tubes":[[-]]}]})", false},
        {R"({"levels":[{"steps":[[1]]}]})", false},
        {R"({"levels":[{"tubes":[[1,]]}]})", false},
        {R"({"levels":[]} x)", false},
        {R"({"levels":[])", false},
        {"{\"stage_id\":\"a\x01\"}", false},
        {"", false},
    };
    for (const PlainCase& c : cases) {
        const std::optional<StageData> plain = StageData::ReadPlain(c.text);
        const std::optional<StageData> full = ReadFully(c.text);
        EXPECT_EQ(plain.has_value(), c.plain) << c.text;
        if (plain) {
            // Both sides are optionals, so this also fails when the plain reader takes a text that
            // the full reading refuses.
            EXPECT_EQ(plain, full) << c.text;
        }
        // Parse must match the full reading in every case, so a decline by the plain reader may
        // change the route but not the result.
        EXPECT_EQ(StageData::Parse(c.text), full) << c.text;
    }
}

TEST(StageFormat, EveryShippedStageIsPlainAndReadsAsTheFullReadingReadsIt) {
    const auto dir =
        std::filesystem::path(TINTORA_SOURCE_DIR) / "assets" / "Resources" / "data" / "stages";
    int stages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Binary mode passes the bytes on as stored, with no line-end translation, which matters
        // when testing what the plain reader accepts.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const std::optional<StageData> plain = StageData::ReadPlain(text);
        ASSERT_TRUE(plain) << entry.path();
        EXPECT_FALSE(plain->levels.empty()) << entry.path();
        EXPECT_EQ(plain, ReadFully(text)) << entry.path();
        ++stages;
    }
    // Without this, an empty directory would let the test pass with nothing read.
    EXPECT_GT(stages, 0);
}

// Every one-character change of a plain stage: what the plain reader reads, the full reading
// reads alike, and what the full reading refuses, the plain reader does not take.
TEST(StageFormat, ThePlainReaderNeverDisagreesWithTheFullReadingOnAChangedFile) {
    const std::string base =
        R"({"stage_id":"s1","levels":[{"puzzle_id":"p","tubes":[[0,12],[3,-4]],"steps":[[0,1]]},{}]})";
    // The last two characters are appended one by one because a zero byte inside the literal would
    // end it early. With 22 characters, each position of the base gives 45 texts: one deletion, 22
    // replacements and 22 insertions.
    const std::string replacements = std::string("\"\\ ,:[]{}-+.eE019nX\t") + '\x80' + '\0';
    int taken = 0, refused = 0;
    // The rule runs one way: the plain reader may decline a text that the full reading accepts.
    // Changing stage_id to Xtage_id makes an unknown member, which is declined by one and ignored
    // by the other, so that text adds to neither count.
    auto check = [&](const std::string& text) {
        const std::optional<StageData> plain = StageData::ReadPlain(text);
        const std::optional<StageData> full = ReadFully(text);
        if (plain) {
            ++taken;
            EXPECT_EQ(plain, full) << text;
        }
        if (!full) {
            ++refused;
            EXPECT_FALSE(plain) << text;
        }
    };
    for (std::size_t i = 0; i < base.size(); ++i) {
        check(base.substr(0, i) + base.substr(i + 1));
        for (char c : replacements) {
            std::string changed = base;
            changed[i] = c;
            check(changed);
            check(base.substr(0, i) + c + base.substr(i));
        }
    }
    // Both kinds of change occurred.
    EXPECT_GT(taken, 0);
    EXPECT_GT(refused, 0);
}

struct DocumentCase {
    const char* text;
    bool reads;
};

TEST(StageFormat, DocumentsThatAreNotStageFilesDoNotRead) {
    // A bare null reads just as {} does, while a list, a text or a number at the top is refused.
    const std::vector<DocumentCase> cases = {
        {"", false},
        {"not json", false},
        {R"({"levels":[)", false},
        {"[1,2]", false},
        {"\"text\"", false},
        {"42", false},
        {R"({"levels":"many"})", false},
        {R"({"levels":[1]})", false},
        {"null", true},
        {"{}", true},
        {R"({"levels":[]})", true},
    };
    for (const DocumentCase& c : cases) {
        // A fresh text for each case keeps an earlier message from satisfying the check that a
        // refusal gives a reason.
        std::string error;
        EXPECT_EQ(StageData::Parse(c.text, &error).has_value(), c.reads) << c.text << " " << error;
        if (!c.reads) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST(MapFormat, ReadsStampAndStagesWithoutRegardToCase) {
    std::string error;
    auto map = MapData::Parse(R"({"Update_At":"1650241434419","STAGES":[
        {"stage_id":"stage_001","level_count":20,"url":"data/stages/stage_001"},
        {"Stage_Id":"stage_002","Level_Count":30,"URL":"data/stages/stage_002","note":"x"}]})",
                              &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->update_at, "1650241434419");
    ASSERT_EQ(map->stages.size(), 2u);
    // The whole entry is compared, so the extra "note" must be ignored and the mixed-case names
    // must all have been matched.
    EXPECT_EQ(map->stages[1], (StageDesc{"stage_002", 30, "data/stages/stage_002"}));
    EXPECT_EQ(map->TotalLevelCount(), 50);
}

TEST(MapFormat, AStampWrittenAsANumberReadsAsItsText) {
    // The stamp is too large for 32 bits, and its digits must come through unchanged so that it
    // equals the same stamp written as a text.
    auto map = MapData::Parse(R"({"update_at":1650241434419})");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->update_at, "1650241434419");
}

TEST(MapFormat, WrongKindsInStagesNameTheStage) {
    std::string error;
    EXPECT_FALSE(MapData::Parse(R"({"stages":[{"level_count":1},{"level_count":"ten"}]})", &error));
    // The first stage has only a level count and still reads, so the error must point at index 1,
    // where the count is a text.
    EXPECT_EQ(error.rfind("stages[1].level_count", 0), 0u) << error;
    EXPECT_FALSE(MapData::Parse(R"({"stages":{"stage_id":"a"}})", &error));
    EXPECT_EQ(error.rfind("stages", 0), 0u) << error;
}

TEST(MapDescFormat, ReadsStampAndAddress) {
    auto desc = MapDesc::Parse(R"({"UPDATE_AT":"17","Url":"https://cdn.example/levels.json"})");
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->update_at, "17");
    EXPECT_EQ(desc->url, "https://cdn.example/levels.json");
    // A number is refused as an address, unlike the map's stamp, which may be written as one.
    EXPECT_FALSE(MapDesc::Parse("{\"url\": 3.5}"));
    EXPECT_FALSE(MapDesc::Parse("<html>"));
}

}  // namespace
